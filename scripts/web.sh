# The browser build: the page of web/ and the layers it uses, built with Debian's
# Emscripten into build-web/; its server and its zip. Sourced after common.sh, not run.

web_build_dir="$repo_root/build-web"

# build_web: builds build-web/msaa-cube.html, the whole page in one file: CMake through
# Emscripten's own toolchain file (emcmake), the page's target from the same layers as the
# desktop program's (cmake/page.cmake).
build_web() {
  ensure_packages "${web_packages[@]}"
  # Debian's emcc runs its tools on the system node, which finds Debian's modules here.
  NODE_PATH=/usr/share/nodejs emcmake cmake -S "$repo_root" -B "$web_build_dir" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  NODE_PATH=/usr/share/nodejs cmake --build "$web_build_dir" --parallel "$build_jobs" \
    --target msaa-cube-page
}

# The version, from the one place it is given: project() in CMakeLists.txt.
project_version() {
  sed -n 's/^project(msaa-cube VERSION \([0-9.]*\).*/\1/p' "$repo_root/CMakeLists.txt"
}

# make_web_zip OUTPUT_DIR [VERSION]: writes OUTPUT_DIR/msaa-cube-VERSION-web.zip, the page
# in a folder msaa-cube-VERSION-web, from a fresh web build, and prints its path. The same
# commit gives the same bytes (scripts/reproducible-zip).
make_web_zip() {
  local output_dir=$1 version=${2:-$(project_version)}
  [[ -n "$version" ]] || { echo "no version in CMakeLists.txt" >&2; return 1; }
  build_web || return 1
  mkdir -p "$output_dir"
  local zip_path folder=msaa-cube-$version-web
  zip_path="$(cd "$output_dir" && pwd)/$folder.zip"
  local staging=$web_build_dir/zip-staging
  rm -rf "$staging" && mkdir -p "$staging/$folder" &&
    cp "$web_build_dir/msaa-cube.html" "$staging/$folder/" &&
    "$repo_root/scripts/reproducible-zip" "$zip_path" "$staging/$folder" || return 1
  echo "$zip_path"
}

# serve_web [PORT]: builds the page and serves build-web/ on 127.0.0.1 only, until
# interrupted.
serve_web() {
  local port=${1:-8000}
  build_web
  echo "Serving the page at http://127.0.0.1:$port/msaa-cube.html (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web_build_dir"
}

# prepare_web_tests: builds the page and installs what its tests (and its soak) run on. Each
# step only after the last one worked, so that it fails as a whole where it is a condition
# too (scripts/drivers), where a failing command does not end the script.
prepare_web_tests() {
  ensure_packages "${web_test_packages[@]}" &&
    { command -v npm >/dev/null || ensure_packages npm; } &&
    build_web &&
    (cd "$repo_root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
}

# run_web_tests: builds the page and runs its tests in headless Chromium.
run_web_tests() {
  prepare_web_tests
  (cd "$repo_root/tests/web" && node --test)
}
