# Compile settings shared by every target, and one helper per target kind.

# The kernel's arithmetic is written out in a fixed order: no fused multiply-add
# contraction, no x87 excess precision on 32-bit x86.
set(QV_COMMON_OPTIONS -Wall -Wextra -Woverloaded-virtual -ffp-contract=off)
# 32-bit x86 by what the target is, whatever the compiler is called.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^([iI][3-6]86|[xX]86|x86_64|AMD64|amd64)$")
  list(APPEND QV_COMMON_OPTIONS -msse2 -mfpmath=sse -march=pentium4)
  if(WIN32)
    # Windows hosts may call with a 4-byte aligned stack; SSE spills need 16.
    list(APPEND QV_COMMON_OPTIONS -mstackrealign)
  endif()
endif()
if(QV_WERROR)
  list(APPEND QV_COMMON_OPTIONS -Werror)
endif()

function(qv_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A VST2 module: QuarnVelmoor.so on Linux, QuarnVelmoor.dll on Windows, in <build>/vst.
function(qv_vst_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;DEF_FILE" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vst
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/vst
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    # Self-contained: no runtime DLLs beside the system's.
    target_sources(${name} PRIVATE ${M_DEF_FILE})
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup
      $<$<NOT:$<CONFIG:Debug>>:-s>)  # the static runtime brings its debug sections along
  else()
    # Only the two entry symbols leave the module.
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${PROJECT_SOURCE_DIR}/plugin/exports.map)
  endif()
endfunction()

function(qv_executable name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(WIN32)
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
