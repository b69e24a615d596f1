# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a fresh prefix and checks that the programs and their files are there.
# Called as: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(program korvel lunder)
  foreach(file bin/${program} share/man/man1/${program}.1 share/applications/${program}.desktop)
    if(NOT EXISTS "${PREFIX}/${file}")
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  file(READ "${PREFIX}/share/applications/${program}.desktop" desktop)
  if(NOT desktop MATCHES "\nExec=${program} --from-desktop\n")
    message(FATAL_ERROR "${program}.desktop does not start ${program}")
  endif()
endforeach()
foreach(instrument Korvel Lunder)
  file(GLOB programs "${PREFIX}/vst/${instrument}-presets/*.fxp")
  list(LENGTH programs count)
  if(count LESS 14 OR NOT EXISTS "${PREFIX}/vst/${instrument}.so")
    message(FATAL_ERROR "${instrument}: ${count} program files beside the plug-in")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
