# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross build for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix).
# The C and C++ runtimes are linked statically, so the plug-in DLLs and the test programs need
# only the system's own DLLs. Programs of this build run under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# Headers and libraries come from the mingw-w64 tree only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs (and test discovery) run under Wine in a prefix of the build tree. How much Wine
# prints is left to WINEDEBUG: scripts/build-windows.sh and scripts/run-windows-tests.sh set
# -all unless it is set already (WINEDEBUG=err+all shows Wine's own errors).
#
# Without address randomization (setarch -R): Debian's wine64 loader runs without a preloader,
# at a fixed address below 2 GiB, and the kernel starts its heap at a random place up to 1 GiB
# above it. About one process start in a few thousand, the heap lands on 0x7ffe0000, where Wine
# must map the shared user data page, and the process ends at once ("failed to map the shared
# user data: c0000018"). Without randomization the heap starts right after the loader.
find_program(wine64_program NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CACHE)
if(wine64_program)
  find_program(setarch_program NAMES setarch NO_CACHE REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${setarch_program} x86_64 -R
      /usr/bin/env WINEDLLOVERRIDES=mscoree,mshtml= WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
      ${wine64_program})
endif()
