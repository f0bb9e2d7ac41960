// The eight entry points of the X-Tension interface, exported undecorated
// with C linkage. Each returns a signed 32-bit result; no exception leaves
// any of them.
#pragma once

#include <cstdint>

#include "extension/search_hit.h"

#ifdef _WIN32
#define QUILLON_EXPORT extern "C" __declspec(dllexport)
#else
#define QUILLON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// 1 when the interpreter runs, -1 when the host lacks functions, -2 when the
// interpreter did not start (or an exception was stopped at the boundary).
QUILLON_EXPORT std::int32_t XT_Init(std::uint32_t version, std::uint32_t flags, void* mainWindow, void* licenseInfo);
// Always 0.
QUILLON_EXPORT std::int32_t XT_Done(void* reserved);
// Always 0.
QUILLON_EXPORT std::int32_t XT_About(void* parentWindow, void* reserved);
// Always 1.
QUILLON_EXPORT std::int32_t XT_Prepare(void* volume, void* evidence, std::uint32_t operationType, void* reserved);
// Always 0.
QUILLON_EXPORT std::int32_t XT_Finalize(void* volume, void* evidence, std::uint32_t operationType, void* reserved);
// Always 0.
QUILLON_EXPORT std::int32_t XT_ProcessItem(std::int32_t itemId, void* reserved);
// Always 0.
QUILLON_EXPORT std::int32_t XT_ProcessItemEx(std::int32_t itemId, void* item, void* reserved);
// Always 0.
QUILLON_EXPORT std::int32_t XT_ProcessSearchHit(const SearchHitInfo* info);
