# Cross-compiling for 64-bit Windows with mingw-w64 (Debian's posix-threads
# flavour, needed for std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(hv_mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${hv_mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${hv_mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${hv_mingw_triplet}-windres)

# Libraries and headers come from the mingw-w64 tree, programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${hv_mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
