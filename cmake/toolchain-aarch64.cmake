# Cross build for 64-bit ARM handhelds: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64.cmake
# -DKWIMP_HOST_TOOLS=<a native build folder> (see README, "On a handheld").
set(KWIMP_CROSS_TRIPLE aarch64-linux-gnu)
set(KWIMP_CROSS_ARCH arm64)
set(KWIMP_CROSS_PROCESSOR aarch64)
set(KWIMP_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
