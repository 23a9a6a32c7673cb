# The main window's tests: start-up, layout, choosing files and the scan run,
# driven in the test process; and one test that starts scan.exe itself.
add_executable(window_tests
  window_fixture.cpp
  startup_test.cpp
  layout_test.cpp
  choose_files_test.cpp
  scan_run_test.cpp
  window_load_test.cpp
  list_files_test.cpp
  folder_glyph_test.cpp
  window_truth_test.cpp
  stop_then_choose_test.cpp
  held_file.cpp
  same_file_twice_test.cpp
  gui_holdings.cpp
  window_tests.rc
)
target_include_directories(window_tests PRIVATE ${PROJECT_SOURCE_DIR}/ui/res)
target_link_libraries(window_tests PRIVATE scan_test_support scan_ui scan_warnings gtest_main psapi)
# Another process that holds a file without sharing it, started by the tests.
add_executable(file_holder file_holder.cpp)
target_link_options(file_holder PRIVATE -municode)
add_dependencies(window_tests file_holder)
# They share one desktop, the current folder and the message boxes' owner.
gtest_discover_tests(window_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "window/"
  PROPERTIES RUN_SERIAL TRUE)

# scan.exe lands beside the test programs; this test copies it into a folder
# of its own and drives it from outside.
add_executable(scan_exe_tests scan_exe_test.cpp window_fixture.cpp window_tests.rc)
target_include_directories(scan_exe_tests PRIVATE ${PROJECT_SOURCE_DIR}/ui/res)
target_link_libraries(scan_exe_tests PRIVATE scan_test_support scan_ui scan_warnings gtest_main)
add_dependencies(scan_exe_tests scan)
gtest_discover_tests(scan_exe_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "window/"
  PROPERTIES RUN_SERIAL TRUE)

# A seeded random user against the real window (ctest -R Monkey);
# SCAN_MONKEY_SEED replays a seed, SCAN_MONKEY_ACTIONS sets the length.
add_executable(monkey_tests
  monkey_test.cpp
  monkey_run.cpp
  monkey_actions.cpp
  monkey_checks.cpp
  monkey_script.cpp
  monkey_tree.cpp
  scan_reference.cpp
  answer_watch.cpp
  gui_holdings.cpp
  window_fixture.cpp
  held_file.cpp
  window_tests.rc
)
target_include_directories(monkey_tests PRIVATE ${PROJECT_SOURCE_DIR}/ui/res)
target_link_libraries(monkey_tests PRIVATE scan_test_support scan_ui scan_warnings gtest_main psapi)
add_dependencies(monkey_tests file_holder)
gtest_discover_tests(monkey_tests DISCOVERY_MODE PRE_TEST TEST_PREFIX "window/"
  PROPERTIES RUN_SERIAL TRUE)
