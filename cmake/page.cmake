# The page, under Emscripten: msaa-cube.html in the build folder, one file holding
# web/index.html with web/style.css, the program's script and its WebAssembly, so that it
# runs opened from disk too (a browser fetches no .wasm beside a file:// page). From the web
# front end and the layers it uses, for WebGL 2 alone.
set(MSAA_CUBE_PAGE_DIR ${PROJECT_SOURCE_DIR}/web)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MSAA_CUBE_PAGE_DIR}/index.html
                                                                ${MSAA_CUBE_PAGE_DIR}/style.css)
file(READ ${MSAA_CUBE_PAGE_DIR}/index.html page)
file(READ ${MSAA_CUBE_PAGE_DIR}/style.css style)
set(placeholder "/* style.css */")
string(FIND "${page}" "${placeholder}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "web/index.html has no ${placeholder} placeholder")
endif()
string(REGEX REPLACE "\n+$" "" style "${style}")
string(REPLACE "${placeholder}" "${style}" page "${page}")
# The probe's JSON names the page's version.
string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" page "${page}")
# Written only when it changes, so that configuring again does not link the page again.
set(shell ${CMAKE_CURRENT_BINARY_DIR}/shell.html)
file(WRITE ${shell}.new "${page}")
configure_file(${shell}.new ${shell} COPYONLY)
file(REMOVE ${shell}.new)

msaa_cube_glob(MSAA_CUBE_PAGE_SOURCES ${PROJECT_SOURCE_DIR}/src/web *.cpp)
add_executable(msaa-cube-page ${MSAA_CUBE_PAGE_SOURCES})
msaa_cube_target_defaults(msaa-cube-page)
# The modes' JSON names the page's version.
target_compile_definitions(msaa-cube-page PRIVATE MSAA_CUBE_VERSION="${PROJECT_VERSION}")
# The front end's own folder; the layers it uses bring theirs.
target_include_directories(msaa-cube-page PRIVATE ${MSAA_CUBE_LAYER_INCLUDE_DIR_web})
foreach(used IN LISTS MSAA_CUBE_LAYER_USES_web)
  target_link_libraries(msaa-cube-page PRIVATE msaa-cube-${used})
endforeach()
set(pre_js ${MSAA_CUBE_PAGE_DIR}/page.js)
# The Probe button's own script, on a WebGL 2 context of its own.
set(probe_js ${MSAA_CUBE_PAGE_DIR}/probe.js)
# The modes' images as one zip download.
set(zip_js ${MSAA_CUBE_PAGE_DIR}/zip.js)
set_target_properties(msaa-cube-page PROPERTIES OUTPUT_NAME msaa-cube SUFFIX .html
                                                LINK_DEPENDS "${shell};${pre_js};${probe_js};${zip_js}")
target_link_options(msaa-cube-page PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sMINIFY_HTML=0
  # The modes' measurement holds its references (some 10 MB) only while it runs.
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_msaaCubeToggleMsaa,_msaaCubeCycleDrawMode,_msaaCubeReadRenderTexture,_msaaCubeMeasureModes
  -sEXPORTED_RUNTIME_METHODS=HEAPU8
  # The script and the WebAssembly (as base64) inside the html.
  -sSINGLE_FILE=1
  # One argument each, which CMake neither splits at a space of the checkout's path nor
  # drops as a repeated option.
  --shell-file=${shell} --pre-js=${pre_js} --pre-js=${probe_js}
  --pre-js=${zip_js})
