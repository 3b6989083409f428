# shellcheck shell=bash
# Shared by the scripts: package lists and their installation, the build, a private X
# server, and clean-up at exit. Sourced, not run.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages given that are not installed yet; nothing when all are. A
# line per step; apt's and dpkg's own output (thousands of lines on a fresh machine) goes
# to build-logs/install.log, whose end is shown when a step fails.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing ${#missing[@]} packages: ${missing[*]}"
  if ((EUID != 0)) && ! command -v sudo >/dev/null; then
    echo "Installing them needs root, and there is no sudo: run this as root, or install sudo" >&2
    return 1
  fi
  local sudo=()
  # A stage of scripts/test runs in the background of the terminal, where sudo could not
  # ask for a password: there it fails at once instead.
  ((EUID == 0)) || sudo=(sudo ${in_background_stage:+-n})
  local log=$repo_root/build-logs/install.log started=$SECONDS
  mkdir -p "$(dirname "$log")"
  : >"$log"
  echo "  reading the package lists (apt-get update; log: ${log#"$repo_root"/})"
  if ! "${sudo[@]}" apt-get update >>"$log" 2>&1; then
    install_failed "$log" "apt-get update"
    return 1
  fi
  echo "  downloading and installing them with what they need"
  if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    "${missing[@]}" >>"$log" 2>&1; then
    install_failed "$log" "apt-get install"
    return 1
  fi
  echo "  installed $(grep -c '^Setting up ' "$log") packages in $((SECONDS - started)) s"
}

install_failed() {
  echo "The last lines of $1:" >&2
  tail -n 30 "$1" >&2
  echo "Installing failed in $2; the whole output is in $1" >&2
}

# Building and running the program; the driver package brings Mesa's software renderer,
# libstb-dev the header of the program's PNG writer, nlohmann-json3-dev that of its JSON
# writer, libglm-dev the shader renderer's matrices, xfonts-base and libfreetype-dev the
# font of the core-profile renderer's text and what its generator reads it with, and
# libimgui-dev the lab's settings panel.
run_packages=(cmake make g++ pkg-config libglut-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri
  libglx-mesa0 libx11-dev libstb-dev nlohmann-json3-dev libglm-dev xfonts-base libfreetype-dev
  libimgui-dev)
# The test suite and the benchmark besides: GoogleTest, Google Benchmark, XTest for the
# end-to-end tests' input, and the private X server.
test_packages=("${run_packages[@]}" libgtest-dev libbenchmark-dev libxtst-dev xvfb)
# The program and the benchmark, and the private X server to run them on.
bench_packages=("${run_packages[@]}" libbenchmark-dev xvfb)
# The tour: those (the benchmark makes the edge picture it shows), xdotool for input and
# ImageMagick for screenshots.
tour_packages=("${bench_packages[@]}" xdotool imagemagick)
# scripts/pictures: the program and the private X server it draws the docs' pictures on.
pictures_packages=("${run_packages[@]}" xvfb)
# The browser page (scripts/web.sh): Debian's Emscripten, Python for the page's build and
# server, and for its tests Chromium and Node.js. npm comes with NodeSource's Node.js and
# separately with Debian's; the web stage installs it when it is missing.
web_packages=("${run_packages[@]}" emscripten python3)
web_test_packages=("${web_packages[@]}" chromium nodejs python3-jsonschema)
test_packages+=(emscripten python3 chromium nodejs)
# The probe's JSON reports are checked against docs/probe.schema.json with Debian's validator
# (the end-to-end tests read them back with the program's own JSON library).
test_packages+=(python3-jsonschema)

# scripts/drivers: the program, the private X server, the schema check, lavapipe for zink,
# the two browsers for the page (Wine comes with windows.sh).
drivers_packages=("${run_packages[@]}" xvfb python3-jsonschema mesa-vulkan-drivers chromium
  firefox-esr nodejs)

# The command-line fuzzer (scripts/fuzz): clang with its libFuzzer and sanitizer runtimes,
# and llvm's symbolizer for readable stacks.
fuzz_packages=("${run_packages[@]}" clang libclang-rt-dev llvm)
test_packages+=(clang libclang-rt-dev llvm)
# The package stage clones the checkout afresh (scripts/test-fresh-clone).
test_packages+=(git)

# Each script states every option of its build, so that what one script configured
# never changes what another builds: the program alone for scripts/run (in build-run/),
# the program and the benchmark for the tour and the chart (in build-bench/), the test
# suite and the benchmark for scripts/test (in build/ and build-sanitize/).
program_options=(-DMSAA_CUBE_TESTS=OFF -DMSAA_CUBE_BENCH=OFF -DMSAA_CUBE_SANITIZE=OFF)
bench_options=(-DMSAA_CUBE_TESTS=OFF -DMSAA_CUBE_BENCH=ON -DMSAA_CUBE_SANITIZE=OFF)

# How many compilers and tests run at once.
build_jobs=${MSAA_CUBE_JOBS:-$(nproc)}
if ! [[ "$build_jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "MSAA_CUBE_JOBS must be a whole number of 1 or more, not \"$build_jobs\"" >&2
  exit 2
fi

# configure_and_build BUILD_DIR [cmake options...] [-- targets...]
configure_and_build() {
  local build_dir=$1
  shift
  local options=() targets=()
  while (($# > 0)) && [[ "$1" != -- ]]; do
    options+=("$1")
    shift
  done
  (($# > 0)) && shift
  targets=("$@")
  cmake -S "$repo_root" -B "$build_dir" "${options[@]}" >/dev/null
  if ((${#targets[@]} > 0)); then
    cmake --build "$build_dir" --parallel "$build_jobs" --target "${targets[@]}"
  else
    cmake --build "$build_dir" --parallel "$build_jobs"
  fi
}

# A command that ends a script through `set -e` names itself, its place and its status,
# so that a failing script (a stage of scripts/test among them) never ends in silence.
# Where set -e is off, a failing command is the script's own business.
set -o errtrace
report_failed_command() {
  [[ $- == *e* ]] || return 0
  echo "${0##*/}: '$3' failed with status $1 (${BASH_SOURCE[1]##*/}, line $2)" >&2
}
trap 'report_failed_command $? $LINENO "$BASH_COMMAND"' ERR

# Commands run when the script ends, however it ends: last registered, first run.
exit_actions=()
at_exit() { exit_actions=("$*" "${exit_actions[@]}"); }
run_exit_actions() {
  local action
  for action in "${exit_actions[@]}"; do
    eval "$action" || true
  done
  exit_actions=()
}
trap run_exit_actions EXIT
# An interrupt or a kill ends the script through its exit actions, with the status a
# shell gives for the signal.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Starts a private Xvfb on a free display and exports DISPLAY for the script's children,
# whatever DISPLAY was: tests and the tour never put a window on the user's screen or
# send input to it. The server is stopped when the script ends.
xvfb_pid=
start_private_display() {
  local fifo_dir number=
  fifo_dir=$(mktemp -d)
  mkfifo "$fifo_dir/display"
  # -displayfd makes the server pick a free display and report it once it accepts clients.
  # -noreset: the server would otherwise refuse connections for a moment each time its
  # last client leaves, which is all the time while tests start and end programs.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fifo_dir/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  at_exit stop_private_display
  # A server that fails to start closes the pipe, which ends the read at once.
  read -r -t 30 number <"$fifo_dir/display" || true
  rm -rf "$fifo_dir"
  if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

stop_private_display() {
  [[ -n "$xvfb_pid" ]] || return 0
  kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# For the scripts that drive the program end to end (tour, soak, test-package): each keeps
# the running program's process id in program_pid.
program_pid=

# wait_until SECONDS COMMAND...: polls until the command succeeds; fails after SECONDS.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

# Ends the program if it still runs, and reaps it.
stop_program() {
  if [[ -n "$program_pid" ]] && ! program_ended; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
}

# as_pattern TEXT: the text with what xdotool's patterns (extended regular expressions)
# read as special escaped, to match a title as it is.
as_pattern() { sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1"; }

# find_window SECONDS PATTERN: prints the id of the first visible window whose title
# matches the pattern once one appears; fails after SECONDS, or as soon as the program
# has ended without one.
find_window() {
  local deadline=$((SECONDS + $1)) found
  until found=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1) &&
    [[ -n "$found" ]]; do
    ((SECONDS < deadline)) && ! program_ended || return 1
    sleep 0.05
  done
  echo "$found"
}

# gl_errors FILE: the lines of the program's standard error that tell of a GL error
# (MESA_DEBUG=1 prints them); fails when there is none.
gl_errors() { grep -E 'Mesa: User error|GL_INVALID_|GL_OUT_OF_MEMORY' "$1"; }
