# The handheld port's game, built inside the Debian 11 root that
# tools/port/prepare.sh makes: that root's cross compiler for
# VELO_PORT_TRIPLET (from the environment, which CMake's own test builds
# see too) and the SDL libraries installed under /velo/ARCH there.
set(CMAKE_SYSTEM_NAME Linux)
set(VELO_PORT_TRIPLET $ENV{VELO_PORT_TRIPLET})
if(VELO_PORT_TRIPLET STREQUAL "aarch64-linux-gnu")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(VELO_PORT_ARCH arm64)
elseif(VELO_PORT_TRIPLET STREQUAL "arm-linux-gnueabihf")
  set(CMAKE_SYSTEM_PROCESSOR arm)
  set(VELO_PORT_ARCH armhf)
else()
  message(FATAL_ERROR "VELO_PORT_TRIPLET must be aarch64-linux-gnu or arm-linux-gnueabihf")
endif()
set(CMAKE_C_COMPILER ${VELO_PORT_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VELO_PORT_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VELO_PORT_TRIPLET})

set(ENV{PKG_CONFIG_LIBDIR} "/velo/${VELO_PORT_ARCH}/lib/pkgconfig:/usr/lib/${VELO_PORT_TRIPLET}/pkgconfig")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# A handheld's own libstdc++ may be older than this compiler's: the game
# carries the parts it uses. The libraries beside it are found by the
# launch script, so no path goes into the program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc -Wl,-rpath-link,/velo/${VELO_PORT_ARCH}/lib")
set(CMAKE_SKIP_RPATH ON)
