// The reference of xwf (tools/xwf_reference: the table, the typing stub and
// the reference page generated from it) against the module as compiled: the
// names and doc strings of its method table in order, and the argument
// counts that each function refuses.
#include <Python.h>
#include <gtest/gtest.h>

#include <string>

#include "text/py_ref.h"

namespace {

// The method table itself, not the module's attributes: the order is the
// table's, and nothing that the module might gain besides counts.
PyRef MethodTable(PyObject* module) {
    PyRef methods(PyList_New(0));
    const PyModuleDef* definition = PyModule_GetDef(module);
    if (!methods || definition == nullptr) return PyRef();
    for (const PyMethodDef* method = definition->m_methods; method->ml_name != nullptr; ++method) {
        PyRef entry(Py_BuildValue("(sz)", method->ml_name, method->ml_doc));
        if (!entry || PyList_Append(methods.get(), entry.get()) != 0) return PyRef();
    }
    return methods;
}

// Imports the checker from the source tree without leaving compiled files there.
PyRef ImportChecker() {
    const std::string folder = std::string(QUILLON_SOURCE_DIR) + "/tools/xwf_reference";
    PyObject* sys = PyImport_AddModule("sys");  // borrowed
    PyRef path(PyUnicode_FromString(folder.c_str()));
    if (sys == nullptr || !path) return PyRef();
    PyObject_SetAttrString(sys, "dont_write_bytecode", Py_True);
    PyObject* searchPath = PyObject_GetAttrString(sys, "path");
    PyRef ownedSearchPath(searchPath);
    if (searchPath == nullptr || PyList_Insert(searchPath, 0, path.get()) != 0) return PyRef();
    return PyRef(PyImport_ImportModule("agreement"));
}

std::string PendingError() {
    if (PyErr_Occurred() == nullptr) return "no error";
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyRef ownedType(type), ownedValue(value), ownedTraceback(traceback);
    PyRef text(value != nullptr ? PyObject_Str(value) : nullptr);
    const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
    PyErr_Clear();
    return utf8 != nullptr ? utf8 : "unprintable error";
}

TEST(Reference, TableStubAndPageAgreeWithTheCompiledModule) {
    PyRef module(PyImport_ImportModule("xwf"));
    ASSERT_TRUE(module) << PendingError();
    PyRef methods = MethodTable(module.get());
    ASSERT_TRUE(methods) << PendingError();

    PyRef checker = ImportChecker();
    ASSERT_TRUE(checker) << PendingError();
    PyRef problems(PyObject_CallMethod(checker.get(), "disagreements", "OOs", methods.get(), module.get(),
                                       QUILLON_SOURCE_DIR));
    ASSERT_TRUE(problems && PyList_Check(problems.get())) << PendingError();
    for (Py_ssize_t i = 0; i < PyList_Size(problems.get()); ++i)
        ADD_FAILURE() << PyUnicode_AsUTF8(PyList_GetItem(problems.get(), i));
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

}  // namespace
