# The Debian package and the tarball, made by `cpack` in the build folder (a ZIP for Windows).
#
# This file has two modes. Included from the top CMakeLists.txt, it sets up CPack. CPack runs
# it again as a pre-build script, after installing into its staging folder and before packing,
# where it strips the program, compresses the man page as Debian wants it and, for the Debian
# package, names the licence "copyright" and compresses the changelog as "changelog.gz".
# Compressed with gzip -9n (no name, no time stamp), the same file always gives the same
# bytes. `cmake --install` keeps every file as it is.

if(DEFINED CPACK_TEMPORARY_INSTALL_DIRECTORY)
  set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")

  include("${CMAKE_CURRENT_LIST_DIR}/StagedFiles.cmake")

  # compress(FILE NAME): FILE compressed into NAME beside it, in its place.
  function(compress file name)
    get_filename_component(folder "${file}" DIRECTORY)
    execute_process(COMMAND gzip -9 -n -c "${file}" OUTPUT_FILE "${folder}/${name}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot compress ${file}")
    endif()
    file(REMOVE "${file}")
  endfunction()

  # The program without symbols, and without the compilers' notes, as Debian's dh_strip
  # leaves it.
  stagedFile(program "${stage}" bin/quilix)
  execute_process(COMMAND "${CPACK_QUILIX_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${program} with '${CPACK_QUILIX_STRIP}'")
  endif()

  stagedFile(page "${stage}" man1/quilix.1)
  compress("${page}" quilix.1.gz)

  if(CPACK_GENERATOR STREQUAL "DEB")
    stagedFile(licence "${stage}" doc/quilix/LICENSE)
    get_filename_component(folder "${licence}" DIRECTORY)
    file(RENAME "${licence}" "${folder}/copyright")
    stagedFile(changelog "${stage}" doc/quilix/CHANGELOG)
    compress("${changelog}" changelog.gz)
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
# The pre-build script strips the program with the strip of the target's binutils.
set(CPACK_QUILIX_STRIP "${CMAKE_STRIP}")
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
