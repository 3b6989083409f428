# The browser build: the shader renderer and the page in web/, compiled with Debian's
# Emscripten into build-web/, and its zip. Sourced after common.sh, not run.

web_build_dir="$repo_root/build-web"

# The program's sources that run in the browser: everything but the toolkit, the
# fixed-function drawing and the window system.
web_sources=(
  src/web/main.cpp
  src/platform/proc_address_web.cpp
  src/platform/context_web.cpp
  src/frame/render_targets.cpp
  src/web/missing_gl.cpp
  src/shader/scene_shader.cpp
  src/gl/shader_entry_points.cpp
  src/shader/shader_program.cpp
  src/shader/shader_renderer.cpp
  src/frame/app_state.cpp
  src/frame/controls.cpp
  src/gl/extension_entry_points.cpp
  src/frame/frame.cpp
  src/frame/model_turn.cpp
  src/frame/view.cpp
  src/frame/overlay_text.cpp
  src/inspect/framebuffer_attachments.cpp
  src/inspect/framebuffer_status.cpp
  src/scene/cube_faces.cpp
  src/scene/lighting.cpp
  src/timing/stopwatch.cpp
  src/platform/ticks_posix.cpp
)

# build_web: builds build-web/msaa-cube.{html,js,wasm}.
build_web() {
  ensure_packages "${web_packages[@]}"
  # The teapot tables come from the native generator, built on its own in build-web/native.
  configure_and_build "$web_build_dir/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${program_options[@]}" -- model-tables >/dev/null

  mkdir -p "$web_build_dir"
  # The zip holds the html, the js and the wasm only, so the style goes into the page.
  python3 - "$repo_root/web/index.html" "$repo_root/web/style.css" \
    "$web_build_dir/shell.html" <<'PYTHON'
import sys
page, style, out = sys.argv[1:]
html = open(page, encoding="utf-8").read()
css = open(style, encoding="utf-8").read()
placeholder = "/* style.css */"
if placeholder not in html:
    sys.exit("web/index.html has no " + placeholder + " placeholder")
open(out, "w", encoding="utf-8").write(html.replace(placeholder, css.rstrip("\n")))
PYTHON

  local sources=()
  local source
  for source in "${web_sources[@]}"; do sources+=("$repo_root/$source"); done
  sources+=("$web_build_dir/native/generated/model_tables.cpp")

  # Debian's emcc runs its tools on the system node, which finds Debian's modules here.
  # GLM's headers come through the folder the native configure made, which holds only them.
  NODE_PATH=/usr/share/nodejs emcc -std=c++17 -O2 -Wall -Wextra -Wpedantic \
    -I"$repo_root/src" -isystem "$web_build_dir/native/glm-include" "${sources[@]}" \
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sMINIFY_HTML=0 \
    -sEXPORTED_FUNCTIONS=_main,_msaaCubeToggleMsaa,_msaaCubeCycleDrawMode,_msaaCubeReadRenderTexture \
    -sEXPORTED_RUNTIME_METHODS=HEAPU8 \
    --shell-file "$web_build_dir/shell.html" --pre-js "$repo_root/web/page.js" \
    -o "$web_build_dir/msaa-cube.html"
}

# The version, from the one place it is given: project() in CMakeLists.txt.
project_version() {
  sed -n 's/^project(msaa-cube VERSION \([0-9.]*\).*/\1/p' "$repo_root/CMakeLists.txt"
}

# make_web_zip OUTPUT_DIR [VERSION]: writes OUTPUT_DIR/msaa-cube-VERSION-web.zip (the html,
# the js and the wasm, nothing else) from a fresh web build and prints its path.
make_web_zip() {
  local output_dir=$1 version=${2:-$(project_version)}
  [[ -n "$version" ]] || { echo "no version in CMakeLists.txt" >&2; return 1; }
  build_web
  mkdir -p "$output_dir"
  local zip_path
  zip_path="$(cd "$output_dir" && pwd)/msaa-cube-$version-web.zip"
  rm -f "$zip_path" "$zip_path.part"
  # Written beside and renamed, so a failed run leaves no half zip behind.
  (cd "$web_build_dir" &&
    python3 -m zipfile -c "$zip_path.part" msaa-cube.html msaa-cube.js msaa-cube.wasm) &&
    mv "$zip_path.part" "$zip_path" || { rm -f "$zip_path.part"; return 1; }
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

# run_web_tests: builds the page and runs its tests in headless Chromium.
run_web_tests() {
  ensure_packages "${web_test_packages[@]}"
  command -v npm >/dev/null || ensure_packages npm
  build_web
  (cd "$repo_root/tests/web" && npm ci --no-audit --no-fund --loglevel=error && node --test)
}
