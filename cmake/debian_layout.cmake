# Run by CPack on its staging tree, after the install and before the Debian package is
# made: Debian keeps manual pages compressed and wants a changelog beside the copyright
# file. gzip -9n stores no file name or time stamp, so the same input gives the same bytes.
# The install's strip leaves the compiler's notes, which Debian's strip also removes.
find_program(MSAA_CUBE_GZIP gzip REQUIRED)
set(staged_usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc_dir "${staged_usr}/share/doc/${CPACK_PACKAGE_NAME}")

# run(COMMAND...): runs the command, and stops the packaging when it fails.
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Packaging step failed (${status}): ${ARGV}")
  endif()
endfunction()

file(COPY_FILE "${CPACK_MSAA_CUBE_CHANGELOG}" "${doc_dir}/changelog")
run("${MSAA_CUBE_GZIP}" -9nf "${doc_dir}/changelog")
run("${MSAA_CUBE_GZIP}" -9nf "${staged_usr}/share/man/man1/${CPACK_PACKAGE_NAME}.1")
run("${CPACK_MSAA_CUBE_STRIP}" --remove-section=.comment --remove-section=.note
    "${staged_usr}/bin/${CPACK_PACKAGE_NAME}")
