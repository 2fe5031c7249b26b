# Cross-compiles for 64-bit ARM Linux with Debian's aarch64 toolchain, linked statically, and
# runs the built programs (the tests) under qemu's user-mode emulator. It is there to run the
# NEON variant of the block code.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers of the target only; programs (python3, qemu) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(QUILIX_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(QUILIX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILIX_QEMU})
endif()
