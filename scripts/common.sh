# Shared by the README's two commands: installs what is missing, builds, and starts a
# private X server when there is no display. Sourced, not run.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages given that are not installed yet; nothing when all are.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# What building the program needs; the driver package brings Mesa's software renderer.
build_packages=(cmake make g++ pkg-config freeglut3-dev libglu1-mesa-dev libgl-dev
  libgl1-mesa-dri libglx-mesa0 libx11-dev libxtst-dev libstb-dev libgtest-dev
  libbenchmark-dev)
# What running it without a display, and testing it, need besides.
headless_packages=(xvfb xauth)

# configure_and_build BUILD_DIR [cmake options...]
configure_and_build() {
  local build_dir=$1
  shift
  cmake -S "$repo_root" -B "$build_dir" "$@" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
}

# Starts Xvfb on a free display when none is set, and exports DISPLAY. The server is
# stopped when the calling script exits.
xvfb_pid=
ensure_display() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # -displayfd makes the server pick a free display and report it once it accepts clients.
  # -noreset: the server would otherwise refuse connections for a moment each time its
  # last client leaves, which is all the time while tests start and end programs.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local number
  if ! read -r -t 30 number <"$fifo"; then
    rm -f "$fifo"
    echo "Xvfb did not start" >&2
    return 1
  fi
  rm -f "$fifo"
  export DISPLAY=":$number"
  trap stop_display EXIT
}

stop_display() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
