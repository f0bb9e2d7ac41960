// Stops every exception at an export: the host calls the exports as plain
// functions, so nothing may unwind into it.
#pragma once

#include <cstdint>
#include <exception>

#include "text/vell_exception.h"

namespace extension {

// Writes one line naming the export and the error to the host's message
// window, when the host function table has XWF_OutputMessage. Allocates
// nothing, so it also works when memory has run out.
void ReportStoppedException(const char* exportName, const char* what) noexcept;

// Runs body and returns its result; an exception that escapes it is reported
// and failureResult returned instead.
template <typename Body>
std::int32_t GuardExport(const char* exportName, std::int32_t failureResult, Body&& body) noexcept {
    try {
        return body();
    } catch (const VellException& exception) {
        ReportStoppedException(exportName, exception.Message().Text());
    } catch (const std::exception& exception) {
        ReportStoppedException(exportName, exception.what());
    } catch (...) {
        ReportStoppedException(exportName, "unknown error");
    }
    return failureResult;
}

}  // namespace extension
