# Reading the layer table of src/layers.cmake, for the build and for the include check.

# msaa_cube_layer_fields(ENTRY LEVEL LAYER USES): one row of the table taken apart.
function(msaa_cube_layer_fields entry level_var layer_var uses_var)
  string(REGEX REPLACE "[ \t]+" ";" fields "${entry}")
  list(POP_FRONT fields level layer)
  set(${level_var} ${level} PARENT_SCOPE)
  set(${layer_var} ${layer} PARENT_SCOPE)
  set(${uses_var} "${fields}" PARENT_SCOPE)
endfunction()
