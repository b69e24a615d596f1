# SPDX-FileCopyrightText: 2026 Orvanta
# SPDX-License-Identifier: GPL-3.0-or-later

# The editor tests of the Windows cross build, run under Wine. The offscreen editor of each
# instrument, with the bitmaps as BITMAP resources of the test program; and the editors of the
# built plug-in DLLs in a real Win32 window (under Xvfb), compared with the DLL's own bitmaps.
add_executable(win32_editor_window_tests win32_editor_window_test.cpp editor_pixels.cpp
  scaled_pictures.cpp)
target_link_libraries(win32_editor_window_tests PRIVATE
  orvanta_host orvanta_gui orvanta_test_win32 orvanta_editor_bitmaps GTest::gtest_main)
target_compile_definitions(win32_editor_window_tests PRIVATE
  ORVANTA_KORVEL_SO="$<TARGET_FILE:Korvel>" ORVANTA_LUNDER_SO="$<TARGET_FILE:Lunder>"
  ORVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
add_dependencies(win32_editor_window_tests Korvel Lunder)
# Run only with a display (label window), one at a time since the windows would overlap.
gtest_discover_tests(win32_editor_window_tests DISCOVERY_MODE PRE_TEST PROPERTIES
  LABELS window RUN_SERIAL TRUE ATTACHED_FILES
  "${CMAKE_BINARY_DIR}/artifacts/editor_win32_window_Korvel.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_window_Lunder.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_input_Korvel.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_input_Lunder.png")

function(editor_tests_for name variant)
  set(support orvanta_editor_test_support_${name})
  add_library(${support} STATIC editor_harness.cpp editor_pixels.cpp bitmap_availability.cpp)
  target_link_libraries(${support} PUBLIC orvanta_plugin_${name} GTest::gtest)
  target_compile_definitions(${support} PUBLIC
    ORVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
  orvanta_variant_definitions(${support} ${name})
  add_executable(editor_tests_${name} editor_layout_test.cpp editor_sync_test.cpp)
  target_link_libraries(editor_tests_${name} PRIVATE
    ${support} orvanta_editor_bitmap_resources GTest::gtest_main)
  orvanta_variant_definitions(editor_tests_${name} ${name})
  gtest_discover_tests(editor_tests_${name} DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}.")

  add_executable(editor_stress_tests_${name} editor_stress_test.cpp)
  target_link_libraries(editor_stress_tests_${name} PRIVATE
    ${support} orvanta_editor_bitmap_resources GTest::gtest_main)
  orvanta_variant_definitions(editor_stress_tests_${name} ${name})
  gtest_discover_tests(editor_stress_tests_${name} DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${name}.")
endfunction()
orvanta_instrument_part(editor_tests_for)
