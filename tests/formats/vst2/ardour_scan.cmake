# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs ardour's VST2 scanner on PLUGIN (its cache goes to WORK_DIR) and checks what it found.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
get_filename_component(scanner_libs ${SCANNER} DIRECTORY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR} XDG_CACHE_HOME=${WORK_DIR}/cache
          LD_LIBRARY_PATH=${scanner_libs} ${SCANNER} -f -v ${PLUGIN}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
message("${output}${errors}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scanner failed (${status})")
endif()
# ID is the unique ID as a decimal number.
foreach(expected
    "name=\"${NAME}\"" "creator=\"Talmerin\"" "id=\"${ID}\"" "n_inputs=\"2\""
    "n_outputs=\"2\"" "n_midi_inputs=\"1\"" "is_instrument=\"1\"" "category=\"Instrument\""
    "can_process_replace=\"1\"")
  string(FIND "${output}${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the scanner's report lacks ${expected}")
  endif()
endforeach()
