# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the bitmap generator into WORK_DIR and compares each file with the one in SOURCE_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()
foreach(id 129 130 131 132)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                  "${WORK_DIR}/bitmap${id}.bmp" "${SOURCE_DIR}/bitmap${id}.bmp"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "bitmap${id}.bmp differs from the generator's output")
  endif()
endforeach()
