# 32-bit ARM Linux with hardware floating point (Debian's armhf).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VELO_CROSS_ARCH armhf)
set(VELO_CROSS_TRIPLET arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
