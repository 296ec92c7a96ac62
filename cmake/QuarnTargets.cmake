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

# Include paths follow the dependency direction. Sources name headers by folder
# ("engine/parameters.h"). A target of folder F sees F through a view in the build
# tree (<build>/include-views/F/F links to the source folder) and the folders below
# F only through the targets it links, each of which brings its own folder's view.
# Nothing links upward (engine, platform and resources at the bottom; presets and
# controls on them; plugin on those; editor on all of these), so an include
# against the direction finds no header and fails to build. Tools, benchmarks
# and tests sit on top and see the whole tree.
set(QV_TOP_FOLDERS tools bench tests)

function(qv_folder_includes target folder)
  get_target_property(type ${target} TYPE)
  set(scope PUBLIC)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  if(folder IN_LIST QV_TOP_FOLDERS)
    target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
    return()
  endif()
  set(view ${CMAKE_BINARY_DIR}/include-views/${folder})
  if(NOT IS_SYMLINK ${view}/${folder})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# The top folder of the CMakeLists.txt being read ("platform" for platform/gui).
function(qv_current_folder out)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" folder "${relative}")
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

function(qv_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  qv_current_folder(folder)
  qv_folder_includes(${name} ${folder})
endfunction()

# What every plug-in module shares: one MODULE library in DIR, named OUTPUT_NAME
# with no prefix, hidden symbols. Windows: self-contained (no runtime DLLs beside
# the system's), exports through DEF_FILE. Elsewhere: only what the version script
# EXPORTS lets out leaves the module.
function(qv_plugin_module name)
  cmake_parse_arguments(M "" "DIR;OUTPUT_NAME;DEF_FILE;EXPORTS" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  qv_current_folder(folder)
  qv_folder_includes(${name} ${folder})
  target_link_libraries(${name} PRIVATE ${M_LIBRARIES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${M_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${M_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    target_sources(${name} PRIVATE ${M_DEF_FILE})
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++ -Wl,--enable-stdcall-fixup
      $<$<NOT:$<CONFIG:Debug>>:-s>)  # the static runtime brings its debug sections along
  else()
    target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${M_EXPORTS})
  endif()
endfunction()

# A VST2 module: QuarnVelmoor.so on Linux, QuarnVelmoor.dll on Windows, in <build>/vst;
# only the two entry symbols leave it.
function(qv_vst_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;DEF_FILE" "SOURCES;LIBRARIES" ${ARGN})
  qv_plugin_module(${name} DIR ${CMAKE_BINARY_DIR}/vst OUTPUT_NAME ${M_OUTPUT_NAME} DEF_FILE ${M_DEF_FILE}
    EXPORTS ${PROJECT_SOURCE_DIR}/plugin/vst2/exports.map SOURCES ${M_SOURCES} LIBRARIES ${M_LIBRARIES})
endfunction()

# A VST3 bundle: <build>/vst3/<OUTPUT_NAME>.vst3/Contents/<architecture>/<OUTPUT_NAME>.so
# on Linux, ...<OUTPUT_NAME>.vst3 (a DLL) on Windows.
function(qv_vst3_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;DEF_FILE;EXPORTS_MAP" "SOURCES;LIBRARIES" ${ARGN})
  if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(arch x86_64-win)
    else()
      set(arch x86-win)
    endif()
  else()
    set(arch x86_64-linux)
  endif()
  qv_plugin_module(${name} DIR ${CMAKE_BINARY_DIR}/vst3/${M_OUTPUT_NAME}.vst3/Contents/${arch}
    OUTPUT_NAME ${M_OUTPUT_NAME} DEF_FILE ${M_DEF_FILE} EXPORTS ${M_EXPORTS_MAP}
    SOURCES ${M_SOURCES} LIBRARIES ${M_LIBRARIES})
  if(WIN32)
    set_target_properties(${name} PROPERTIES SUFFIX ".vst3")
  else()
    set_target_properties(${name} PROPERTIES SUFFIX ".so")
  endif()
endfunction()

# A CLAP module: <DIR>/<OUTPUT_NAME>.clap (DIR defaults to <build>/clap), one file on
# Linux and Windows alike; only the data symbol clap_entry leaves it.
function(qv_clap_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;DIR" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_BINARY_DIR}/clap)
  endif()
  set(exports ${CMAKE_BINARY_DIR}/clap-exports/${M_OUTPUT_NAME})
  file(CONFIGURE OUTPUT ${exports}.map CONTENT "{\n  global: clap_entry;\n  local: *;\n};\n")
  file(CONFIGURE OUTPUT ${exports}.def CONTENT "LIBRARY ${M_OUTPUT_NAME}.clap\nEXPORTS\n  clap_entry DATA\n")
  qv_plugin_module(${name} DIR ${M_DIR} OUTPUT_NAME ${M_OUTPUT_NAME} DEF_FILE ${exports}.def
    EXPORTS ${exports}.map SOURCES ${M_SOURCES} LIBRARIES qv_clap ${M_LIBRARIES})
  set_target_properties(${name} PROPERTIES SUFFIX ".clap")
endfunction()

function(qv_executable name)
  add_executable(${name} ${ARGN})
  target_compile_options(${name} PRIVATE ${QV_COMMON_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(WIN32)
    target_link_options(${name} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# A module of the LV2 bundle (<build>/lv2/QuarnVelmoor.lv2), exporting only what
# the version script EXPORTS lets out.
set(QV_LV2_BUNDLE_DIR ${CMAKE_BINARY_DIR}/lv2/QuarnVelmoor.lv2)
function(qv_lv2_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;EXPORTS" "SOURCES;LIBRARIES" ${ARGN})
  qv_plugin_module(${name} DIR ${QV_LV2_BUNDLE_DIR} OUTPUT_NAME ${M_OUTPUT_NAME} EXPORTS ${M_EXPORTS}
    SOURCES ${M_SOURCES} LIBRARIES ${M_LIBRARIES})
endfunction()

# The panel's window for a module: a child of the host's HWND on Windows (with
# the module's bitmap resources), of the host's X11 window elsewhere (the X
# display is opened only when the panel opens).
function(qv_link_panel_window target)
  target_link_libraries(${target} PRIVATE qv_resources)
  if(WIN32)
    target_link_libraries(${target} PRIVATE qv_gui_win32)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/dll_main.cpp)
    qv_add_bitmap_resources(${target})
  else()
    target_link_libraries(${target} PRIVATE qv_gui_x11)
  endif()
endfunction()
