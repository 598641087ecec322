# Cross build for 32-bit Windows with Debian's MinGW-w64 compiler (posix threads variant), as the
# host program loads the module there: Quelvar.dll beside the shared platform and host DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(QUELVAR_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${QUELVAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUELVAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUELVAR_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${QUELVAR_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump of the cross binutils")

set(CMAKE_FIND_ROOT_PATH /usr/${QUELVAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ library is linked into every image; the unwinder is not. DWARF-2 unwinding finds a frame
# only through the unwinder its image registered with, and errors cross image boundaries here (a
# host object's failure unwinds through the module, the platform's through both), so all images
# share the one unwinder DLL of the compiler (libgcc_s_dw2-1.dll, which brings libwinpthread-1.dll).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -shared-libgcc")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -shared-libgcc")

# Tests run the programs under wine.
find_program(QUELVAR_WINE wine)
if(QUELVAR_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUELVAR_WINE})
endif()
