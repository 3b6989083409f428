# Reading the layer table of src/layers.cmake, for the build and for the include check.

# msaa_cube_read_layers(): the table's rows as MSAA_CUBE_LAYER_NAMES, bottom first, and
# for each layer MSAA_CUBE_LAYER_LEVEL_<layer> and MSAA_CUBE_LAYER_USES_<layer>.
function(msaa_cube_read_layers)
  set(names "")
  foreach(entry IN LISTS MSAA_CUBE_LAYERS)
    string(REGEX REPLACE "[ \t]+" ";" fields "${entry}")
    list(POP_FRONT fields level layer)
    list(APPEND names ${layer})
    set(MSAA_CUBE_LAYER_LEVEL_${layer} ${level} PARENT_SCOPE)
    set(MSAA_CUBE_LAYER_USES_${layer} "${fields}" PARENT_SCOPE)
  endforeach()
  set(MSAA_CUBE_LAYER_NAMES ${names} PARENT_SCOPE)
endfunction()

# msaa_cube_layers_reached(LAYER OUT): the layers LAYER uses, those they use, and so on,
# after msaa_cube_read_layers().
function(msaa_cube_layers_reached layer out)
  set(reached ${MSAA_CUBE_LAYER_USES_${layer}})
  set(index 0)
  list(LENGTH reached count)
  while(index LESS count)
    list(GET reached ${index} next)
    foreach(used IN LISTS MSAA_CUBE_LAYER_USES_${next})
      if(NOT used IN_LIST reached)
        list(APPEND reached ${used})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
    list(LENGTH reached count)
  endwhile()
  set(${out} ${reached} PARENT_SCOPE)
endfunction()
