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

# msaa_cube_layer_include_dirs(SOURCE_DIR ROOT): for each layer of the table, a folder
# ROOT/<layer> that holds only <layer>, a link to SOURCE_DIR/<layer>, as
# MSAA_CUBE_LAYER_INCLUDE_DIR_<layer>. Given to the layer's library as its include folder,
# "layer/file.h" still names the file, and a library sees the folders of the layers it
# links to and none above them; all of src/ would show every layer to every other.
function(msaa_cube_layer_include_dirs source_dir root)
  foreach(layer IN LISTS MSAA_CUBE_LAYER_NAMES)
    set(folder ${root}/${layer})
    file(MAKE_DIRECTORY ${folder})
    if(NOT IS_SYMLINK ${folder}/${layer})
      file(REMOVE_RECURSE ${folder}/${layer})
    endif()
    file(CREATE_LINK ${source_dir}/${layer} ${folder}/${layer} SYMBOLIC)
    set(MSAA_CUBE_LAYER_INCLUDE_DIR_${layer} ${folder} PARENT_SCOPE)
  endforeach()
endfunction()
