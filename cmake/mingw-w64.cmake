# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex); the programs are linked statically, so that they need no DLL beside them. The tests run
# under wine. TRANSZENTAR_WINDOWS_PREFIX names the folder of the libraries built for Windows
# (libxml2, GoogleTest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TRIPLETE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TRIPLETE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRIPLETE}-g++-posix)
set(CMAKE_RC_COMPILER ${TRIPLETE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TRIPLETE} ${TRANSZENTAR_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRANSZENTAR_WINDOWS_PREFIX)
list(APPEND CMAKE_PREFIX_PATH ${TRANSZENTAR_WINDOWS_PREFIX}/googletest)

# pkg-config sees only the libraries built for Windows, with their static dependencies.
set(ENV{PKG_CONFIG_LIBDIR} "${TRANSZENTAR_WINDOWS_PREFIX}/libxml2/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# CTest and the custom commands run the programs under wine, its messages silenced.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all wine)
