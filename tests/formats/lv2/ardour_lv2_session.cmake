# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Ardour 7 without a user interface (ardour7-lua, dummy audio backend) loads an LV2 bundle by
# its URI, plays a note through it on a MIDI track and exports the result, which must sound at
# the note's pitch from the note's onset on.
# LUA: ardour7-lua; LV2_DIR: the folder of the built bundles; URI, NAME: the plug-in; SCRIPTS:
# this folder; CHECK: export_pitch_check; WORK_DIR: scratch folder.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/config/ardour7/scripts ${WORK_DIR}/config/ardour7/export)
file(COPY_FILE ${SCRIPTS}/ardour_test_notes.lua ${WORK_DIR}/config/ardour7/scripts/orvanta_test_notes.lua)
file(COPY_FILE ${SCRIPTS}/ardour_float_wav.preset ${WORK_DIR}/config/ardour7/export/orvanta_float_wav.preset)
file(WRITE ${WORK_DIR}/config/ardour7/config "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<Ardour>
  <Config>
    <Option name=\"hide-dummy-backend\" value=\"0\"/>
  </Config>
</Ardour>
")
# Ardour 7.3 without a user interface ends in a crash now and then (one run in three here),
# in its export graph or its session teardown, with Debian's Kars as with ours; a run
# that ends so is tried again, a few times.
foreach(attempt RANGE 1 8)
  file(REMOVE_RECURSE ${WORK_DIR}/session)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR} XDG_CONFIG_HOME=${WORK_DIR}/config
            XDG_CACHE_HOME=${WORK_DIR}/cache XDG_DATA_HOME=${WORK_DIR}/data LV2_PATH=${LV2_DIR}
            ${LUA} ${SCRIPTS}/ardour_lv2_export.lua ${WORK_DIR}/session ${URI} ${NAME}
      OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 30)
  message("attempt ${attempt} (status ${status}):\n${output}${errors}")
  if(status EQUAL 0)
    break()
  endif()
endforeach()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ardour7-lua failed (${status}) in every attempt")
endif()
foreach(pattern "listed ${NAME} ${URI}" "track plugin '${NAME}'" "exported")
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "expected a line matching '${pattern}'")
  endif()
endforeach()
file(GLOB exported ${WORK_DIR}/session/${NAME}*.wav ${WORK_DIR}/session/${NAME}*.flac)
if(NOT exported)
  message(FATAL_ERROR "no exported file in ${WORK_DIR}/session")
endif()
list(GET exported 0 file)
execute_process(COMMAND ${CHECK} ${file} 0.25 440 RESULT_VARIABLE status OUTPUT_VARIABLE measured)
message("${file}: ${measured}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the export does not sound at 440 Hz from 0.25 s on")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
