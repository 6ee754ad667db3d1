# Cross-build for x86_64 Windows with Debian's mingw-w64: the same program,
# which the tests run under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALVOK_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)

# ctest runs the Windows test programs through Wine, without address-space
# randomisation (setarch -R), which every program Wine starts from them
# inherits. Debian's Wine has no preloader: the kernel puts the 64-bit
# loader's heap anywhere in the 1 GiB above it, and about once in several
# thousand starts that heap covers the addresses Wine reserves for its shared
# user data (0x7ffe0000). That program then dies before it runs ("failed to map
# the shared user data"), and CreateProcess fails with error 1359. Without
# randomisation the heap always starts right above the loader.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/setarch -R /usr/lib/wine/wine64)
