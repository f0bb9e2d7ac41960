# The Windows side of the extension's tests, run under Wine, where no CPython
# is installed.

# Stand-ins of python3.dll, each in a folder of its own.
set(stand_in_folder ${CMAKE_BINARY_DIR}/bin/python-stand-ins)
foreach(variant python312 python39 lacking)
  add_library(python3_stand_in_${variant} SHARED python3_stand_in.cpp)
  set_target_properties(python3_stand_in_${variant} PROPERTIES
    OUTPUT_NAME python3 PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${stand_in_folder}/${variant})
endforeach()
set(stand_ins python3_stand_in_python312 python3_stand_in_python39 python3_stand_in_lacking)

# A host with every XWF_* name: Quillon.dll loads without Python and says so.
quillon_add_test_host(windows_host_without_python
  SOURCES no_python_tests.cpp ${PROJECT_SOURCE_DIR}/extension/host_folder.cpp
  LIBRARIES quillon_text)
add_dependencies(windows_host_without_python ${stand_ins})

# Binding python3.dll's delay-loaded imports, against the stand-ins.
target_compile_definitions(python3_stand_in_python312 PRIVATE STAND_IN_VERSION="3.12.1")
target_compile_definitions(python3_stand_in_python39 PRIVATE STAND_IN_VERSION="3.9.18")
target_compile_definitions(python3_stand_in_lacking PRIVATE STAND_IN_VERSION="3.12.1"
                                                           STAND_IN_LACKS_TYPE_ERROR)

add_executable(python_library_tests python_library_tests.cpp ${PROJECT_SOURCE_DIR}/extension/python_library.cpp
  ${PROJECT_SOURCE_DIR}/extension/vector_call.cpp)
target_link_libraries(python_library_tests PRIVATE Python3::Python GTest::gtest GTest::gtest_main)
add_dependencies(python_library_tests ${stand_ins})
gtest_discover_tests(python_library_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT})

# Exactly the eight entry points, undecorated; imports of system DLLs only,
# python3.dll delay-loaded.
add_test(NAME QuillonDllExportsAndImports
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_dll_windows.sh ${CMAKE_OBJDUMP} ${CMAKE_NM} $<TARGET_FILE:Quillon>)
