# The Windows download, `cpack -G ZIP` in a Windows build: CPack runs this file as a
# pre-build script after installing into its staging folder and before packing. It turns the
# GNU layout of the install into one folder that a Windows user unpacks and uses as it is:
#
#   quilix.exe    the program
#   quilix.html   the manual: the man page rendered by mandoc
#   NAME.txt      each text document of the install's doc folder: README.txt, LICENSE.txt,
#                 CHANGELOG.txt
#
# The text files get CR LF line ends, which every Windows editor shows as lines. The
# README's pictures stay out, as do its links into the source tree: a text file shows no
# picture, and the ZIP holds none of the files those links point to (see withoutLinks). With SOURCE_DATE_EPOCH set, CPack gives every
# entry that time; a ZIP stores it as local time, so packing with TZ=UTC0 as well gives the
# same archive in every time zone.

set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${stage}")
  message(FATAL_ERROR "WindowsZip.cmake runs as a CPack pre-build script")
endif()

# Writes `text` to `file` with every line ended by CR LF.
function(writeWithCrLf file text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${file}" "${text}")
endfunction()

# Markdown without links into the source tree: a line that is only a picture with a relative
# target goes, and any other such link or picture leaves its text. Links with a scheme
# (https:, mailto:) stay. .ci/steps/32-windows-zip.sh checks the result with the same rules.
function(withoutLinks variable)
  set(text "${${variable}}")
  string(REGEX REPLACE "\n!\\[[^]]*\\]\\([^):]*\\)\n" "\n" text "${text}")
  string(REGEX REPLACE "!?\\[([^]]*)\\]\\([^):]*\\)" "\\1" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/StagedFiles.cmake")

find_program(QUILIX_MANDOC mandoc)
if(NOT QUILIX_MANDOC)
  message(FATAL_ERROR "the Windows ZIP needs mandoc to render the manual as quilix.html; "
                      "install it (Debian: mandoc)")
endif()

stagedFile(program "${stage}" quilix.exe)
stagedFile(page "${stage}" quilix.1)
stagedFile(readme "${stage}" README.md)
get_filename_component(documents "${readme}" DIRECTORY)

execute_process(COMMAND "${QUILIX_MANDOC}" -Thtml "${page}"
                OUTPUT_VARIABLE manual RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "mandoc could not render ${page}")
endif()
writeWithCrLf("${stage}/quilix.html" "${manual}")
# Text documents: a name without an extension, or Markdown.
file(GLOB texts LIST_DIRECTORIES false "${documents}/*")
list(FILTER texts INCLUDE REGEX "/[^./]+(\\.md)?$")
foreach(text IN LISTS texts)
  get_filename_component(name "${text}" NAME_WE)
  file(READ "${text}" content)
  if(text MATCHES "\\.md$")
    withoutLinks(content)
  endif()
  writeWithCrLf("${stage}/${name}.txt" "${content}")
endforeach()
file(RENAME "${program}" "${stage}/quilix.exe")

# Nothing else: the folders of the GNU layout go.
file(GLOB leftovers LIST_DIRECTORIES true "${stage}/*")
list(FILTER leftovers EXCLUDE REGEX "/(quilix\\.exe|quilix\\.html|[^/]+\\.txt)$")
if(leftovers)
  file(REMOVE_RECURSE ${leftovers})
endif()
