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

set(python_library_sources ${PROJECT_SOURCE_DIR}/extension/python_library.cpp
  ${PROJECT_SOURCE_DIR}/extension/python_locations.cpp ${PROJECT_SOURCE_DIR}/extension/vector_call.cpp
  ${PROJECT_SOURCE_DIR}/extension/interpreter_library.cpp)
add_executable(python_library_tests python_library_tests.cpp ${python_library_sources})
target_link_libraries(python_library_tests PRIVATE Python3::Python GTest::gtest GTest::gtest_main)
add_dependencies(python_library_tests ${stand_ins})
gtest_discover_tests(python_library_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT})

# Exactly the eight entry points, undecorated; imports of system DLLs only,
# python3.dll delay-loaded.
add_test(NAME QuillonDllExportsAndImports
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_dll_windows.sh ${CMAKE_OBJDUMP} ${CMAKE_NM} $<TARGET_FILE:Quillon>)
# The version resource that Windows shows in the file's properties: the
# project's version, read back from the built DLL.
add_test(NAME QuillonDllVersionResource
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_version_resource.py $<TARGET_FILE:Quillon> ${PROJECT_VERSION})

# The tests that start a real CPython, once for each one that
# tools/windows-python builds (QUILLON_WINDOWS_PYTHONS, e.g. "3.11;3.13").
# Its folder is put on the path (WINEPATH) of these tests only; the tests
# above still see no Python.
set(QUILLON_WINDOWS_PYTHONS "" CACHE STRING
  "CPython versions to build with tools/windows-python and run the Windows tests with")

add_executable(windows_python_host ${script_host_portable_tests})
quillon_make_recording_host(windows_python_host)
target_link_libraries(windows_python_host PRIVATE GTest::gtest_main)

# A host older than 16.5, without the optional XWF_OpenItem and XWF_Close.
add_executable(windows_host_without_open_item missing_open_item_tests.cpp)
quillon_make_recording_host(windows_host_without_open_item OMIT XWF_OpenItem XWF_Close)
target_link_libraries(windows_host_without_open_item PRIVATE GTest::gtest_main)

add_executable(real_python_library_tests real_python_library_tests.cpp ${python_library_sources})
target_link_libraries(real_python_library_tests PRIVATE Python3::Python GTest::gtest GTest::gtest_main)

set(damaged ${CMAKE_CURRENT_BINARY_DIR}/damaged-python)
file(WRITE ${damaged}/encodings/__init__.py "raise ImportError('damaged on purpose')\n")
string(REPLACE "/" "\\" damaged_windows "Z:${damaged}")

foreach(version ${QUILLON_WINDOWS_PYTHONS})
  message(STATUS "CPython ${version} for Windows (tools/windows-python; cached after its first build)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-python/build-python ${version}
    OUTPUT_VARIABLE python_folder OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE built)
  if(NOT built EQUAL 0 OR NOT EXISTS "${python_folder}/python3.dll")
    message(FATAL_ERROR "CPython ${version} for Windows could not be built (tools/windows-python/build-python)")
  endif()
  string(REPLACE "/" "\\" python_path "Z:${python_folder}")
  set(prefix "CPython${version}.")
  gtest_discover_tests(windows_python_host TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT}
    PROPERTIES ENVIRONMENT "WINEPATH=${python_path}" RESOURCE_LOCK windows_python_host)
  gtest_discover_tests(windows_host_without_open_item TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT}
    PROPERTIES ENVIRONMENT "WINEPATH=${python_path}" RESOURCE_LOCK windows_host_without_open_item)
  gtest_discover_tests(real_python_library_tests TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT} PROPERTIES ENVIRONMENT "WINEPATH=${python_path}")
  add_test(NAME ${prefix}RunTimesSideBySide COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_python_runtimes.sh
    ${CMAKE_OBJDUMP} $<TARGET_FILE:Quillon> ${python_folder})
  # CPython's reason: "init_fs_encoding: ..." up to 3.12, "Failed to import
  # encodings module" from 3.13 on.
  quillon_add_failed_start(${prefix}WrongHome encoding "WINEPATH=${python_path}"
    "PYTHONHOME=C:\\no-such-python-home")
  quillon_add_failed_start(${prefix}EncodingsThatFail encoding "WINEPATH=${python_path}"
    "PYTHONPATH=${damaged_windows}")
  # A python3.dll whose versioned library is gone: no usable CPython.
  set(orphan_folder ${CMAKE_BINARY_DIR}/bin/python-orphans/${version})
  file(COPY ${python_folder}/python3.dll DESTINATION ${orphan_folder})
  string(REPLACE "/" "\\" orphan_path "Z:${orphan_folder}")
  quillon_add_failed_start(${prefix}VersionedLibraryGone "no usable CPython" "WINEPATH=${orphan_path}")

  # Installs registered as python.org's installer registers them, with
  # nothing on the path: a 64-bit install of the current user or of all
  # users is found; a 32-bit one ("-32") is not taken.
  set(registered sh ${CMAKE_CURRENT_SOURCE_DIR}/with_registered_python.sh ${PROJECT_SOURCE_DIR}/cmake/wine-run)
  set(one_case --gtest_filter=ScriptHost.EveryEntryPointReachesTheScriptWithItsArguments)
  foreach(hive HKCU HKLM)
    add_test(NAME ${prefix}RegisteredFor${hive} COMMAND ${registered} ${hive} ${version} ${python_path}
      ${PROJECT_SOURCE_DIR}/cmake/wine-run $<TARGET_FILE:windows_python_host> ${one_case})
    set_tests_properties(${prefix}RegisteredFor${hive} PROPERTIES RUN_SERIAL TRUE)
  endforeach()
  add_test(NAME FailedStart.${prefix}RegisteredAs32Bit COMMAND ${registered} HKCU ${version}-32 ${python_path}
    ${PROJECT_SOURCE_DIR}/cmake/wine-run $<TARGET_FILE:failed_start_host>)
  set_tests_properties(FailedStart.${prefix}RegisteredAs32Bit PROPERTIES RUN_SERIAL TRUE
    ENVIRONMENT "QUILLON_EXPECTED_START_FAILURE=no usable CPython")
endforeach()

# The embeddable package unpacked beside Quillon.dll, with nothing on the
# path: laid out from the first CPython built (python3XX.zip, python3XX._pth).
list(LENGTH QUILLON_WINDOWS_PYTHONS python_count)
if(python_count GREATER 0)
  list(GET QUILLON_WINDOWS_PYTHONS 0 version)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-python/build-python ${version}
    OUTPUT_VARIABLE python_folder OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_executable(embedded_python_host ${script_host_portable_tests})
  quillon_make_recording_host(embedded_python_host)
  target_link_libraries(embedded_python_host PRIVATE GTest::gtest_main)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows-python/make-embeddable ${python_folder}
    ${CMAKE_BINARY_DIR}/bin/hosts/embedded_python_host/python-${version}-embed-amd64 COMMAND_ERROR_IS_FATAL ANY)
  gtest_discover_tests(embedded_python_host TEST_PREFIX "Embedded${version}." DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${QUILLON_DISCOVERY_TIMEOUT} PROPERTIES RESOURCE_LOCK embedded_python_host)
endif()
