# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails unless the Windows plug-in DLL PLUGIN exports exactly VSTPluginMain and main and imports
# only from DLLs that every Windows system has (no compiler runtime DLLs beside it).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -p ${PLUGIN} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PLUGIN}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
string(REGEX MATCHALL "[^\n]+" lines "${CMAKE_MATCH_1}")
set(exports "")
foreach(line IN LISTS lines)
  if(line MATCHES "\\[[ 0-9]+\\][ \t]+([A-Za-z_][A-Za-z0-9_@]*)")
    list(APPEND exports ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT exports)
if(NOT exports STREQUAL "VSTPluginMain;main")
  message(FATAL_ERROR "${PLUGIN} exports: ${exports}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(system_dlls kernel32.dll msvcrt.dll user32.dll gdi32.dll msimg32.dll ole32.dll
  advapi32.dll shell32.dll)
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
    message(FATAL_ERROR "${PLUGIN} needs ${dll}, which a Windows system does not have")
  endif()
endforeach()
message(STATUS "exports: ${exports}; imports: ${imports}")
