# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# What `cmake --install` puts under the prefix besides what the parts' own folders install
# (the plug-in files, the LV2 bundles, korvel and lunder with their manual pages and .desktop
# files, the factory sounds' .fxp files): the tools, their manual pages, the icons, the AppStream
# metainfo and the documentation. And the uninstall target.
#
#   bin/                              korvel lunder orvanta-render orvanta-validate
#   lib/lv2/<Name>.lv2/               the LV2 bundles (ORVANTA_LV2_DIR)
#   lib/vst/<Name>.so                 the VST 2.4 plug-ins (ORVANTA_VST_DIR)
#   share/orvanta/<Name>-presets/     the factory sounds as .fxp program files
#   share/man/man1/                   a page for each program
#   share/applications/               <program>.desktop
#   share/icons/hicolor/*/apps/       <program>.svg and .png at the usual sizes
#   share/metainfo/                   example.orvanta.<program>.metainfo.xml
#   share/doc/orvanta/                README.md and docs/
# Included from the top CMakeLists.txt after every part; Linux only.
if(WIN32)
  return()
endif()
include(GNUInstallDirs)

install(TARGETS orvanta-render orvanta-validate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool orvanta-render orvanta-validate)
  configure_file(${PROJECT_SOURCE_DIR}/data/man/${tool}.1 ${CMAKE_BINARY_DIR}/man/${tool}.1
    @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${tool}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(icon_dir ${PROJECT_SOURCE_DIR}/data/icons)
file(GLOB icon_sizes RELATIVE ${icon_dir}/png ${icon_dir}/png/*)
foreach(name IN LISTS ORVANTA_INSTRUMENTS)
  string(TOLOWER "${name}" program)
  install(FILES ${icon_dir}/${program}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS icon_sizes)
    install(FILES ${icon_dir}/png/${size}/${program}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
  endforeach()
  set(metainfo ${CMAKE_BINARY_DIR}/metainfo/example.orvanta.${program}.metainfo.xml)
  configure_file(${PROJECT_SOURCE_DIR}/data/metainfo/${program}.metainfo.xml.in ${metainfo} @ONLY)
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

set(ORVANTA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/orvanta)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${ORVANTA_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${ORVANTA_DOC_DIR})

# Removes what the last `cmake --install` of this build tree put there (it lists every file in
# install_manifest.txt), and the folders of our own that it leaves empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
