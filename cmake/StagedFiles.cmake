# For the CPack pre-build scripts: the files that CPack installed into its staging folder.

# stagedFile(VARIABLE STAGE PATH): the one file under STAGE whose path ends in PATH.
function(stagedFile variable stage path)
  get_filename_component(name "${path}" NAME)
  file(GLOB_RECURSE found "${stage}/${name}")
  string(REPLACE "." "\\." pattern "/${path}$")
  list(FILTER found INCLUDE REGEX "${pattern}")
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one ${path} in ${stage}, found ${count}")
  endif()
  set(${variable} "${found}" PARENT_SCOPE)
endfunction()
