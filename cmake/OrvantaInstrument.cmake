# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# The instruments built from this tree, and the parts of the build made once per instrument.
#
#   orvanta_add_instrument(<name> VARIANT <variant>)
#
#     Declares an instrument: <name> is what its plug-in files and targets are called (Korvel
#     gives Korvel.so, orvanta_engine_Korvel, engine_tests_Korvel, ...), <variant> its sound
#     generator, one of ORVANTA_KNOWN_VARIANTS. Call it in the top CMakeLists.txt, before the
#     add_subdirectory() of any folder that builds something per instrument.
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
#     Compiles the sources of <target> as instrument <name> (the definition that selects the
#     variant in params/synth_variant.h). PRIVATE: every target whose own sources depend on the
#     variant asks for it, and code that does not vary is compiled once for all instruments.
#
# ORVANTA_INSTRUMENTS lists the declared instruments by name, in the order of declaration.

set(ORVANTA_KNOWN_VARIANTS Subtractive Additive)

function(orvanta_add_instrument name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "VARIANT" "")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_VARIANT)
    message(FATAL_ERROR "usage: orvanta_add_instrument(<name> VARIANT <variant>)")
  endif()
  if(NOT arg_VARIANT IN_LIST ORVANTA_KNOWN_VARIANTS)
    message(FATAL_ERROR
      "instrument ${name}: unknown variant ${arg_VARIANT} (known: ${ORVANTA_KNOWN_VARIANTS})")
  endif()
  get_property(parts_made GLOBAL PROPERTY ORVANTA_INSTRUMENT_PARTS_MADE)
  if(parts_made)
    message(FATAL_ERROR "instrument ${name}: declared after a part was built for the others")
  endif()
  if(name IN_LIST ORVANTA_INSTRUMENTS)
    message(FATAL_ERROR "instrument ${name} declared twice")
  endif()
  set_property(GLOBAL PROPERTY ORVANTA_VARIANT_OF_${name} ${arg_VARIANT})
  set(ORVANTA_INSTRUMENTS ${ORVANTA_INSTRUMENTS} ${name} PARENT_SCOPE)
endfunction()

function(orvanta_instrument_part part)
  if(NOT COMMAND ${part})
    message(FATAL_ERROR "orvanta_instrument_part: no function ${part}")
  endif()
  set_property(GLOBAL PROPERTY ORVANTA_INSTRUMENT_PARTS_MADE TRUE)
  foreach(name IN LISTS ORVANTA_INSTRUMENTS)
    get_property(variant GLOBAL PROPERTY ORVANTA_VARIANT_OF_${name})
    cmake_language(CALL ${part} ${name} ${variant})
  endforeach()
endfunction()

function(orvanta_variant_definitions target name)
  get_property(variant GLOBAL PROPERTY ORVANTA_VARIANT_OF_${name})
  if(NOT variant)
    message(FATAL_ERROR "orvanta_variant_definitions: no instrument ${name}")
  endif()
  string(TOUPPER "${variant}" upper)
  target_compile_definitions(${target} PRIVATE ORVANTA_VARIANT_${upper}=1)
endfunction()
