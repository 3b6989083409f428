# Installation and the Debian package. What is installed: the program, its manual page,
# its desktop entry with its icons, and the README with the copyright notes. Nothing
# else (no test binaries, headers or generators). The Windows build packs a zip of its
# own instead, and the page (built under Emscripten) a zip of its own (scripts/web.sh).
if(WIN32 OR EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

set(MSAA_CUBE_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(MSAA_CUBE_MAINTAINER
    "Seed 14f2ba95 maintainers <maintainers@users.noreply.c-seed-14f2ba95.example>"
    CACHE STRING "Maintainer named in the Debian package")

# The release date of the manual page and the changelog: now, or SOURCE_DATE_EPOCH when
# set (scripts/package sets it to the last commit's time, so a rebuild gives the same).
string(TIMESTAMP MSAA_CUBE_MAN_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP MSAA_CUBE_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MSAA_CUBE_MANUAL_PAGE "${CMAKE_CURRENT_BINARY_DIR}/packaging/msaa-cube.1")
configure_file("${MSAA_CUBE_PACKAGING_DIR}/msaa-cube.1.in" "${MSAA_CUBE_MANUAL_PAGE}" @ONLY)

install(TARGETS msaa-cube RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${MSAA_CUBE_MANUAL_PAGE}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${MSAA_CUBE_PACKAGING_DIR}/msaa-cube.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY "${MSAA_CUBE_PACKAGING_DIR}/icons/hicolor"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons FILES_MATCHING PATTERN "*.png")
install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${MSAA_CUBE_PACKAGING_DIR}/copyright"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package, msaa-cube_<version>_amd64.deb. Its run-time dependencies are what
# dpkg-shlibdeps finds the program linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MSAA_CUBE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multisample anti-aliasing demonstration on a textured cube")
file(READ "${MSAA_CUBE_PACKAGING_DIR}/description" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's layout beyond a plain install: compressed manual page, a changelog, and the
# binary stripped as Debian's own tools strip it.
set(CPACK_MSAA_CUBE_CHANGELOG "${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog")
configure_file("${MSAA_CUBE_PACKAGING_DIR}/changelog.in" "${CPACK_MSAA_CUBE_CHANGELOG}" @ONLY)
set(CPACK_MSAA_CUBE_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake")
include(CPack)
