# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake --install puts each bundle, whole, into <prefix>/lib/lv2.
# BUILD_DIR: the build tree; PREFIX: a scratch install prefix; VARIANTS: the instruments.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}): ${err}")
endif()
foreach(variant IN LISTS VARIANTS)
  file(GLOB presets ${PREFIX}/lib/lv2/${variant}.lv2/presets/*.ttl)
  if(NOT presets)
    message(FATAL_ERROR "no presets installed in lib/lv2/${variant}.lv2/presets")
  endif()
  foreach(file manifest.ttl ${variant}.ttl ${variant}_dsp.so ${variant}_ui.so)
    if(NOT EXISTS ${PREFIX}/lib/lv2/${variant}.lv2/${file})
      message(FATAL_ERROR "not installed: lib/lv2/${variant}.lv2/${file}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
