# Cross toolchain for a 64-bit Windows build of the same sources, used to run
# the Windows tests on machines whose kernel cannot execute 32-bit Wine.
set(mingw_processor x86_64)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-windows.cmake")
