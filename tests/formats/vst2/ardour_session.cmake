# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Ardour 7 without a user interface (ardour7-lua, dummy audio backend): both plug-in files in one
# folder, a session with a Korvel and a Lunder track saved by one process and reopened by
# another. Each track must come back with its own instrument and its own values.
# LUA: ardour7-lua; SCANNER: ardour-vst-scanner; KORVEL, LUNDER: the files; SCRIPTS: the folder
# of the two Lua scripts; WORK_DIR: scratch folder.
file(REMOVE_RECURSE ${WORK_DIR})
set(plugin_dir ${WORK_DIR}/vst)
file(MAKE_DIRECTORY ${plugin_dir} ${WORK_DIR}/config/ardour7)
file(COPY ${KORVEL} ${LUNDER} DESTINATION ${plugin_dir})
# The dummy backend is hidden by default; Ardour looks for VST files in plugin_dir only.
file(WRITE ${WORK_DIR}/config/ardour7/config "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<Ardour>
  <Config>
    <Option name=\"hide-dummy-backend\" value=\"0\"/>
    <Option name=\"plugin-path-lxvst\" value=\"${plugin_dir}\"/>
    <Option name=\"plugin-path-vst\" value=\"${plugin_dir}\"/>
  </Config>
</Ardour>
")
set(environment HOME=${WORK_DIR} XDG_CONFIG_HOME=${WORK_DIR}/config
    XDG_CACHE_HOME=${WORK_DIR}/cache XDG_DATA_HOME=${WORK_DIR}/data)

# Without a user interface Ardour reads only its scan cache, which its scanner writes.
get_filename_component(scanner_libs ${SCANNER} DIRECTORY)
foreach(name Korvel Lunder)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} LD_LIBRARY_PATH=${scanner_libs}
            ${SCANNER} -f ${plugin_dir}/${name}.so
    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the scanner failed on ${name}.so (${status})")
  endif()
endforeach()

function(run_lua script out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${environment} ${LUA} ${SCRIPTS}/${script}
            ${WORK_DIR}/session
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  message("${script}:\n${output}${errors}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ardour7-lua ${script} failed (${status})")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

function(expect output pattern)
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "expected a line matching '${pattern}'")
  endif()
endfunction()

run_lua(ardour_session_save.lua saved)
expect("${saved}" "listed Korvel 1332890486")
expect("${saved}" "listed Lunder 1332890724")
if(saved MATCHES "no plugin")
  message(FATAL_ERROR "an instrument could not be added")
endif()

run_lua(ardour_session_load.lua loaded)
expect("${loaded}" "track 'Korvel track' plugin 'Korvel' p0 0\\.000000 p4 0\\.800000")
expect("${loaded}" "track 'Lunder track' plugin 'Lunder' p0 0\\.300000 p4 0\\.250000")
