# Cross-compiles a 64-bit Windows console program with Debian's mingw-w64 (POSIX threads
# flavour), linked statically so that quilix.exe runs with no DLL beside it, and runs the
# built programs (the tests) under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILIX_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILIX_MINGW_TRIPLET}-windres)

# Libraries and headers of the target only; programs (python3, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes (libgcc, libstdc++, winpthread) linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# wine (Debian's wine64 behind the wine script) runs the tests, quietly and in a prefix of
# the build folder's own. The first run creates the prefix, which takes a while; the .NET and
# HTML engines that a new prefix would offer to install are switched off, since no console
# program needs them. The UTF-8 locale lets wine read arguments as UTF-8, which it hands to
# the program in the ANSI code page (1252) as a Windows console would. env, unlike
# `cmake -E env`, leaves a closed standard stream closed.
#
# Debian's wine64 has no preloader to keep the low addresses free, and about one start in ten
# thousand fails (c0000018, "failed to map the shared user data") when the kernel's randomly
# placed heap of the loader lands on 0x7ffe0000, where Windows keeps that data. With an mmap
# threshold of 0, glibc's malloc in wine's Unix side never makes that heap.
find_program(QUILIX_WINE NAMES wine wine64)
find_program(QUILIX_WINESERVER NAMES wineserver)
set(QUILIX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(QUILIX_WINE_ENVIRONMENT
    LC_ALL=C.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX=${QUILIX_WINE_PREFIX}
    GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0)
if(QUILIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env ${QUILIX_WINE_ENVIRONMENT} ${QUILIX_WINE})
endif()
