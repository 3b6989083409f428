# shellcheck shell=bash
# The Windows build: cross-built here with MinGW-w64, run and tested under Wine on the same
# Mesa as the Linux build. Sourced after common.sh, not run.
#
#   windows_prefix_start   creates the Wine prefix in the background (start it early)
#   windows_build          installs what is missing, builds the libraries once, builds the program
#   windows_stage          all of the above, then the tests under Wine, the zip, the benchmark

# CMake's file(GLOB), which the cross-built libraries and ExternalProject use, reads
# brackets and the other pattern characters in a folder name as a pattern and then finds
# nothing. A checkout whose path holds them is built for Windows through a link of plain
# characters, the same one for the same checkout each time, as the build folders' caches
# remember the path they were made with.
windows_root=$repo_root
if [[ "$repo_root" == *[][*?]* ]]; then
  windows_root=/tmp/msaa-cube-$(id -u)-$(printf '%s' "$repo_root" | md5sum | cut -c1-12)
  ln -sfn "$repo_root" "$windows_root"
fi
windows_build_dir=$windows_root/build-windows
windows_deps_dir=$windows_build_dir/deps
windows_toolchain=$windows_root/cmake/mingw-w64-x86_64.cmake
windows_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 wine wine64 dpkg-dev)
# Debian source packages cross-built for Windows, static, into build-windows/deps.
windows_source_packages=(freeglut googletest benchmark imgui)
# Bumped when the way they are built changes, so that old builds are redone.
windows_deps_recipe=4

# The 64-bit loader itself: the `wine` wrapper says on every start that the 32-bit side is
# missing, which would land in every test's error output.
wine_loader() {
  if [[ -x /usr/lib/wine/wine64 ]]; then
    echo /usr/lib/wine/wine64
  else
    command -v wine64 || command -v wine
  fi
}

# Debian's Wine has no preloader to keep the addresses Windows programs expect free, and
# now and then a randomised library lands on one ("failed to map the shared user data"):
# Windows programs start with the address space laid out without randomisation.
wine_start=(setarch "$(uname -m)" -R)
wine_run() { "${wine_start[@]}" "$(wine_loader)" "$@"; }

# The prefix for the user's own display, where a window manager is: there Wine's windows
# are left to it, as they are by default.
windows_desktop_prefix=$windows_build_dir/wine-prefix-desktop

# export_wine_environment [PREFIX]: the test prefix by default, kept under build-windows/.
# Mono and Gecko are never asked for, and no menu entries or file associations are written
# into the user's home.
export_wine_environment() {
  export WINEPREFIX=${1:-$windows_build_dir/wine-prefix}
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG=${WINEDEBUG:-fixme-all}
  export WINEARCH=win64
}

windows_prefix_pid=
# windows_prefix_start [PREFIX]: creating a prefix takes half a minute, so it is done in
# the background, without any display (nothing appears on the user's), while the Linux
# stages run.
windows_prefix_start() {
  ensure_packages wine wine64
  export_wine_environment "$@"
  [[ -f $WINEPREFIX/.msaa-cube-ready ]] && return 0
  mkdir -p "$windows_build_dir"
  (
    unset DISPLAY
    wine_run wineboot --init
    # Without a window manager Wine otherwise waits 2 s for one whenever a window goes.
    if [[ $WINEPREFIX != "$windows_desktop_prefix" ]]; then
      wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    fi
    wineserver --wait
    touch "$WINEPREFIX/.msaa-cube-ready"
  ) </dev/null >"$WINEPREFIX.log" 2>&1 &
  windows_prefix_pid=$!
}

# Waits for the prefix, from the shell that started it or from a subshell of it.
windows_prefix_wait() {
  [[ -f $WINEPREFIX/.msaa-cube-ready ]] && return 0
  [[ -n "$windows_prefix_pid" ]] || windows_prefix_start
  local deadline=$((SECONDS + 300))
  while [[ ! -f $WINEPREFIX/.msaa-cube-ready ]] && kill -0 "$windows_prefix_pid" 2>/dev/null &&
    ((SECONDS < deadline)); do
    sleep 0.2
  done
  if [[ ! -f $WINEPREFIX/.msaa-cube-ready ]]; then
    echo "The Wine prefix could not be made; see $WINEPREFIX.log" >&2
    return 1
  fi
}

# One server for the whole run, started with every output redirected: Wine's background
# processes keep the output of whoever started them open, and ctest would wait for them.
wine_server_start() {
  wineserver -p </dev/null >/dev/null 2>&1
  wine_run wineboot </dev/null >/dev/null 2>&1
}

wine_server_stop() {
  [[ -n "${WINEPREFIX:-}" ]] && wineserver -k </dev/null >/dev/null 2>&1
  return 0
}

# apt configuration that reads the machine's own package sources as source entries, used
# only for fetching the sources: the system's lists and settings are left as they are.
windows_source_apt_options() {
  local dir=$1
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial"
  local file
  : >"$dir/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file" >>"$dir/sources.list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$dir/sources.list.d/$(basename "$file")"
  done
  apt_source_options=(-o "Dir::Etc::sourcelist=$dir/sources.list"
    -o "Dir::Etc::sourceparts=$dir/sources.list.d" -o "Dir::State::Lists=$dir/lists"
    -o "Dir::Cache=$dir/cache" -o APT::Sandbox::User=root)
}

# windows_build_dep SOURCE_DIR [cmake options...]: a static build installed into deps/.
windows_build_dep() {
  local source=$1
  shift
  local build log
  build=$windows_build_dir/deps-build/$(basename "$source")
  log=$build.log
  mkdir -p "$build"
  # Their own warnings are theirs: kept in the log, shown only when the build fails.
  if ! {
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$windows_deps_dir" \
      -DCMAKE_FIND_ROOT_PATH="$windows_deps_dir" -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$build" --parallel "$build_jobs" && cmake --install "$build"
  } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Building $(basename "$source") for Windows failed; see $log" >&2
    return 1
  fi
}

# freeglut, GoogleTest and Google Benchmark from Debian's own source packages,
# built once (about a minute) and reused while the recipe stays the same.
windows_build_deps() {
  local stamp=$windows_deps_dir/.built
  local wanted="recipe $windows_deps_recipe: ${windows_source_packages[*]}"
  [[ -f $stamp && "$(cat "$stamp")" == "$wanted" ]] && return 0
  echo "Building the Windows libraries: ${windows_source_packages[*]}"
  local sources=$windows_build_dir/deps-src
  rm -rf "$sources" "$windows_deps_dir" "$windows_build_dir/deps-build"
  mkdir -p "$sources"
  windows_source_apt_options "$sources/apt"
  apt-get "${apt_source_options[@]}" update -qq
  local codename package
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for package in "${windows_source_packages[@]}"; do
    # An update suite can list a source that its mirror no longer serves; the release
    # suite's own then does.
    (cd "$sources" && apt-get "${apt_source_options[@]}" source -qq "$package" >/dev/null 2>&1) ||
      (cd "$sources" && rm -rf "$package"[-_]* &&
        apt-get "${apt_source_options[@]}" source -qq "$package/$codename" >/dev/null)
  done
  source_dir_of() { find "$sources" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }
  windows_build_dep "$(source_dir_of freeglut)" -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON -DFREEGLUT_BUILD_DEMOS=OFF
  windows_build_dep "$(source_dir_of googletest)" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
  # The version comes from git when there is no GIT_VERSION; a source package has no git.
  windows_build_dep "$(source_dir_of benchmark)" -DGIT_VERSION=0.0.0 -DBENCHMARK_ENABLE_TESTING=OFF \
    -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_LTO=OFF \
    -DBENCHMARK_INSTALL_DOCS=OFF
  # Dear ImGui for the lab's panel: its core and the GLUT and OpenGL 3 backends, on the
  # freeglut just built.
  windows_build_dep "$windows_root/cmake/imgui" -DIMGUI_SOURCE_DIR="$(source_dir_of imgui)"
  # freeglut's and Dear ImGui's licence notices go into the zip.
  cp "$(source_dir_of freeglut)/COPYING" "$windows_deps_dir/freeglut-COPYING.txt"
  cp "$(source_dir_of imgui)/LICENSE.txt" "$windows_deps_dir/imgui-LICENSE.txt"
  echo "$wanted" >"$stamp"
}

windows_build() {
  ensure_packages "${run_packages[@]}" "${windows_packages[@]}"
  windows_build_deps
  export_wine_environment
  # ctest runs the Windows test binaries through Wine in the test prefix.
  local emulator="env;WINEPREFIX=$WINEPREFIX;WINEDLLOVERRIDES=winemenubuilder.exe=d"
  emulator+=";$(printf '%s;' "${wine_start[@]}")$(wine_loader)"
  cmake -S "$windows_root" -B "$windows_build_dir" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_FIND_ROOT_PATH="$windows_deps_dir" \
    -DMSAA_CUBE_TESTS=ON -DMSAA_CUBE_BENCH=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DMSAA_CUBE_FREEGLUT_LICENSE="$windows_deps_dir/freeglut-COPYING.txt" \
    -DMSAA_CUBE_IMGUI_LICENSE="$windows_deps_dir/imgui-LICENSE.txt" "$@" >/dev/null
  cmake --build "$windows_build_dir" --parallel "$build_jobs"
}

# make_windows_zip OUTPUT_DIR: writes OUTPUT_DIR/msaa-cube-VERSION-win64.zip from the
# Windows build (windows_build) with its own CPack configuration, and prints its path. CPack
# stages the files inside the build folder, whose path has no glob characters; its zip is
# written again by scripts/reproducible-zip, as CPack's holds the files' dates and modes.
make_windows_zip() {
  local output_dir=$1 staging=$windows_build_dir/zip-staging
  rm -rf "$staging" && rm -f "$output_dir"/msaa-cube-*-win64.zip || return 1
  if ! (cd "$windows_build_dir" && cpack -B "$staging" >cpack.log 2>&1); then
    cat "$windows_build_dir/cpack.log" >&2
    return 1
  fi
  local made name
  made=$(ls "$staging"/msaa-cube-*-win64.zip) && name=$(basename "$made" .zip) &&
    mkdir "$staging/unpacked" && (cd "$staging/unpacked" && cmake -E tar xf "$made") &&
    [[ -d "$staging/unpacked/$name" ]] &&
    "$repo_root/scripts/reproducible-zip" "$output_dir/$name.zip" "$staging/unpacked/$name" &&
    echo "$output_dir/$name.zip"
}

# The Windows stage of scripts/test: the cross build and its unit and GL tests under Wine,
# the zip, the program from the unpacked zip driven end to end by the Linux build's Wine
# tests, and a short benchmark. On the suite's private X server, never on the user's
# display; Wine's server is ended at the end. Runs in a subshell.
windows_stage() (
  echo "Windows build (MinGW-w64), tested under Wine"
  windows_build || exit 1
  export_wine_environment
  trap wine_server_stop EXIT
  windows_prefix_wait || exit 1
  wine_server_start
  local status=0
  ctest --test-dir "$windows_build_dir" --output-on-failure --parallel "$build_jobs" || status=1

  echo "The zip, its program under Wine end to end"
  local zip unpacked program
  zip=$(make_windows_zip "$windows_build_dir") || exit 1
  echo "Release: $zip"
  unpacked=$windows_build_dir/unpacked
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip") || exit 1
  program=$(find "$unpacked" -name msaa-cube.exe | head -n 1)
  # The plain build of scripts/test, with the Wine tests added.
  local linux_build=$repo_root/build
  local linux_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMSAA_CUBE_SANITIZE=OFF
    -DMSAA_CUBE_TESTS=ON -DMSAA_CUBE_BENCH=ON)
  configure_and_build "$linux_build" "${linux_options[@]}" \
    -DMSAA_CUBE_WINDOWS_PROGRAM="$program" -DMSAA_CUBE_WINE_PREFIX="$WINEPREFIX" \
    -DMSAA_CUBE_WINE_COPY_DIR="$windows_build_dir/wine-e2e" \
    -- wine-e2e-tests || exit 1
  ctest --test-dir "$linux_build" -L '^wine$' --output-on-failure || status=1
  # That build goes back to testing the Linux program alone.
  cmake -S "$repo_root" -B "$linux_build" -DMSAA_CUBE_WINDOWS_PROGRAM= >/dev/null

  echo "The benchmark, short, under Wine"
  wine_run "$windows_build_dir/bench/msaa-cube-bench.exe" --benchmark_min_time=0.05 \
    --benchmark_color=false --edges 2> >(grep -v -e '^[0-9a-f]*:err:' -e 'fgPlatformInitialize' \
    -e "bad '-display' parameter" >&2) || status=1
  exit "$status"
)
