# Cross-build for i686 Windows with Debian's mingw-w64 (posix thread model:
# the win32 one lacks std::mutex, which GoogleTest needs).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALVOK_TRIPLET i686-w64-mingw32)

set(CMAKE_C_COMPILER ${TALVOK_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVOK_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVOK_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALVOK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the Windows test programs through Wine. This machine cannot run
# 32-bit code, so only the x86_64 build is ever executed here.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
