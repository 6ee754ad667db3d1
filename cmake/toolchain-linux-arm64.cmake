# Cross-build the Linux programs for arm64 (aarch64) with Debian's cross
# compiler against the arm64 packages installed beside the amd64 ones
# (dpkg --add-architecture arm64): talvok with the arm64 Qt, talvok-clipboard,
# talvok-cli and the tests. The host's moc and rcc are used (Qt's CMake files
# name them under /usr/lib/qt5/bin, which is the host's). ctest runs the
# programs under qemu-aarch64 in user mode.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The cross compiler's own folder, and the system's multiarch folders, where
# the :arm64 packages put their libraries and CMake files; with
# CMAKE_LIBRARY_ARCHITECTURE only /usr/lib/aarch64-linux-gnu is searched, so
# no amd64 library is ever found.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# ctest runs the test programs under qemu-aarch64 in user mode. The presets
# link the GoogleTest programs statically (TALVOK_STATIC_TESTS): a
# dynamically linked program that forks hangs in the child under qemu-user
# 7.2. Anything that may start another program runs only as
# scripts/stages/test-arm64.sh runs it, in a PID namespace of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
