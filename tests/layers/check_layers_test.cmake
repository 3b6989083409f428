# The include check on a small tree with its own table (FIXTURE/layers.cmake) and faults
# planted in one or the other: it must fail and print the lines the case expects, and name
# none of what is right in the tree.
#
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<folder of this one> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)

# planted: one include of each wrong kind, quoted or in angle brackets, beside includes
# that run downward and headers of the system's own.
set(planted_expected
    "src/gl/upward.h includes \"frame/app_state.h\", which runs upward: frame is above gl"
    "src/gl/upward_angled.cpp includes <frame/app_state.h>, which runs upward: frame is above gl"
    "src/scene/sideways.cpp includes \"inspect/framebuffer_status.h\", which runs sideways: inspect is beside scene"
    "src/web/unused.cpp includes \"fixed/cube.h\": web does not use fixed")
set(planted_unnamed "platform/context.h" "shader/shader_renderer.h" "desktop/downward.cpp"
                    "GL/gl.h" "vector")
# sideways_table: the table's rows are wrong, a use of the same level and one upward;
# the includes follow them.
set(sideways_table_expected
    "the table: right (level 1) uses left, which is beside it (level 1), not below it"
    "the table: under (level 1) uses top, which is above it (level 2), not below it")
set(sideways_table_unnamed "beside.cpp" "the table: left" "the table: top")

get_filename_component(case ${FIXTURE} NAME)
if(NOT DEFINED ${case}_expected)
  message(FATAL_ERROR "no case ${case} in ${CMAKE_CURRENT_LIST_FILE}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed ${case}, which breaks the layers:\n${output}")
endif()
foreach(line IN LISTS ${case}_expected)
  string(FIND "${output}" "${line}\n" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no line \"${line}\" in:\n${output}")
  endif()
endforeach()
foreach(fine IN LISTS ${case}_unnamed)
  string(FIND "${output}" "${fine}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "${fine} is right, yet named in:\n${output}")
  endif()
endforeach()
