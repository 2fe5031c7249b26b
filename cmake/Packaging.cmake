# The Debian package and the tarball, made by `cpack` in the build folder (a ZIP for Windows).
#
# This file has two modes. Included from the top CMakeLists.txt, it sets up CPack. CPack runs
# it again as a pre-build script, after installing into its staging folder and before packing,
# where it compresses the man page as Debian wants it (gzip -n: no name, no time stamp, so the
# same page always gives the same bytes) and adds the licence as the Debian package's
# copyright file. `cmake --install` keeps the page uncompressed.

if(DEFINED CPACK_TEMPORARY_INSTALL_DIRECTORY)
  file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quilix.1")
  list(FILTER pages INCLUDE REGEX "/man1/quilix\\.1$")
  if(NOT pages)
    message(FATAL_ERROR "no man page in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
  endif()
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot compress the man page ${page}")
    endif()
  endforeach()
  # Debian looks for the licence under the name "copyright".
  if(CPACK_GENERATOR STREQUAL "DEB")
    file(GLOB_RECURSE licences "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/LICENSE")
    foreach(licence IN LISTS licences)
      get_filename_component(folder "${licence}" DIRECTORY)
      configure_file("${licence}" "${folder}/copyright" COPYONLY)
    endforeach()
  endif()
  return()
endif()

set(QUILIX_PACKAGE_MAINTAINER "Quilix authors <${QUILIX_CONTACT}>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME quilix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Quilix authors")
set(CPACK_PACKAGE_CONTACT "${QUILIX_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert Latin-1 text to an HTML 3.2 document")
# One line of the Debian description for each line here.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Quilix is a command-line filter that turns a raw text file in the ISO-8859-1\n"
  "(Latin-1) character set, the character set of Windows text, into an HTML 3.2\n"
  "document. It writes Latin-1 characters as entities, escapes the markup\n"
  "characters, flags control bytes and the bytes that Latin-1 leaves without a\n"
  "character, makes paragraphs of the text between blank lines, wraps the lines\n"
  "again and frames the body with a head, a title, an optional heading and time\n"
  "stamps. Options switch each of these off one by one.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program needs, as dpkg-shlibdeps (in dpkg-dev) finds them, or by hand.
find_program(QUILIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(QUILIX_DPKG_SHLIBDEPS)
if(QUILIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()

# A Windows build makes a ZIP instead, laid out for Windows by WindowsZip.cmake, with the
# program stripped by CPack (with the target's strip).
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/WindowsZip.cmake)
  set(CPACK_STRIP_FILES ON)
endif()

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")

include(CPack)
