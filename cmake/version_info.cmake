# The version resource of a Windows program: what Explorer's Properties show
# (product, description, version, copyright). The version is the project's
# own, so the programs, scancli's --version and the package's name all say
# the same.
#
#   scan_version_info(TARGET FILE_NAME DESCRIPTION)
#
# FILE_NAME is the program's file name ("scan.exe"); DESCRIPTION is what
# Explorer shows as its description. Both are UTF-8.

set(SCAN_PRODUCT_NAME "Scan")
set(SCAN_COMPANY_NAME "Разработчики Scan")
set(SCAN_COPYRIGHT "© 2026 Разработчики Scan")

function(scan_version_info target file_name description)
  set(SCAN_FILE_NAME "${file_name}")
  get_filename_component(SCAN_INTERNAL_NAME "${file_name}" NAME_WE)
  set(SCAN_DESCRIPTION "${description}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
