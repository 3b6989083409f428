# The layers of src/, bottom to top: a folder and a library each. A layer includes from and
# links to the layers it uses, and those they use in turn, and no other; each layer it uses
# stands on a lower level, so layers of one level (scene and inspect; fixed, probe and
# shader; desktop and web) never reach each other. CMakeLists.txt makes the libraries from
# this table, and cmake/check_layers.cmake, a test of the suite, holds every #include to it.
#
#   level layer    uses
set(MSAA_CUBE_LAYERS
  "0 platform"
  "1 timing   platform"
  "1 output   platform"
  "2 gl       platform"
  "3 scene"
  "3 inspect  gl output"
  "4 frame    scene inspect timing"
  "5 fixed    frame"
  "5 probe    inspect"
  "5 shader   frame"
  "6 lab      shader"
  "7 desktop  fixed probe lab"
  "7 web      lab")
