# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model); tests run
# under Wine through cmake/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)

# The libraries Debian ships for Linux only (OpenSSL 3, jsoncpp, libzip, pugixml), built for
# MinGW-w64 by scripts/build-mingw-libs.sh into a cache outside the build tree. The list of their
# folders is that script's last step; each folder is searched like the MinGW system root.
if(NOT KELMORA_MINGW_LIBS)
    if(DEFINED ENV{KELMORA_MINGW_LIBS} AND NOT "$ENV{KELMORA_MINGW_LIBS}" STREQUAL "")
        set(KELMORA_MINGW_LIBS "$ENV{KELMORA_MINGW_LIBS}")
    elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(KELMORA_MINGW_LIBS "$ENV{XDG_CACHE_HOME}/kelmora/mingw-libs")
    else()
        set(KELMORA_MINGW_LIBS "$ENV{HOME}/.cache/kelmora/mingw-libs")
    endif()
endif()
set(KELMORA_MINGW_LIBS "${KELMORA_MINGW_LIBS}" CACHE PATH
    "Cache of the MinGW-w64 libraries built by scripts/build-mingw-libs.sh")
unset(KELMORA_MINGW_LIB_PREFIXES)
include("${KELMORA_MINGW_LIBS}/prefixes.cmake" OPTIONAL)
list(APPEND CMAKE_FIND_ROOT_PATH ${KELMORA_MINGW_LIB_PREFIXES})
# Static libraries only: the programs run without DLLs beside them.
set(OPENSSL_USE_STATIC_LIBS TRUE)
set(ZLIB_USE_STATIC_LIBS TRUE)
