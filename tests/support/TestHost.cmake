# quillon_add_test_host(<target> SOURCES <files...> [OMIT <XWF names...>] [LIBRARIES <libs...>])
#
# A test host: a GoogleTest executable that exports the XWF_* functions of the
# recording host (all 66 and the optional ones, or all but the OMITted ones)
# from its own dynamic symbol table (on Windows its export table) and loads
# Quillon.so (.dll). Each host gets a folder of its own, since
# Quillon reads Python.cfg from the folder of the host executable; the test
# cases of one host share that folder and so never run at the same time.
set(QUILLON_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")
file(STRINGS ${PROJECT_SOURCE_DIR}/host/host_function_names.def QUILLON_HOST_FUNCTION_LINES REGEX "^HOST_FUNCTION\\(")
set(quillon_names "")
foreach(line ${QUILLON_HOST_FUNCTION_LINES})
  string(REGEX REPLACE "^HOST_FUNCTION\\(([A-Za-z0-9_]+),.*$" "\\1" name "${line}")
  list(APPEND quillon_names ${name})
endforeach()
# The optional names: a host exports them unless it OMITs them, like the others.
file(STRINGS ${PROJECT_SOURCE_DIR}/host/optional_host_function_names.def QUILLON_OPTIONAL_FUNCTION_LINES
  REGEX "^OPTIONAL_HOST_FUNCTION\\(")
foreach(line ${QUILLON_OPTIONAL_FUNCTION_LINES})
  string(REGEX REPLACE "^OPTIONAL_HOST_FUNCTION\\(([A-Za-z0-9_]+),.*$" "\\1" name "${line}")
  list(APPEND quillon_names ${name})
endforeach()
# Both are read by the functions below, also from other folders.
set(QUILLON_HOST_FUNCTION_NAMES ${quillon_names} CACHE INTERNAL "")

# What every test host shares, compiled once.
add_library(quillon_test_host_support OBJECT
  ${QUILLON_TEST_SUPPORT_DIR}/quillon_extension.cpp
  ${QUILLON_TEST_SUPPORT_DIR}/python_probe.cpp
  ${QUILLON_TEST_SUPPORT_DIR}/script_folder.cpp
  ${PROJECT_SOURCE_DIR}/platform/utf.cpp)
if(WIN32)
  # The probe finds Python's functions as the extension does.
  target_sources(quillon_test_host_support PRIVATE ${PROJECT_SOURCE_DIR}/extension/interpreter_library.cpp)
else()
  list(GET Python3_LIBRARIES 0 quillon_python_library)
  target_compile_definitions(quillon_test_host_support PRIVATE QUILLON_PATH="$<TARGET_FILE:Quillon>"
                                                               QUILLON_PYTHON_LIBRARY="${quillon_python_library}")
endif()
target_link_libraries(quillon_test_host_support PUBLIC GTest::gtest)

# quillon_make_recording_host(<target> [OMIT <XWF names...>]): gives an
# executable the recording host and exports its XWF_* functions (all but the
# OMITted ones) from its dynamic symbol table, in a folder of its own.
function(quillon_make_recording_host target)
  cmake_parse_arguments(ARG "" "" "OMIT" ${ARGN})
  # The recording host is compiled per host: each leaves out its own names.
  target_sources(${target} PRIVATE ${QUILLON_TEST_SUPPORT_DIR}/recording_host.cpp
    $<TARGET_OBJECTS:quillon_test_host_support>)
  set(exported "")
  foreach(name ${QUILLON_HOST_FUNCTION_NAMES})
    if(NOT name IN_LIST ARG_OMIT)
      if(WIN32)
        string(APPEND exported "  ${name}\n")
      else()
        string(APPEND exported "  ${name};\n")
      endif()
    else()
      # Not defined at all: a library of the host may then provide it.
      target_compile_definitions(${target} PRIVATE QUILLON_TEST_HOST_OMITS_${name})
    endif()
  endforeach()
  if(WIN32)
    # The executable's export table, and Quillon.dll beside it.
    set(def_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.def)
    file(WRITE ${def_file} "EXPORTS
${exported}")
    target_link_options(${target} PRIVATE ${def_file})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def_file})
    target_link_libraries(${target} PRIVATE GTest::gtest quillon_platform)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Quillon> $<TARGET_FILE_DIR:${target}>)
  else()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.dynamic-list)
    file(WRITE ${list_file} "{
${exported}};
")
    target_link_options(${target} PRIVATE -Wl,--dynamic-list=${list_file})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file})
    target_link_libraries(${target} PRIVATE GTest::gtest quillon_platform dl)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/hosts/${target})
  add_dependencies(${target} Quillon)
endfunction()

function(quillon_add_test_host target)
  cmake_parse_arguments(ARG "" "" "SOURCES;OMIT;LIBRARIES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  quillon_make_recording_host(${target} OMIT ${ARG_OMIT})
  target_link_libraries(${target} PRIVATE GTest::gtest_main ${ARG_LIBRARIES})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT}
    PROPERTIES RESOURCE_LOCK ${target})
endfunction()
