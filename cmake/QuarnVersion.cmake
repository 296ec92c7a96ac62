# The one version of the build (project(VERSION) in the top CMakeLists.txt) and the
# identity every shipped Windows binary carries in its version resource. The
# packaging scripts read the same values from the top CMakeLists.txt.

set(QV_COMPANY "Quarnsound")
set(QV_PRODUCT "Quarn Velmoor")
set(QV_COPYRIGHT "Copyright (C) 2026 Quarnsound")

# FILEVERSION wants four 16-bit numbers: 1.1.2 -> 1,1,2,0.
set(QV_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
if(NOT PROJECT_VERSION_PATCH)
  set(QV_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
endif()

# Gives a Windows binary its VERSIONINFO resource; DESCRIPTION becomes its
# FileDescription. Elsewhere it does nothing.
function(qv_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(QV_VERSION_DESCRIPTION "${description} (64-bit)")
  else()
    set(QV_VERSION_DESCRIPTION "${description} (32-bit)")
  endif()
  set(QV_VERSION_TARGET ${target})
  get_target_property(QV_VERSION_INTERNAL ${target} OUTPUT_NAME)
  if(NOT QV_VERSION_INTERNAL)
    set(QV_VERSION_INTERNAL ${target})
  endif()
  set(template ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc.in)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${template} @ONLY)
  # The file name only generation knows ($<TARGET_FILE_NAME>).
  file(GENERATE OUTPUT ${script} INPUT ${template})
  target_sources(${target} PRIVATE ${script})
endfunction()
