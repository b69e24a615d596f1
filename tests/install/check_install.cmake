# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# `cmake --install` into an empty prefix gives exactly the layout hosts and desktops expect, the
# menu entries and metainfo validate, and the uninstall target takes every file away again.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DINSTRUMENTS=Korvel;Lunder
#         -DVST_DIR=lib/vst -DLV2_DIR=lib/lv2 [-DDESKTOP_FILE_VALIDATE=...] [-DAPPSTREAMCLI=...]
#         -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}): ${err}")
endif()

set(expected
  bin/orvanta-render bin/orvanta-validate
  share/man/man1/orvanta-render.1 share/man/man1/orvanta-validate.1
  share/doc/orvanta/README.md)
file(GLOB_RECURSE docs RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/docs/*")
list(TRANSFORM docs PREPEND share/doc/orvanta/)
list(APPEND expected ${docs})
set(icon_sizes 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256)
foreach(name IN LISTS INSTRUMENTS)
  string(TOLOWER "${name}" program)
  list(APPEND expected
    bin/${program}
    share/man/man1/${program}.1
    share/applications/${program}.desktop
    share/metainfo/example.orvanta.${program}.metainfo.xml
    share/icons/hicolor/scalable/apps/${program}.svg
    ${VST_DIR}/${name}.so)
  foreach(size IN LISTS icon_sizes)
    list(APPEND expected share/icons/hicolor/${size}/apps/${program}.png)
  endforeach()
  foreach(file manifest.ttl ${name}.ttl ${name}_dsp.so ${name}_ui.so)
    list(APPEND expected ${LV2_DIR}/${name}.lv2/${file})
  endforeach()
  # Every factory sound the build wrote, as .fxp and as LV2 preset.
  file(GLOB fxp RELATIVE "${BUILD_DIR}/vst" "${BUILD_DIR}/vst/${name}-presets/*.fxp")
  file(GLOB lv2_presets RELATIVE "${BUILD_DIR}/lv2" "${BUILD_DIR}/lv2/${name}.lv2/presets/*.ttl")
  list(LENGTH fxp fxp_count)
  list(LENGTH lv2_presets lv2_count)
  if(fxp_count LESS 16 OR NOT lv2_count EQUAL fxp_count)
    message(FATAL_ERROR "${name}: ${fxp_count} .fxp files and ${lv2_count} LV2 presets built")
  endif()
  list(TRANSFORM fxp PREPEND share/orvanta/)
  list(TRANSFORM lv2_presets PREPEND ${LV2_DIR}/)
  list(APPEND expected ${fxp} ${lv2_presets})
endforeach()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(extra ${installed})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
  list(JOIN missing "\n  " missing)
  list(JOIN extra "\n  " extra)
  message(FATAL_ERROR "not installed:\n  ${missing}\ninstalled but not expected:\n  ${extra}")
endif()

foreach(name IN LISTS INSTRUMENTS)
  string(TOLOWER "${name}" program)
  file(READ "${PREFIX}/share/applications/${program}.desktop" desktop)
  if(NOT desktop MATCHES "\nExec=${program} --from-desktop\n" OR NOT desktop MATCHES "\nIcon=${program}\n")
    message(FATAL_ERROR "${program}.desktop does not start ${program} with its icon")
  endif()
  if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${PREFIX}/share/applications/${program}.desktop"
      OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR out)
      message(FATAL_ERROR "desktop-file-validate ${program}.desktop: ${out}")
    endif()
  endif()
  if(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --explain
      "${PREFIX}/share/metainfo/example.orvanta.${program}.metainfo.xml"
      OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR out MATCHES "(^|\n)[EW]:")
      message(FATAL_ERROR "appstreamcli validate ${program}: ${out}")
    endif()
  endif()
endforeach()
# The pages name the version the programs print.
file(STRINGS "${PREFIX}/share/man/man1/orvanta-render.1" title REGEX "^\\.TH")
if(NOT title MATCHES "\"Orvanta ${VERSION}\"")
  message(FATAL_ERROR "orvanta-render.1 is not the page of ${VERSION}: ${title}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${BUILD_DIR}/install_manifest.txt
          -P ${SOURCE_DIR}/cmake/uninstall.cmake
  OUTPUT_QUIET RESULT_VARIABLE status)
file(GLOB_RECURSE left RELATIVE "${PREFIX}" "${PREFIX}/*")
file(GLOB_RECURSE left_folders LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
list(FILTER left_folders INCLUDE REGEX "(\\.lv2|/orvanta)(/|$)")
if(NOT status EQUAL 0 OR left OR left_folders)
  message(FATAL_ERROR "uninstall (${status}) left: ${left} ${left_folders}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
