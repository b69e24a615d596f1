# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Each program answers --version with its name, the project version and the licence, and exits
# 0; an unknown option is bad usage, status 2, with one line on standard error.
#   cmake -DPROGRAMS=path;path -DVERSION=1.2.0 -P check_programs.cmake
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name "${program}" NAME_WE)
  execute_process(COMMAND "${program}" --version OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE status TIMEOUT 30)
  if(NOT status EQUAL 0 OR NOT out MATCHES "^${name} ${VERSION}\n" OR err
     OR NOT out MATCHES "License GPL-3.0-or-later")
    message(FATAL_ERROR "${name} --version (${status}): ${out}${err}")
  endif()
  # No display: korvel and lunder would also show the failure in a window, as nobody reads
  # their standard error here.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY "${program}" --no-such-option
    OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE status TIMEOUT 30)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines line_count)
  if(NOT status EQUAL 2 OR out OR NOT line_count EQUAL 1 OR NOT err MATCHES "^${name}: ")
    message(FATAL_ERROR "${name} --no-such-option gave ${status}: ${out}${err}")
  endif()
endforeach()
