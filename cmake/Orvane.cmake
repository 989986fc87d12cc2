# Helpers shared by every folder's CMakeLists.
#
# orvane_core_library(name sources...)  a library that may link Qt Core at most;
#                                       the check at the end of configuration
#                                       fails the build if it reaches Qt Gui or Widgets.
# orvane_ui_library(name sources...)    a library that may use Qt Widgets; it
#                                       reuses the Qt headers orvane_ui_pch()
#                                       precompiled.

set_property(GLOBAL PROPERTY ORVANE_CORE_TARGETS "")

function(orvane_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core)
  set_property(GLOBAL APPEND PROPERTY ORVANE_CORE_TARGETS ${name})
endfunction()

function(orvane_ui_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_precompile_headers(${name} REUSE_FROM orvane_ui_pch)
endfunction()

# orvane_sanitizer_defaults(target)    in a sanitizer build, gives the program
#                                       LeakSanitizer's suppressions of
#                                       cmake/lsan.supp (compiled in).
function(orvane_sanitizer_defaults target)
  if(NOT ORVANE_SANITIZE)
    return()
  endif()
  if(NOT TARGET orvane_lsan_defaults)
    set(supp ${PROJECT_SOURCE_DIR}/cmake/lsan.supp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${supp})
    file(READ ${supp} ORVANE_LSAN_SUPPRESSIONS)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/lsan_defaults.cpp.in ${PROJECT_BINARY_DIR}/lsan_defaults.cpp @ONLY)
    add_library(orvane_lsan_defaults OBJECT ${PROJECT_BINARY_DIR}/lsan_defaults.cpp)
  endif()
  target_link_libraries(${target} PRIVATE orvane_lsan_defaults)
endfunction()

# orvane_pch(name headers... [LIBS libs...])  a target that only precompiles
# `headers` (with the compile options `libs` bring), for other targets to
# reuse with target_precompile_headers(REUSE_FROM name): one compile of the
# headers for all of them. With ccache, set CCACHE_SLOPPINESS to
# pch_defines,time_macros (scripts/deps.sh, orvane_ccache_env) or every
# compile that reuses it misses the cache.
function(orvane_pch name)
  cmake_parse_arguments(P "" "" "LIBS" ${ARGN})
  set(src ${PROJECT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// Only the precompiled headers are wanted from this target.\n")
  endif()
  add_library(${name} OBJECT ${src})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_precompile_headers(${name} PRIVATE ${P_UNPARSED_ARGUMENTS})
endfunction()

# The Qt Widgets and standard headers most window code reads: precompiled once
# for every window library.
function(orvane_ui_pch)
  orvane_pch(orvane_ui_pch
    <QAction> <QApplication> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPainterPath> <QPointer> <QPushButton> <QString> <QTimer>
    <QVBoxLayout> <QWidget> <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <string>
    <vector>
    LIBS Qt6::Core Qt6::Gui Qt6::Widgets)
endfunction()

function(_orvane_collect_links target out_var)
  set(seen ${${out_var}})
  if(NOT TARGET ${target})
    set(${out_var} ${seen} PARENT_SCOPE)
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(l ${target} LINK_LIBRARIES)
    if(l)
      list(APPEND links ${l})
    endif()
  endif()
  get_target_property(il ${target} INTERFACE_LINK_LIBRARIES)
  if(il)
    list(APPEND links ${il})
  endif()
  foreach(dep IN LISTS links)
    if(dep MATCHES "^\\$<")
      continue()
    endif()
    if(NOT dep IN_LIST seen)
      list(APPEND seen ${dep})
      _orvane_collect_links(${dep} seen)
    endif()
  endforeach()
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(orvane_check_core_targets)
  get_property(core GLOBAL PROPERTY ORVANE_CORE_TARGETS)
  foreach(t IN LISTS core)
    set(all "")
    _orvane_collect_links(${t} all)
    foreach(dep IN LISTS all)
      if(dep MATCHES "Qt6?::(Gui|Widgets|SerialPort)" OR dep MATCHES "^Qt6(Gui|Widgets)$")
        message(FATAL_ERROR "Core target '${t}' reaches '${dep}': core code must not need a window or a device library")
      endif()
    endforeach()
  endforeach()
endfunction()

# orvane_add_fuzzer(name source libs...)  a libFuzzer target (fuzz build only).
# The binary lands in <fuzz build>/fuzz-bin/<name>; seeds go in fuzz/seeds/<name>/.
# Every fuzzer joins the target `fuzzers`, which builds them and what they link only.
function(orvane_add_fuzzer name source)
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_executable(${name} ${source})
  add_dependencies(fuzzers ${name})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
endfunction()

# orvane_write_targets(file)  writes every target of this project as JSON: its
# type, folder, sources, include directories and direct links (PRIVATE and
# PUBLIC in "link", what dependents inherit in "interface"). The include check
# (scripts/check_includes.py) and the table in docs/targets.md read it.
function(_orvane_dir_targets dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _orvane_dir_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(_orvane_json_list out_var)
  set(json "[]")
  set(i 0)
  foreach(item IN LISTS ARGN)
    string(JSON json SET "${json}" ${i} "\"${item}\"")
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out_var} "${json}" PARENT_SCOPE)
endfunction()

# The targets named in a link list, without generator expressions or
# empty entries.
function(_orvane_plain_links out_var)
  set(plain "")
  foreach(l IN LISTS ARGN)
    if(NOT l MATCHES "^\\$<" AND l)
      list(APPEND plain ${l})
    endif()
  endforeach()
  set(${out_var} "${plain}" PARENT_SCOPE)
endfunction()

function(orvane_write_targets file)
  _orvane_dir_targets(${PROJECT_SOURCE_DIR} targets)
  set(json "{\"source_dir\": \"${PROJECT_SOURCE_DIR}\", \"binary_dir\": \"${PROJECT_BINARY_DIR}\", \"targets\": {}}")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "GLOBAL_TARGET")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    set(sources "")
    get_target_property(srcs ${t} SOURCES)
    foreach(s IN LISTS srcs)
      if(s MATCHES "^\\$<" OR NOT s)
        continue()
      endif()
      get_filename_component(s ${s} ABSOLUTE BASE_DIR ${dir})
      list(APPEND sources ${s})
    endforeach()
    set(includes "")
    foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      if(type STREQUAL "INTERFACE_LIBRARY" AND prop STREQUAL "INCLUDE_DIRECTORIES")
        continue()
      endif()
      get_target_property(dirs ${t} ${prop})
      foreach(d IN LISTS dirs)
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" d "${d}")
        if(d AND NOT d MATCHES "^\\$<" AND NOT d IN_LIST includes)
          list(APPEND includes ${d})
        endif()
      endforeach()
    endforeach()
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    # A private link of a static library reaches its dependents as
    # $<LINK_ONLY:x>: linked, but without x's headers.
    _orvane_plain_links(public ${iface})
    _orvane_plain_links(direct ${links})
    _orvane_json_list(j_sources ${sources})
    _orvane_json_list(j_includes ${includes})
    _orvane_json_list(j_link ${direct})
    _orvane_json_list(j_iface ${public})
    string(JSON json SET "${json}" targets ${t}
      "{\"type\": \"${type}\", \"dir\": \"${dir}\", \"sources\": ${j_sources}, \"includes\": ${j_includes}, \"link\": ${j_link}, \"interface\": ${j_iface}}")
  endforeach()
  file(WRITE ${file} "${json}\n")
endfunction()
