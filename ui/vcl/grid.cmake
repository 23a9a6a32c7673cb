# The report grid's window-free model and geometry, and its painter, as one
# static library; the control itself (string_grid.cpp) is one of the layer's.
# Whichever CMakeLists needs it first includes this file; the guard keeps the
# target defined once.
include_guard(GLOBAL)

add_library(scan_grid STATIC
  ${CMAKE_CURRENT_LIST_DIR}/grid_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_viewport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_painter.cpp
)
target_include_directories(scan_grid PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(scan_grid PRIVATE scan_warnings PUBLIC user32 gdi32)
