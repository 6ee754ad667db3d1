# Cross-build for x86_64 Windows with Debian's mingw-w64: the same program,
# which the tests run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVOK_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

# ctest runs the Windows test programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
