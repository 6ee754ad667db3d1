# The code the shipped 32-bit executables are made of: i686, x87 floating
# point, no SSE2, a 32-bit size_t. Both i686 toolchain files take it from
# here, so the i686 Linux build that runs under qemu-i386 tests the same code
# generation as the 32-bit Talvok.exe and talvok-cli.exe.
set(CMAKE_C_FLAGS_INIT "-march=i686 -mtune=generic -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mtune=generic -mfpmath=387")
