# The build date and time shown in the usage screen and in every document, and the flags that
# keep build paths out of the program.
#
# This file has two modes. Included from the top CMakeLists.txt, it adds the target
# quilix_build_stamp, which runs this same file as a script (cmake -P) at every build, so that
# the script sees the environment of the build rather than that of the configure step. When
# SOURCE_DATE_EPOCH is set, the script writes the date and time it names, in UTC and in the
# forms of __DATE__ and __TIME__ ("Jan  2 2024", "00:00:00"), into quilix_build_stamp.h;
# otherwise the header pins nothing and the compiler's __DATE__ and __TIME__ stand. The header
# is rewritten only when its text changes, so build_info.cpp is compiled again exactly when the
# stamp changes.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: cmake -DOUTPUT=<header> -P BuildStamp.cmake
  if(NOT OUTPUT)
    message(FATAL_ERROR "BuildStamp.cmake: set OUTPUT to the header to write")
  endif()
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    set(text "// No SOURCE_DATE_EPOCH: the compiler's __DATE__ and __TIME__ stand.\n")
  else()
    # The last second that still has a four-digit year, as GCC allows.
    if(NOT epoch MATCHES "^[0-9]+$" OR epoch GREATER 253402300799)
      message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, "
                          "at most 253402300799; it is '${epoch}'")
    endif()
    # string(TIMESTAMP) takes its moment from SOURCE_DATE_EPOCH.
    string(TIMESTAMP moment "%Y %m %d %H:%M:%S" UTC)
    string(REGEX MATCH "^([0-9]+) 0?([0-9]+) ([0-9]+) (.+)$" moment "${moment}")
    set(year "${CMAKE_MATCH_1}")
    set(month "${CMAKE_MATCH_2}")
    set(day "${CMAKE_MATCH_3}")
    set(time "${CMAKE_MATCH_4}")
    # Month names in English whatever the locale, and a day below 10 padded with a space.
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR index "${month} - 1")
    list(GET months ${index} month)
    string(REGEX REPLACE "^0" " " day "${day}")
    string(CONCAT text "// From SOURCE_DATE_EPOCH=${epoch}.\n"
                       "#define QUILIX_BUILD_DATE \"${month} ${day} ${year}\"\n"
                       "#define QUILIX_BUILD_TIME \"${time}\"\n")
  endif()
  set(old "")
  if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
  endif()
  return()
endif()

# Project mode: included after the targets quilix_objects and quilix are defined.
set(QUILIX_STAMP_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
set(QUILIX_STAMP_HEADER "${QUILIX_STAMP_DIR}/quilix_build_stamp.h")
add_custom_target(quilix_build_stamp
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUILIX_STAMP_HEADER} -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${QUILIX_STAMP_HEADER}
  COMMENT "Checking the build date and time"
  VERBATIM)
add_dependencies(quilix_objects quilix_build_stamp)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/common/build_info.cpp APPEND
             PROPERTY INCLUDE_DIRECTORIES ${QUILIX_STAMP_DIR})

# No build path in the program: __FILE__ and the debugging information name the source tree
# ".", the build tree "build". The build tree may lie inside the source tree, so its mapping
# comes last (GCC uses the last mapping that matches, clang the longest).
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag("-ffile-prefix-map=a=b" QUILIX_HAS_FILE_PREFIX_MAP)
if(QUILIX_HAS_FILE_PREFIX_MAP)
  foreach(target quilix_objects quilix_avx512 quilix_avx2 quilix_program quilix)
    if(NOT TARGET ${target})
      continue()
    endif()
    target_compile_options(${target} PRIVATE
      "-ffile-prefix-map=${CMAKE_CURRENT_SOURCE_DIR}=."
      "-ffile-prefix-map=${CMAKE_CURRENT_BINARY_DIR}=build")
  endforeach()
endif()
