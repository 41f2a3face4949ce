# arm64 Linux from an x86-64 Debian machine: Debian's cross compiler (g++-12-aarch64-linux-gnu), the arm64
# builds of our libraries installed beside the native ones through multiarch (/usr/lib/aarch64-linux-gnu),
# and qemu-user to run what this tree builds: ctest, test discovery and the tests that start the oakrill
# program go through CMAKE_CROSSCOMPILING_EMULATOR. `./oak cross` installs all of it (tools/packages-arm64.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc-12)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++-12)

# Headers are shared between the architectures (/usr/include, with /usr/include/aarch64-linux-gnu for
# the arm64-only ones, which the cross compiler searches by itself); libraries, CMake packages and
# pkg-config files come from the arm64 folders only, never from the host's x86-64 ones.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

find_program(OAK_QEMU_AARCH64 qemu-aarch64-static)
if(NOT OAK_QEMU_AARCH64)
  find_program(OAK_QEMU_AARCH64 qemu-aarch64)
endif()
if(OAK_QEMU_AARCH64)
  # The arm64 C library (libc6:arm64 under multiarch) provides /lib/ld-linux-aarch64.so.1 on the host, so
  # qemu finds the loader and every library where the arm64 programs expect them.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OAK_QEMU_AARCH64}")
endif()
