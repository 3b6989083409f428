# The page, under Emscripten: msaa-cube.html, with web/style.css inlined into web/index.html
# (the zip holds the html, the js and the wasm only), msaa-cube.js and msaa-cube.wasm, in
# the build folder, from the web front end and the layers it uses, for WebGL 2 alone.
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
# Written only when it changes, so that configuring again does not link the page again.
set(shell ${CMAKE_CURRENT_BINARY_DIR}/shell.html)
file(WRITE ${shell}.new "${page}")
configure_file(${shell}.new ${shell} COPYONLY)
file(REMOVE ${shell}.new)

msaa_cube_glob(MSAA_CUBE_PAGE_SOURCES ${PROJECT_SOURCE_DIR}/src/web *.cpp)
add_executable(msaa-cube-page ${MSAA_CUBE_PAGE_SOURCES})
msaa_cube_target_defaults(msaa-cube-page)
foreach(used IN LISTS MSAA_CUBE_LAYER_USES_web)
  target_link_libraries(msaa-cube-page PRIVATE msaa-cube-${used})
endforeach()
set(pre_js ${MSAA_CUBE_PAGE_DIR}/page.js)
set_target_properties(msaa-cube-page PROPERTIES OUTPUT_NAME msaa-cube SUFFIX .html
                                                LINK_DEPENDS "${shell};${pre_js}")
target_link_options(msaa-cube-page PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_msaaCubeToggleMsaa,_msaaCubeCycleDrawMode,_msaaCubeReadRenderTexture
  -sEXPORTED_RUNTIME_METHODS=HEAPU8
  --shell-file ${shell} --pre-js ${pre_js})
