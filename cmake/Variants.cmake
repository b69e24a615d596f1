# Helpers for code that is compiled once per instrument variant.
#
# orvanta_variant_definitions(TARGET VARIANT_NAME) gives TARGET the compile
# definition that selects the variant's sound generator and parameter table.
function(orvanta_variant_definitions target name)
  set(kind ${ORVANTA_VARIANT_${name}})
  if(kind STREQUAL "Subtractive")
    target_compile_definitions(${target} PUBLIC ORVANTA_VARIANT_SUBTRACTIVE=1)
  elseif(kind STREQUAL "Additive")
    target_compile_definitions(${target} PUBLIC ORVANTA_VARIANT_ADDITIVE=1)
  else()
    message(FATAL_ERROR "unknown variant ${name}")
  endif()
endfunction()
