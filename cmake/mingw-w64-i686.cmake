# Cross-build for 32-bit Windows (for 32-bit hosts), run here under 32-bit wine.
set(MV72_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Arithmetic in SSE2, as on x64 and Linux, so that every double rounds the same: the x87
# unit would keep intermediates in 80-bit registers. Every 32-bit Windows machine of the
# last twenty years has SSE2, and current Windows requires it. The calling convention does
# not change (a double is still returned in st(0)), and the compiler realigns the stack
# where a 4-byte aligned caller needs it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# Programs may use all the address space a 32-bit process gets (4 GB on 64-bit Windows
# rather than 2 GB): the plug-in holds a whole file in one block.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--large-address-aware")
