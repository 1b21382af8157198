# ARM64 Linux from an x86-64 Debian: the cross compilers of crossbuild-essential-arm64 and the
# :arm64 development packages of Debian's multiarch archive, which live beside the machine's
# own under /usr/lib/aarch64-linux-gnu. What the build makes runs under qemu-user
# (scripts/test-arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch keeps both architectures under one root: libraries are told apart by their folder,
# so every search looks in the aarch64 one and never at the machine's own programs' libraries.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")
# Tests and test discovery run the ARM64 programs through the emulator. The multiarch loader
# and libraries are where the machine's root has them, so qemu needs no other root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
