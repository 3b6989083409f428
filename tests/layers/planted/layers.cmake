# The table of the planted tree: that of src/ when they were planted, so that the tree keeps
# its faults whatever rows src/ gains or renames.
#
#   level layer    uses
set(MSAA_CUBE_LAYERS
  "0 platform"
  "1 timing   platform"
  "1 image    platform"
  "2 gl       platform"
  "3 scene"
  "3 inspect  gl image"
  "4 frame    scene inspect timing"
  "5 fixed    frame"
  "5 shader   frame"
  "6 desktop  fixed shader"
  "6 web      shader")
