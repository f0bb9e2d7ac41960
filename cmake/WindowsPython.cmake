# CPython for Quillon.dll: the limited API of Python 3.10 and later, linked
# against python3.dll (the stable-ABI library every CPython from 3.10 on
# installs), so one DLL serves whichever CPython the examiner has.
#
# The headers come from Debian's python3.11 source package (fetched and
# cached by tools/fetch-python-headers; never committed). The import library
# is made by dlltool from a .def derived from CPython's own list of the
# stable ABI (PC/python3dll.c), so a call outside the stable ABI fails to
# link. It is a delay-import library: Quillon.dll loads on a machine
# without Python, and XT_Init reports that (extension/python_library.cpp).
set(QUILLON_PYTHON_WINDOWS_DIR ${CMAKE_BINARY_DIR}/python-windows)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-python-headers ${QUILLON_PYTHON_WINDOWS_DIR}
                RESULT_VARIABLE fetch_result)
if(NOT fetch_result EQUAL 0)
  message(FATAL_ERROR "CPython's Windows headers could not be fetched (tools/fetch-python-headers)")
endif()

# python3.def from the EXPORT_FUNC/EXPORT_DATA lines; data symbols are
# marked DATA so that no code thunk is made for them.
set(python3_dll_list ${QUILLON_PYTHON_WINDOWS_DIR}/PC/python3dll.c)
file(STRINGS ${python3_dll_list} python3_exports REGEX "^EXPORT_(FUNC|DATA)\\([A-Za-z0-9_]+\\)$")
list(LENGTH python3_exports python3_export_count)
if(python3_export_count LESS 500)
  message(FATAL_ERROR "${python3_dll_list} lists only ${python3_export_count} stable-ABI names")
endif()
set(python3_def "LIBRARY python3.dll\nEXPORTS\n")
foreach(line ${python3_exports})
  string(REGEX REPLACE "^EXPORT_FUNC\\(([A-Za-z0-9_]+)\\)$" "  \\1" line "${line}")
  string(REGEX REPLACE "^EXPORT_DATA\\(([A-Za-z0-9_]+)\\)$" "  \\1 DATA" line "${line}")
  string(APPEND python3_def "${line}\n")
endforeach()
set(QUILLON_PYTHON3_DEF ${CMAKE_BINARY_DIR}/python3.def)
file(CONFIGURE OUTPUT ${QUILLON_PYTHON3_DEF} CONTENT "${python3_def}")

# dlltool names the delay-import descriptor after the library's path as
# given: a bare file name keeps the symbol free of the build folder.
set(QUILLON_PYTHON3_DELAY_LIB ${CMAKE_BINARY_DIR}/libpython3_delay.a)
add_custom_command(OUTPUT ${QUILLON_PYTHON3_DELAY_LIB}
  COMMAND ${CMAKE_DLLTOOL} -d ${QUILLON_PYTHON3_DEF} -y libpython3_delay.a
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS ${QUILLON_PYTHON3_DEF}
  COMMENT "Making the delay-import library of python3.dll")
add_custom_target(python3_delay_library DEPENDS ${QUILLON_PYTHON3_DELAY_LIB})

add_library(quillon_python3 INTERFACE)
add_dependencies(quillon_python3 python3_delay_library)
target_include_directories(quillon_python3 SYSTEM INTERFACE
  ${QUILLON_PYTHON_WINDOWS_DIR}/Include ${QUILLON_PYTHON_WINDOWS_DIR}/PC)
# pyconfig.h sets MS_WIN64 (and a 64-bit Py_ssize_t) only for MSVC.
target_compile_definitions(quillon_python3 INTERFACE MS_WIN64 Py_LIMITED_API=0x030A0000
  QUILLON_PYTHON3_DELAY_DESCRIPTOR=__DELAY_IMPORT_DESCRIPTOR_libpython3_delay_a)
target_link_libraries(quillon_python3 INTERFACE ${QUILLON_PYTHON3_DELAY_LIB})
add_library(Python3::Python ALIAS quillon_python3)
set(Python3_VERSION "3.10 (stable ABI, python3.dll)")
set(Python3_LIBRARIES python3.dll)
