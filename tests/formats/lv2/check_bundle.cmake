# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Debian's own tools on a built bundle: lv2_validate finds no error (presets included), and
# lv2info shows every port, each control with its name, range and default, and the presets.
# VALIDATE: lv2_validate; LV2INFO: lv2info; BUNDLE: the bundle folder; URI: its plug-in;
# NAMES: the parameter names, in port order.
file(GLOB ttl_files ${BUNDLE}/*.ttl ${BUNDLE}/presets/*.ttl)
execute_process(COMMAND ${VALIDATE} ${ttl_files}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 120)
string(REGEX MATCHALL "[^\n]*(error|warning|Error|Warning)[^\n]*" problems "${out}${err}")
list(FILTER problems EXCLUDE REGEX "^Found 0 errors")
if(NOT status EQUAL 0 OR NOT "${out}${err}" MATCHES "Found 0 errors" OR problems)
  message(FATAL_ERROR "lv2_validate (${status}):\n${out}${err}")
endif()

get_filename_component(lv2_path ${BUNDLE} DIRECTORY)
# The LV2 core bundles installed under /usr/lib/lv2 as well, so lv2info knows the plug-in classes.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LV2_PATH=${lv2_path}:/usr/lib/lv2 ${LV2INFO} ${URI}
  OUTPUT_VARIABLE info ERROR_VARIABLE err RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lv2info (${status}): ${err}")
endif()
if(NOT info MATCHES "Presets: *\n\t[ \t]*[A-Z][^\n]+\n")
  message(FATAL_ERROR "lv2info lists no presets:\n${info}")
endif()
if(NOT info MATCHES "Class: +Instrument Plugin\n")
  message(FATAL_ERROR "lv2info shows another class than Instrument Plugin:\n${info}")
endif()
# One block of text per port.
string(REPLACE ";" "," text "${info}")
string(REGEX REPLACE "\n\tPort ([0-9]+):" ";PORT\\1:" ports "${text}")
list(FILTER ports INCLUDE REGEX "^PORT")
set(index 0)
foreach(name IN LISTS NAMES)
  list(GET ports ${index} block)
  foreach(pattern "^PORT${index}:" "Name: +${name}\n" "Minimum: +-?[0-9.]+\n" "Maximum: +-?[0-9.]+\n"
          "Default: +-?[0-9.]+\n" "ControlPort")
    if(NOT block MATCHES "${pattern}")
      message(FATAL_ERROR "lv2info, port ${index}: no '${pattern}' in\n${block}")
    endif()
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()
foreach(port "15:.*AtomPort" "16:.*AudioPort" "17:.*AudioPort")
  if(NOT info MATCHES "Port ${port}")
    message(FATAL_ERROR "lv2info shows no port ${port}:\n${info}")
  endif()
endforeach()
