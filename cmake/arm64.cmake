# 64-bit ARM Linux (Debian's arm64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELO_CROSS_ARCH arm64)
set(VELO_CROSS_TRIPLET aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
