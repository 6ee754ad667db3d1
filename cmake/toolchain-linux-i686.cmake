# Cross-build core/ and cli/ and their tests for i686 Linux with Debian's
# cross compiler, with the code generation of the shipped 32-bit Windows
# executables. This machine runs no 32-bit code itself: ctest runs the
# programs under qemu-i386 in user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
include(${CMAKE_CURRENT_LIST_DIR}/i686-code.cmake)

# Linked statically: a dynamically linked program that forks, as the tests of
# talvok-cli do, hangs or crashes in the child under this qemu-i386 (7.2).
# GoogleTest's unused result streaming makes the linker warn about
# getaddrinfo in a static program; nothing calls it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A Pentium II, which has no SSE at all: an SSE2 instruction in our code
# stops the test with SIGILL, as it would stop the shipped program on an
# i686 without SSE2. (The C library picks its plain routines there too.)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-i386 -cpu pentium2)
