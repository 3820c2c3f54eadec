# Shared by the ARM toolchain files: Debian's cross compiler for
# VELO_CROSS_TRIPLET, with the libraries that tools/prepare-cross.sh
# unpacks into build-cross/sysroot-VELO_CROSS_ARCH. The system's own
# libraries and pkg-config files are never looked at.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${VELO_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELO_CROSS_TRIPLET}-g++)

get_filename_component(VELO_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build-cross/sysroot-${VELO_CROSS_ARCH}" ABSOLUTE)
if(NOT EXISTS "${VELO_SYSROOT}/.packages")
  message(FATAL_ERROR "No ${VELO_CROSS_ARCH} libraries in ${VELO_SYSROOT}: run tools/prepare-cross.sh ${VELO_CROSS_ARCH} first")
endif()

set(CMAKE_FIND_ROOT_PATH "${VELO_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${VELO_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${VELO_SYSROOT}/usr/lib/${VELO_CROSS_TRIPLET}/pkgconfig:${VELO_SYSROOT}/usr/share/pkgconfig")

# The libraries that SDL and the mixer need in turn are found here at link
# time; at run time they are the target's own, so no path of this machine
# goes into the programs.
set(VELO_SYSROOT_LIBS "${VELO_SYSROOT}/usr/lib/${VELO_CROSS_TRIPLET}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,-rpath-link,${VELO_SYSROOT_LIBS}:${VELO_SYSROOT_LIBS}/pulseaudio:${VELO_SYSROOT}/lib/${VELO_CROSS_TRIPLET}")
set(CMAKE_SKIP_RPATH ON)
