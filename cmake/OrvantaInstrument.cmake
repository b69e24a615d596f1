# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# The instruments built from this tree, and the parts of the build made once per instrument.
#
#   orvanta_add_instrument(<name> VARIANT <variant> VENDOR <vendor> PRODUCT <product>
#                          UNIQUE_ID <four characters> URI <lv2 uri> [UI_URI <lv2 ui uri>]
#                          PRESETS <preset file> [VERSION <major.minor.patch>])
#
#     Declares an instrument, the one place that says what it is: <name> is what hosts show and
#     what its plug-in files and targets are called (Korvel gives Korvel.so, Korvel.lv2,
#     orvanta_engine_Korvel, engine_tests_Korvel, ...); <variant> its sound generator, the type
#     declared in engine/variants/<variant in lower case>.h; <vendor> and <product> what the
#     plug-in says it comes from; UNIQUE_ID its VST unique ID as four characters ('OrKv');
#     URI its LV2 plug-in URI (UI_URI its LV2 UI, by default <uri>#ui); PRESETS its factory
#     sounds, a file relative to the top folder; VERSION the project version if not given. Call
#     it in the top CMakeLists.txt, before the add_subdirectory() of any folder that builds
#     something per instrument.
#
#     From the declaration the build writes, for code compiled as the instrument (see
#     orvanta_variant_definitions): orvanta_instrument_info.h (kInstrumentInfo, an
#     InstrumentInfo of instrument/instrument_info.h), orvanta_variant.h (kSynthVariant, the
#     SynthVariant of params/synth_variant.h) and orvanta_engine_variant.h (the type Variant of
#     engine/variants/variant.h). For every target: orvanta_instruments.h, every declared
#     instrument in kDeclaredInstruments.
#
#   orvanta_instrument_part(<function>)
#
#     Calls <function>(<name> <variant>) once for every declared instrument, in the folder that
#     calls orvanta_instrument_part(), so the targets it makes belong to that folder. A folder that
#     builds something per instrument (the variant's libraries, a plug-in format's files, tests,
#     benchmarks) defines such a function next to what it builds and registers it here:
#
#       function(engine_tests_for name variant)
#         add_executable(engine_tests_${name} ...)
#         orvanta_variant_definitions(engine_tests_${name} ${name})
#       endfunction()
#       orvanta_instrument_part(engine_tests_for)
#
#     A new instrument is then one orvanta_add_instrument() call; a new plug-in format or
#     program is one add_subdirectory() whose CMakeLists.txt registers its own part.
#
#   orvanta_variant_definitions(<target> <name>)
#
#     Compiles the sources of <target> as instrument <name> (the include folder of the headers
#     written from its declaration). PRIVATE: every target whose own sources depend on the
#     instrument asks for it, and code that does not vary is compiled once for all instruments.
#
#   orvanta_instrument_property(<variable> <name> <key>)
#
#     Sets <variable> to <key> of instrument <name>'s declaration: VARIANT, VENDOR, PRODUCT,
#     UNIQUE_ID, URI, UI_URI, PRESETS (an absolute path) or VERSION.
#
# ORVANTA_INSTRUMENTS lists the declared instruments by name, in the order of declaration.

set(orvanta_instrument_keys VARIANT VENDOR PRODUCT UNIQUE_ID URI UI_URI PRESETS VERSION)

function(orvanta_add_instrument name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "${orvanta_instrument_keys}" "")
  set(usage "usage: orvanta_add_instrument(<name> VARIANT <variant> VENDOR <vendor> PRODUCT \
<product> UNIQUE_ID <four characters> URI <uri> [UI_URI <uri>] PRESETS <file> [VERSION <version>])")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "instrument ${name}: ${usage}")
  endif()
  foreach(key VARIANT VENDOR PRODUCT UNIQUE_ID URI PRESETS)
    if(NOT arg_${key})
      message(FATAL_ERROR "instrument ${name}: no ${key}; ${usage}")
    endif()
  endforeach()
  if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "instrument ${name}: a name is letters and digits, starting with a letter")
  endif()
  string(TOLOWER "${arg_VARIANT}" variant_file)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/engine/variants/${variant_file}.h)
    message(FATAL_ERROR
      "instrument ${name}: no variant ${arg_VARIANT} (engine/variants/${variant_file}.h)")
  endif()
  if(NOT arg_UNIQUE_ID MATCHES "^[ -~][ -~][ -~][ -~]$")
    message(FATAL_ERROR "instrument ${name}: UNIQUE_ID is four printable characters")
  endif()
  foreach(key VENDOR PRODUCT URI UI_URI)
    if(arg_${key} MATCHES "[\"\\]")
      message(FATAL_ERROR "instrument ${name}: ${key} holds a quote or backslash")
    endif()
  endforeach()
  if(NOT arg_UI_URI)
    set(arg_UI_URI "${arg_URI}#ui")
  endif()
  if(NOT arg_VERSION)
    set(arg_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT IS_ABSOLUTE "${arg_PRESETS}")
    set(arg_PRESETS ${PROJECT_SOURCE_DIR}/${arg_PRESETS})
  endif()
  if(NOT EXISTS ${arg_PRESETS})
    message(FATAL_ERROR "instrument ${name}: no preset file ${arg_PRESETS}")
  endif()
  get_property(parts_made GLOBAL PROPERTY ORVANTA_INSTRUMENT_PARTS_MADE)
  if(parts_made)
    message(FATAL_ERROR "instrument ${name}: declared after a part was built for the others")
  endif()
  if(name IN_LIST ORVANTA_INSTRUMENTS)
    message(FATAL_ERROR "instrument ${name} declared twice")
  endif()
  foreach(other IN LISTS ORVANTA_INSTRUMENTS)
    foreach(key UNIQUE_ID URI)
      get_property(taken GLOBAL PROPERTY ORVANTA_INSTRUMENT_${other}_${key})
      if(taken STREQUAL arg_${key})
        message(FATAL_ERROR "instrument ${name}: ${key} ${taken} is ${other}'s already")
      endif()
    endforeach()
  endforeach()
  foreach(key IN LISTS orvanta_instrument_keys)
    set_property(GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_${key} "${arg_${key}}")
  endforeach()
  set(ORVANTA_INSTRUMENTS ${ORVANTA_INSTRUMENTS} ${name} PARENT_SCOPE)
endfunction()

function(orvanta_instrument_property variable name key)
  get_property(value GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_${key})
  if(NOT value)
    message(FATAL_ERROR "orvanta_instrument_property: no ${key} of instrument ${name}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# The InstrumentInfo initializer of instrument <name>, into <variable>.
function(orvanta_instrument_record variable name)
  foreach(key IN LISTS orvanta_instrument_keys)
    get_property(${key} GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_${key})
  endforeach()
  string(REPLACE "." ";" version "${VERSION}")
  list(GET version 0 major)
  list(GET version 1 minor)
  list(GET version 2 patch)
  string(HEX "${UNIQUE_ID}" id)
  file(RELATIVE_PATH presets ${PROJECT_SOURCE_DIR} ${PRESETS})
  set(${variable} "{\"${name}\", \"${VENDOR}\", \"${PRODUCT}\", ${major}, ${minor}, ${patch}, \
0x${id}, \"${URI}\", \"${UI_URI}\", \"${presets}\"}" PARENT_SCOPE)
endfunction()

# Writes the headers of every instrument's declaration (once all are declared).
function(orvanta_write_instrument_headers)
  set(notice "// Written by the build from the instruments' declarations; do not edit.\n#pragma once\n")
  set(variants "")
  set(records "")
  foreach(name IN LISTS ORVANTA_INSTRUMENTS)
    get_property(variant GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_VARIANT)
    list(APPEND variants ${variant})
    orvanta_instrument_record(record ${name})
    string(APPEND records "    ${record},\n")
  endforeach()
  list(REMOVE_DUPLICATES variants)
  list(JOIN variants ", " variant_list)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/include/orvanta_instruments.h CONTENT
    "${notice}\n#include \"instrument/instrument_info.h\"\n\nnamespace orvanta {\n\n\
inline constexpr InstrumentInfo kDeclaredInstruments[] = {\n${records}};\n\n}  // namespace orvanta\n")
  foreach(name IN LISTS ORVANTA_INSTRUMENTS)
    set(dir ${CMAKE_BINARY_DIR}/instruments/${name})
    get_property(variant GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_VARIANT)
    string(TOLOWER "${variant}" variant_file)
    orvanta_instrument_record(record ${name})
    file(CONFIGURE OUTPUT ${dir}/orvanta_instrument_info.h CONTENT
      "${notice}\n#include \"instrument/instrument_info.h\"\n\nnamespace orvanta {\n\n\
inline constexpr InstrumentInfo kInstrumentInfo = ${record};\n\n}  // namespace orvanta\n")
    file(CONFIGURE OUTPUT ${dir}/orvanta_variant.h CONTENT
      "${notice}\nnamespace orvanta {\n\n// The variants of the declared instruments.\n\
enum class SynthVariant { ${variant_list} };\n\
inline constexpr SynthVariant kSynthVariant = SynthVariant::${variant};\n\n}  // namespace orvanta\n")
    # No include guard, as engine/variants/variant.h.
    file(CONFIGURE OUTPUT ${dir}/orvanta_engine_variant.h CONTENT
      "// Written by the build from the instruments' declarations; do not edit.\n\n#include \"engine/variants/${variant_file}.h\"\n\nnamespace orvanta {\n\n\
using Variant = ${variant};\n\n}  // namespace orvanta\n")
  endforeach()
endfunction()

function(orvanta_instrument_part part)
  if(NOT COMMAND ${part})
    message(FATAL_ERROR "orvanta_instrument_part: no function ${part}")
  endif()
  get_property(parts_made GLOBAL PROPERTY ORVANTA_INSTRUMENT_PARTS_MADE)
  if(NOT parts_made)
    orvanta_write_instrument_headers()
    set_property(GLOBAL PROPERTY ORVANTA_INSTRUMENT_PARTS_MADE TRUE)
  endif()
  foreach(name IN LISTS ORVANTA_INSTRUMENTS)
    get_property(variant GLOBAL PROPERTY ORVANTA_INSTRUMENT_${name}_VARIANT)
    cmake_language(CALL ${part} ${name} ${variant})
  endforeach()
endfunction()

function(orvanta_variant_definitions target name)
  if(NOT name IN_LIST ORVANTA_INSTRUMENTS)
    message(FATAL_ERROR "orvanta_variant_definitions: no instrument ${name}")
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/instruments/${name})
endfunction()
