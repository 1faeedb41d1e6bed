# Shared part of the MinGW-w64 cross toolchains (posix thread model, so that
# std::thread and std::mutex exist). The including file sets
# CMAKE_SYSTEM_PROCESSOR and DK_MINGW_PREFIX. Test programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)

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
