# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# Copies the tree at SOURCE into WORK_DIR, adds a third instrument there, Mervin, made of the
# subtractive variant under another name, vendor, ID, URI and sounds, configures the copy with
# GENERATOR and checks what the build wrote from the declaration. What the instrument takes is
# what this script adds to the copy, and nothing else: the one declaration in the top
# CMakeLists.txt and the files in `added`.
set(tree ${WORK_DIR}/tree)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${tree})
file(GLOB children LIST_DIRECTORIES true RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(child IN LISTS children)
  # Build folders (the one this test runs in among them) and the repository stay behind.
  if(child MATCHES "^(build.*|\\.git|demo)$" OR EXISTS ${SOURCE}/${child}/CMakeCache.txt)
    continue()
  endif()
  file(COPY ${SOURCE}/${child} DESTINATION ${tree})
endforeach()

function(fail what)
  message(FATAL_ERROR "third instrument: ${what}")
endfunction()

# Its files: the factory sounds, the program's manual page, the AppStream record and the icons,
# each made from Korvel's with the name changed.
set(added presets/mervin.ini formats/jack/man/mervin.1 data/metainfo/mervin.metainfo.xml.in
  data/icons/mervin.svg)
file(GLOB png_sizes RELATIVE ${tree}/data/icons/png ${tree}/data/icons/png/*)
foreach(size IN LISTS png_sizes)
  list(APPEND added data/icons/png/${size}/mervin.png)
endforeach()
foreach(file IN LISTS added)
  string(REPLACE mervin korvel from ${file})
  if(NOT EXISTS ${tree}/${from})
    fail("no ${from} to make ${file} of")
  endif()
  if(file MATCHES "\\.png$")
    file(COPY_FILE ${tree}/${from} ${tree}/${file})
  else()
    file(READ ${tree}/${from} text)
    string(REPLACE Korvel Mervin text "${text}")
    string(REPLACE korvel mervin text "${text}")
    string(REPLACE KORVEL MERVIN text "${text}")
    file(WRITE ${tree}/${file} "${text}")
  endif()
endforeach()

# The one declaration, after the others.
file(READ ${tree}/CMakeLists.txt top)
set(last "PRESETS presets/lunder.ini)\n")
string(FIND "${top}" "${last}" at)
if(at LESS 0)
  fail("the top CMakeLists.txt no longer declares Lunder as this test expects")
endif()
string(REPLACE "${last}" "${last}orvanta_add_instrument(Mervin VARIANT Subtractive VENDOR Testwerk \
PRODUCT Probe UNIQUE_ID OrMv URI https://test.example/mervin PRESETS presets/mervin.ini)\n"
  top "${top}")
file(WRITE ${tree}/CMakeLists.txt "${top}")

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  fail("configure failed:\n${output}")
endif()

function(expect_text file text)
  set(path ${WORK_DIR}/build/${file})
  if(NOT EXISTS ${path})
    fail("${file} was not written")
  endif()
  file(READ ${path} content)
  string(FIND "${content}" "${text}" at)
  if(at LESS 0)
    fail("${file} lacks '${text}':\n${content}")
  endif()
endfunction()

string(REPLACE "." ", " version "${VERSION}")
# 'OrMv' read as a big-endian number.
set(record "{\"Mervin\", \"Testwerk\", \"Probe\", ${version}, 0x4f724d76, \
\"https://test.example/mervin\", \"https://test.example/mervin#ui\", \"presets/mervin.ini\"}")
expect_text(instruments/Mervin/orvanta_instrument_info.h "kInstrumentInfo = ${record};")
expect_text(instruments/Mervin/orvanta_variant.h "kSynthVariant = SynthVariant::Subtractive;")
expect_text(instruments/Mervin/orvanta_engine_variant.h "using Variant = Subtractive;")
expect_text(include/orvanta_instruments.h "    ${record},\n};")
expect_text(include/orvanta_instruments.h "{\"Korvel\"")
expect_text(include/orvanta_instruments.h "{\"Lunder\"")
# The other two keep their variants.
expect_text(instruments/Lunder/orvanta_variant.h "kSynthVariant = SynthVariant::Additive;")
expect_text(formats/jack/mervin.desktop "mervin")

# Every per-instrument part of the tree made its targets for Mervin too.
foreach(target formats/vst2/CMakeFiles/Mervin.dir formats/lv2/CMakeFiles/Mervin_lv2.dir
    formats/lv2/CMakeFiles/Mervin_lv2_ui.dir formats/jack/CMakeFiles/mervin.dir
    engine/CMakeFiles/orvanta_engine_Mervin.dir instrument/CMakeFiles/orvanta_instrument_Mervin.dir)
  if(NOT IS_DIRECTORY ${WORK_DIR}/build/${target})
    fail("no target ${target}")
  endif()
endforeach()
list(LENGTH added count)
message(STATUS "a third instrument: one declaration and ${count} files (${added})")
file(REMOVE_RECURSE ${WORK_DIR})
