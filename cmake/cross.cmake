# Shared part of the ARM toolchain files: Debian's cross compiler for
# KWIMP_CROSS_TRIPLE, the sysroot made by scripts/sysroot.sh for
# KWIMP_CROSS_ARCH (or the folder named by KWIMP_SYSROOT), pkg-config that
# sees only the sysroot, and qemu to run the ARM programs of the build (its
# tests) on the build machine without relying on a binfmt registration.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KWIMP_CROSS_PROCESSOR})

if(NOT KWIMP_SYSROOT)
  if(DEFINED ENV{KWIMP_SYSROOT})
    set(KWIMP_SYSROOT "$ENV{KWIMP_SYSROOT}")
  elseif(DEFINED ENV{KWIMP_SYSROOT_CACHE})
    set(KWIMP_SYSROOT "$ENV{KWIMP_SYSROOT_CACHE}/${KWIMP_CROSS_ARCH}")
  else()
    set(KWIMP_SYSROOT "$ENV{HOME}/.cache/kwimp-sysroot/${KWIMP_CROSS_ARCH}")
  endif()
endif()
if(NOT EXISTS "${KWIMP_SYSROOT}/.kwimp-sysroot")
  message(FATAL_ERROR "No ${KWIMP_CROSS_ARCH} sysroot in ${KWIMP_SYSROOT}: run scripts/sysroot.sh ${KWIMP_CROSS_ARCH}")
endif()
# The try-compiles of the configuration run with this file again: pass the
# sysroot on to them.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KWIMP_SYSROOT)

set(CMAKE_SYSROOT "${KWIMP_SYSROOT}")
set(CMAKE_C_COMPILER ${KWIMP_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KWIMP_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KWIMP_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files only, and prefixes their paths.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KWIMP_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${KWIMP_SYSROOT}/usr/lib/${KWIMP_CROSS_TRIPLE}/pkgconfig:${KWIMP_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# ctest and the build's own test runs start ARM programs through qemu with
# the sysroot's libraries.
find_program(KWIMP_QEMU_PROGRAM ${KWIMP_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KWIMP_QEMU_PROGRAM};-L;${KWIMP_SYSROOT}")
