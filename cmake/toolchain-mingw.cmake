# Cross build of the Windows plug-in with Debian's mingw-w64 (posix threads variant),
# for one architecture: -DQV_MINGW_ARCH=i686 (32-bit) or x86_64 (64-bit).
set(QV_MINGW_ARCH "${QV_MINGW_ARCH}" CACHE STRING "mingw-w64 target: i686 or x86_64")
# CMake reads this file again for every check it compiles; those see the choice too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QV_MINGW_ARCH)

if(QV_MINGW_ARCH STREQUAL "i686")
  set(CMAKE_SYSTEM_PROCESSOR x86)
  # 32-bit test programs run with the 32-bit loader in a 32-bit prefix (smaller and quicker to create).
  set(qv_wine_loader wine)
elseif(QV_MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  # 64-bit test programs need the 64-bit loader (and with it a 64-bit prefix).
  set(qv_wine_loader wine64)
else()
  message(FATAL_ERROR "Set QV_MINGW_ARCH to i686 or x86_64 (got \"${QV_MINGW_ARCH}\")")
endif()

set(qv_triplet ${QV_MINGW_ARCH}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${qv_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${qv_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${qv_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${qv_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR env QV_WINE=${qv_wine_loader} ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
