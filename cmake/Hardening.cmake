# The usual hardening of programs on ELF systems, for every target defined after this file is
# included: stack protector, stack clash protection, control-flow protection where the
# processor has it, fortified C library calls in optimised builds, position-independent code
# and a read-only, immediately bound global offset table. What they cost the conversion is
# measured in the README. Sanitizer and fuzz builds go without them: the sanitizers
# replace the C library calls that fortification would check.

option(QUILIX_HARDENING "Build with the usual hardening flags (ELF targets, GCC or clang)" ON)

set(quilix_hardening_applies OFF)
if(QUILIX_HARDENING AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF"
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT QUILIX_SANITIZE AND NOT QUILIX_FUZZ)
  set(quilix_hardening_applies ON)
endif()
if(NOT quilix_hardening_applies)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# Each flag where the compiler takes it: -fcf-protection only exists for x86.
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "QUILIX_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    add_compile_options(${flag})
  endif()
endforeach()

check_linker_flag(CXX "LINKER:-z,relro,-z,now" QUILIX_HAS_RELRO_NOW)
if(QUILIX_HAS_RELRO_NOW)
  add_link_options("LINKER:-z,relro,-z,now")
endif()

# Position-independent code: -fPIE and -pie for the program, so that it can be placed at a
# random address, and -fPIC for the library's objects, which the shared library needs. With
# every symbol of the library hidden but its C interface, -fPIC inlines as much as -fPIE. Not
# for a static program (the cross-compiled ARM build): -static with -pie would take the start
# files of a dynamic one.
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "(^| )-static( |$)")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# Fortification works only where the compiler optimises. Level 3 where the compiler and the
# C library give it, otherwise level 2. The compiler may define the macro itself, so it is
# undefined first.
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles([=[
#include <cstring>
#if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
#error no fortification of level 3
#endif
int main() { return 0; }
]=] QUILIX_HAS_FORTIFY_3)
unset(CMAKE_REQUIRED_FLAGS)
if(QUILIX_HAS_FORTIFY_3)
  set(quilix_fortify_level 3)
else()
  set(quilix_fortify_level 2)
endif()
set(quilix_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options("$<${quilix_optimised}:-U_FORTIFY_SOURCE>"
                    "$<${quilix_optimised}:-D_FORTIFY_SOURCE=${quilix_fortify_level}>")
