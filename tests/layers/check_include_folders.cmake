# What each layer's library lets the compiler find: a header of every layer the table lets
# it reach (its own included), and none of any other layer, quoted or in angle brackets.
# FOLDERS holds <layer>.txt for each layer of LAYERS (a comma list), its library's include
# folders as the build gives them; a file that asks __has_include of each header is
# compiled with those folders alone.
#
#   cmake -DCOMPILER=<c++> -DSOURCE_DIR=<src> -DFOLDERS=<folder> -DLAYERS=<a,b,...>
#         -P check_include_folders.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/glob.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)
include(${SOURCE_DIR}/layers.cmake)
msaa_cube_read_layers()

# One header of each layer that has any: whether it is found says whether the folder is seen.
foreach(layer IN LISTS MSAA_CUBE_LAYER_NAMES)
  msaa_cube_glob(headers ${SOURCE_DIR}/${layer} *.h)
  if(headers)
    list(SORT headers)
    list(GET headers 0 header)
    get_filename_component(header ${header} NAME)
    set(header_${layer} ${layer}/${header})
  endif()
endforeach()

string(REPLACE "," ";" built "${LAYERS}")
set(failures "")
foreach(layer IN LISTS built)
  msaa_cube_layers_reached(${layer} reached)
  file(READ ${FOLDERS}/${layer}.txt folders)
  set(flags "")
  foreach(folder IN LISTS folders)
    list(APPEND flags -I${folder})
  endforeach()
  set(probe "// What msaa-cube-${layer}'s include folders show.\n")
  foreach(other IN LISTS MSAA_CUBE_LAYER_NAMES)
    if(NOT DEFINED header_${other})
      continue()
    endif()
    set(h ${header_${other}})
    if(other STREQUAL layer OR other IN_LIST reached)
      string(APPEND probe "#if !__has_include(<${h}>)\n"
                          "#error \"${layer} does not see ${h}\"\n#endif\n")
    else()
      string(APPEND probe "#if __has_include(<${h}>) || __has_include(\"${h}\")\n"
                          "#error \"${layer} sees ${h}, of a layer it does not use\"\n#endif\n")
    endif()
  endforeach()
  set(source ${FOLDERS}/${layer}_probe.cpp)
  file(WRITE ${source} "${probe}")
  execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${flags} ${source}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    # Each #error line once (the compiler quotes the line it stops at, too).
    string(REGEX MATCHALL "\"[a-z_]+ (does not see|sees) [^\"]+\"" said "${output}")
    list(REMOVE_DUPLICATES said)
    if(NOT said)
      set(said "${output}")
    endif()
    list(APPEND failures "msaa-cube-${layer}: ${said}")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH built count)
message("${count} layer libraries, each seeing the layers it uses and none other")
