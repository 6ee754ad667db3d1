# What both mingw-w64 toolchain files share. They set TALVOK_TRIPLET and
# CMAKE_SYSTEM_PROCESSOR, then include this file. Debian's posix thread model
# is used: the win32 one lacks std::mutex, which GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TALVOK_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVOK_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVOK_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALVOK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No time of the build in the PE header: two builds of the same source give
# the same bytes.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
