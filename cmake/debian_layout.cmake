# Run by CPack on its staging tree, after the install and before the Debian package is
# made: Debian keeps manual pages compressed and wants a changelog beside the copyright
# file. gzip -9n stores no file name or time stamp, so the same input gives the same bytes.
# The install's strip leaves the compiler's notes, which Debian's strip also removes.
find_program(MSAA_CUBE_GZIP gzip REQUIRED)
set(staged_usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc_dir ${staged_usr}/share/doc/${CPACK_PACKAGE_NAME})

file(COPY_FILE ${CPACK_MSAA_CUBE_CHANGELOG} ${doc_dir}/changelog)
file(GLOB_RECURSE pages ${staged_usr}/share/man/*.[1-9])
foreach(file IN LISTS pages ITEMS ${doc_dir}/changelog)
  execute_process(COMMAND ${MSAA_CUBE_GZIP} -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endforeach()

file(GLOB programs ${staged_usr}/bin/*)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_MSAA_CUBE_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "strip failed on ${program}")
  endif()
endforeach()
