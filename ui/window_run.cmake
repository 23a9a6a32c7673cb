# What the window does with each request while it is busy, decided apart
# from any window (window_run.h): built on every platform, so that its
# table test runs natively too. Whichever CMakeLists needs it first includes
# this file; the guard keeps the target defined once.
include_guard(GLOBAL)

add_library(scan_window_run STATIC ${CMAKE_CURRENT_LIST_DIR}/window_run.cpp)
target_include_directories(scan_window_run PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(scan_window_run PUBLIC scan_core PRIVATE scan_warnings)
