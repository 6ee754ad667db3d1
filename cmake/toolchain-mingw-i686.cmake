# Cross-build for i686 Windows with Debian's mingw-w64: the shipped Talvok.exe.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVOK_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/i686-code.cmake)

# ctest runs the Windows test programs through Wine's 32-bit loader (Debian's
# wine32:i386, which installs beside wine64 once the i386 architecture is
# added); the kernel runs its i686 code natively. Without address-space
# randomisation, as in toolchain-mingw-x86_64.cmake: the programs these start
# include 64-bit ones (Wine's conhost.exe), which fail as described there.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/setarch -R /usr/lib/wine/wine)
