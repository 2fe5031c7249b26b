# The Debian packages and the tarball, made by `cpack` in the build folder (a ZIP for Windows).
#
# Three Debian packages, one for each install component (see Install.cmake): quilix (the
# program, its man page and its documents), libquilix1 (the shared library) and libquilix-dev
# (what a program needs to build against the library). The tarball holds the whole install.
#
# This file has two modes. Included from the top CMakeLists.txt, it sets up CPack. CPack runs
# it again as a pre-build script, after installing into its staging folder and before packing,
# where it strips the program and the libraries, compresses the man pages as Debian wants
# them and, for the Debian packages, gives each package's documents a licence named
# "copyright" and the changelog compressed as "changelog.gz". Compressed with gzip -9n (no
# name, no time stamp), the same file always gives the same bytes. `cmake --install` keeps
# every file as it is.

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

  # strip(FILE OPTION...): FILE stripped with OPTIONs and without the compilers' notes.
  function(strip file)
    execute_process(COMMAND "${CPACK_QUILIX_STRIP}" ${ARGN} --remove-section=.comment
                            --remove-section=.note "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${file} with '${CPACK_QUILIX_STRIP}'")
    endif()
  endfunction()

  # The program and the libraries as Debian's dh_strip leaves them: the program without
  # symbols, the shared library without those that it does not export, the static library
  # without debugging information, written again with no dates in it.
  stagedFile(program "${stage}" bin/quilix)
  strip("${program}")
  stagedFile(shared "${stage}" libquilix.so.${CPACK_QUILIX_LIBRARY_VERSION})
  strip("${shared}" --strip-unneeded)
  stagedFile(static "${stage}" libquilix.a)
  strip("${static}" --strip-debug --enable-deterministic-archives)

  stagedFile(page "${stage}" man1/quilix.1)
  compress("${page}" quilix.1.gz)
  stagedFile(page "${stage}" man3/quilix.3)
  compress("${page}" quilix.3.gz)

  # quilix.pc names the prefix it was installed under. An archive is installed with its
  # staging folder as the prefix and unpacked anywhere: there the prefix is named by the
  # place of quilix.pc itself, which pkg-config gives as ${pcfiledir}.
  stagedFile(pc "${stage}" pkgconfig/quilix.pc)
  file(READ "${pc}" text)
  string(FIND "${text}" "\nprefix=${stage}\n" at)
  if(NOT at EQUAL -1)
    get_filename_component(folder "${pc}" DIRECTORY)
    file(RELATIVE_PATH up "${folder}" "${stage}")
    string(REGEX REPLACE "/$" "" up "${up}")
    string(REPLACE "\nprefix=${stage}\n" "\nprefix=\${pcfiledir}/${up}\n" text "${text}")
    file(WRITE "${pc}" "${text}")
  endif()

  if(CPACK_GENERATOR STREQUAL "DEB")
    # The program's package has the documents; each package gets the licence and the
    # changelog in a folder of its own name.
    stagedFile(licence "${stage}" doc/quilix/LICENSE)
    stagedFile(changelog "${stage}" doc/quilix/CHANGELOG)
    foreach(component library development)
      string(TOUPPER ${component} name)
      set(folder "${stage}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${CPACK_DEBIAN_${name}_PACKAGE_NAME}")
      file(MAKE_DIRECTORY "${folder}")
      configure_file("${licence}" "${folder}/copyright" COPYONLY)
      configure_file("${changelog}" "${folder}/changelog" COPYONLY)
      compress("${folder}/changelog" changelog.gz)
    endforeach()
    get_filename_component(folder "${licence}" DIRECTORY)
    file(RENAME "${licence}" "${folder}/copyright")
    compress("${changelog}" changelog.gz)

    # What follows sets CPackDeb's variables, which it reads after this script.
    # Each package's description has a summary of its own, its first line.
    unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
    # The libraries that the shared library needs, as dpkg-shlibdeps finds them; it looks for
    # the control file of a source package in the folder it runs in.
    if(CPACK_QUILIX_DPKG_SHLIBDEPS)
      set(folder "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
      file(WRITE "${folder}/debian/control" "")
      execute_process(COMMAND "${CPACK_QUILIX_DPKG_SHLIBDEPS}" -O --ignore-missing-info
                              "${shared}"
                      WORKING_DIRECTORY "${folder}" RESULT_VARIABLE failed
                      OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_VARIABLE messages)
      file(REMOVE_RECURSE "${folder}")
      # Its warning that the library is not in a package's folder yet is no news here.
      if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
        message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${shared}:\n${messages}")
      endif()
      set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
    endif()
  endif()
  return()
endif()

# Packages are made of Quilix's own build only, not of a project that takes it in with
# add_subdirectory: that project's packaging is its own.
if(NOT CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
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
# The pre-build script strips the program and the libraries with the strip of the target's
# binutils.
set(CPACK_QUILIX_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_FILE})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILIX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# One Debian package for each install component.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program library development)
# The shared library's version and soname version, as the top CMakeLists.txt gives them.
get_target_property(CPACK_QUILIX_LIBRARY_VERSION quilix_shared VERSION)
get_target_property(QUILIX_SOVERSION quilix_shared SOVERSION)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quilix)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquilix${QUILIX_SOVERSION})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquilix-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} (= ${PROJECT_VERSION})")
# The first line is the package's summary, each further line one of its description.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
string(CONCAT CPACK_DEBIAN_LIBRARY_DESCRIPTION
  "library to convert Latin-1 text to an HTML 3.2 document\n"
  "The conversion of the quilix program as a C library: a converter takes a raw\n"
  "text in the ISO-8859-1 (Latin-1) character set in pieces of any size and hands\n"
  "the HTML 3.2 document to a write function, byte for byte as the program writes\n"
  "it.\n"
  "This package holds the shared library.")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "library to convert Latin-1 text to an HTML 3.2 document - development files\n"
  "The conversion of the quilix program as a C library: a converter takes a raw\n"
  "text in the ISO-8859-1 (Latin-1) character set in pieces of any size and hands\n"
  "the HTML 3.2 document to a write function, byte for byte as the program writes\n"
  "it.\n"
  "This package holds the header, the static library, the pkg-config file, the\n"
  "CMake package Quilix and the manual of the interface.")

# The libraries that the program and the shared library need, as dpkg-shlibdeps (in
# dpkg-dev) finds them, or by hand: they need only the C library. CPack's own dpkg-shlibdeps
# run for the shared library would also add maintainer scripts that call ldconfig, where
# Debian wants the trigger below; the pre-build script runs it instead.
find_program(QUILIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
mark_as_advanced(QUILIX_DPKG_SHLIBDEPS)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libc6")
if(QUILIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
  set(CPACK_QUILIX_DPKG_SHLIBDEPS "${QUILIX_DPKG_SHLIBDEPS}")
else()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "libc6")
endif()
# The shared library's package says which package a program built against it needs (its
# shlibs file: any 2.2 or later keeps soname 1) and has ldconfig run when it comes or goes.
set(quilix_control "${CMAKE_CURRENT_BINARY_DIR}/debian/${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME}")
file(WRITE "${quilix_control}/shlibs" "libquilix ${QUILIX_SOVERSION} "
     "${CPACK_DEBIAN_LIBRARY_PACKAGE_NAME} (>= ${PROJECT_VERSION})\n")
file(WRITE "${quilix_control}/triggers" "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA
    "${quilix_control}/shlibs;${quilix_control}/triggers")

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
