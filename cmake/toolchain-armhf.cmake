# Cross build for 32-bit ARM handhelds (hard-float): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake
# -DKWIMP_HOST_TOOLS=<a native build folder> (see README, "On a handheld").
set(KWIMP_CROSS_TRIPLE arm-linux-gnueabihf)
set(KWIMP_CROSS_ARCH armhf)
set(KWIMP_CROSS_PROCESSOR armv7l)
set(KWIMP_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
