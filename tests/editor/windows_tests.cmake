# The editor tests of the Windows cross build, run under Wine. The offscreen editor of each
# instrument, with the bitmaps as BITMAP resources of the test program; and the editors of the
# built plug-in DLLs in a real Win32 window (under Xvfb), compared with the DLL's own bitmaps.
set(ORVANTA_BITMAP_DIR ${PROJECT_SOURCE_DIR}/editor/bitmaps)
configure_file(${ORVANTA_BITMAP_DIR}/editor_bitmaps.rc.in
  ${CMAKE_CURRENT_BINARY_DIR}/editor_bitmaps.rc @ONLY)
add_executable(win32_editor_window_tests win32_editor_window_tests.cpp win32_host_window.cpp
  editor_pixels.cpp)
target_link_libraries(win32_editor_window_tests PRIVATE
  orvanta_host orvanta_gui orvanta_editor_bitmaps GTest::gtest_main)
target_compile_definitions(win32_editor_window_tests PRIVATE
  ORVANTA_KORVEL_PATH="$<TARGET_FILE:Korvel>" ORVANTA_LUNDER_PATH="$<TARGET_FILE:Lunder>"
  ORVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
add_dependencies(win32_editor_window_tests Korvel Lunder)
# Run only with a display (label window), one at a time since the windows would overlap.
gtest_discover_tests(win32_editor_window_tests DISCOVERY_MODE PRE_TEST PROPERTIES
  LABELS window RUN_SERIAL TRUE ATTACHED_FILES
  "${CMAKE_BINARY_DIR}/artifacts/editor_win32_window_Korvel.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_window_Lunder.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_input_Korvel.png;${CMAKE_BINARY_DIR}/artifacts/editor_win32_input_Lunder.png")

foreach(variant IN LISTS ORVANTA_VARIANTS)
  set(support orvanta_editor_test_support_${variant})
  add_library(${support} STATIC editor_harness.cpp editor_pixels.cpp bitmap_availability.cpp)
  target_link_libraries(${support} PUBLIC orvanta_plugin_${variant} GTest::gtest)
  target_compile_definitions(${support} PUBLIC
    ORVANTA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
  add_executable(editor_tests_${variant}
    editor_layout_tests.cpp editor_sync_tests.cpp ${CMAKE_CURRENT_BINARY_DIR}/editor_bitmaps.rc)
  target_link_libraries(editor_tests_${variant} PRIVATE ${support} GTest::gtest_main)
  gtest_discover_tests(editor_tests_${variant} DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${variant}.")

  add_executable(editor_stress_tests_${variant} editor_stress_tests.cpp
    ${CMAKE_CURRENT_BINARY_DIR}/editor_bitmaps.rc)
  target_link_libraries(editor_stress_tests_${variant} PRIVATE ${support} GTest::gtest_main)
  gtest_discover_tests(editor_stress_tests_${variant} DISCOVERY_MODE PRE_TEST
    TEST_PREFIX "${variant}.")
endforeach()
