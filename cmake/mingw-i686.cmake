# Cross toolchain for the 32-bit Windows program (the product).
set(mingw_processor i686)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-windows.cmake")
