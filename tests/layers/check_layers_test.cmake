# The include check on a small tree with one include of each wrong kind planted: it must
# fail, name each of them, and pass over the includes that run downward.
#
#   cmake -DCHECK=<check_layers.cmake> -DLAYER_TABLE=<table> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/planted
          -DLAYER_TABLE=${LAYER_TABLE} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong includes:\n${output}")
endif()
set(expected
    "src/gl/upward.h includes \"frame/app_state.h\", which runs upward: frame is above gl"
    "src/scene/sideways.cpp includes \"inspect/framebuffer_status.h\", which runs sideways: inspect is beside scene"
    "src/web/unused.cpp includes \"fixed/cube.h\": web does not use fixed")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no line \"${line}\" in:\n${output}")
  endif()
endforeach()
foreach(fine "platform/context.h" "shader/shader_renderer.h" "desktop/downward.cpp")
  string(FIND "${output}" "${fine}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${fine} is downward, yet named in:\n${output}")
  endif()
endforeach()
