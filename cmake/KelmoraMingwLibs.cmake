# The Windows build's libraries (see scripts/build-mingw-libs.sh and the toolchain file): the
# configure stops, saying how to build them, when they are missing. -DKELMORA_WITH_UPDATE=OFF
# builds the rest without them.
string(CONCAT KELMORA_MINGW_LIBS_HINT
       "run scripts/build-mingw-libs.sh (cache: ${KELMORA_MINGW_LIBS}), or configure with "
       "-DKELMORA_WITH_UPDATE=OFF to leave the update client out")
if(NOT KELMORA_MINGW_LIB_PREFIXES)
    message(FATAL_ERROR "The MinGW-w64 libraries (OpenSSL, jsoncpp, libzip, pugixml) are not "
                        "built: ${KELMORA_MINGW_LIBS_HINT}")
endif()
foreach(prefix IN LISTS KELMORA_MINGW_LIB_PREFIXES)
    if(NOT EXISTS "${prefix}/.complete")
        message(FATAL_ERROR "The MinGW-w64 library in ${prefix} is missing or its build failed: "
                            "${KELMORA_MINGW_LIBS_HINT}")
    endif()
endforeach()
