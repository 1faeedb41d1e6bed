# Cross build for 32-bit Windows with MinGW-w64 (posix thread model, so that
# std::thread and std::mutex exist). Test programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(DK_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${DK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${DK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: the binaries then import only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
