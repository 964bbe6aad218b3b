# Cross-builds for 64-bit Windows with Debian's mingw-w64 compilers, in their
# posix thread model (std::thread and std::mutex need it). The C and C++
# runtimes and winpthread are linked statically, so launcher.exe and
# Vistrel.dll need nothing beside them but the system's own DLLs.
#
# VISTREL_WIN_DEPS names the prefix that scripts/build-win-deps fills with the
# Windows builds of the libraries (FreeImage, FreeType, FTGL, GoogleTest).
# Programs built here run under Wine (scripts/wine-exec).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VISTREL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VISTREL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VISTREL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VISTREL_MINGW_TRIPLE}-windres)

# try_compile projects read this file again: hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VISTREL_WIN_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${VISTREL_MINGW_TRIPLE} ${VISTREL_WIN_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
