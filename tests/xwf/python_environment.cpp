// The test executable is the host: it exports the recording XWF_* functions,
// binds the host function table to them and starts the interpreter once,
// with xwf registered as a built-in module, as the extension does.
#include <Python.h>
#include <gtest/gtest.h>

#include "host/host_functions.h"
#include "host/optional_host_functions.h"
#include "xwf/module.h"

namespace {

class PythonEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(host::ObtainFunctionPointers(), 0) << "the test executable must export every XWF_* name";
        host::ObtainOptionalFunctionPointers();
        if (Py_IsInitialized()) return;
        ASSERT_NE(PyImport_AppendInittab("xwf", &PyInit_xwf), -1);
        Py_Initialize();
        ASSERT_TRUE(Py_IsInitialized());
    }
    // Like the extension, the interpreter is never finalised.
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PythonEnvironment);

}  // namespace
