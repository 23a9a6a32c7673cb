# A program of window tests. They share one desktop, the current folder and
# the message boxes' owner, so they run one at a time.
function(add_window_test_program name)
  add_executable(${name} ${ARGN} window_tests.rc)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/ui/res)
  target_link_libraries(${name} PRIVATE scan_test_support scan_ui scan_warnings gtest_main psapi)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "window/"
    PROPERTIES RUN_SERIAL TRUE)
endfunction()

# Another process that holds a file without sharing it, started by the tests.
add_executable(file_holder file_holder.cpp)
target_link_options(file_holder PRIVATE -municode)

# The main window's tests: start-up, layout, choosing files and the scan run,
# driven in the test process.
add_window_test_program(window_tests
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
  busy_window_test.cpp
  handled_wait.cpp
  stuck_file_test.cpp
  stuck_share_test.cpp
  stuck_user.cpp
  idle_answer.cpp
)
add_dependencies(window_tests file_holder)
# The share that stops answering, a FUSE file system the test mounts.
target_compile_definitions(window_tests PRIVATE
  SCAN_STUCK_SHARE=L"${CMAKE_CURRENT_SOURCE_DIR}/stuck_share.py")

# scan.exe lands beside the test programs; this test copies it into a folder
# of its own and drives it from outside.
add_window_test_program(scan_exe_tests scan_exe_test.cpp window_fixture.cpp)
add_dependencies(scan_exe_tests scan)

# A seeded random user against the real window (ctest -R Monkey);
# SCAN_MONKEY_SEED replays a seed, SCAN_MONKEY_ACTIONS sets the length.
add_window_test_program(monkey_tests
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
)
add_dependencies(monkey_tests file_holder)

# Every ending of a scan through both programs: the window and scancli, run
# in-process on the same list.
add_window_test_program(both_fronts_tests both_fronts_test.cpp window_fixture.cpp held_file.cpp)
target_link_libraries(both_fronts_tests PRIVATE scan_cli)
add_dependencies(both_fronts_tests file_holder)
