// A test host: the test executable exports the 66 XWF_* functions and the
// optional ones (a host may leave any of them out), records every call
// Quillon makes into it (name, arguments, texts as UTF-16) and answers as
// each test programs it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/host_function_types.h"

namespace testhost {

struct HostCall {
    std::string name;
    // The arguments as text: numbers in decimal, texts in quotes (UTF-8),
    // out-pointers and buffers as "ptr" or "null".
    std::string arguments;
    // The UTF-16 texts that the call received, in argument order.
    std::vector<std::u16string> texts;

    std::string Describe() const { return name + "(" + arguments + ")"; }
};

struct Message {
    std::u16string text;
    std::uint32_t flags;
};

// Programmable answers, one per host function that Quillon calls. An empty
// function gives the default answer: zero, null, nothing written.
struct Answers {
    std::function<std::int64_t(host::Handle, void*)> GetSize;
    std::function<void(host::Handle, char16_t*, std::uint32_t)> GetVolumeName;
    std::function<void(host::Handle, std::int32_t*, std::uint32_t*, std::uint32_t*, std::int64_t*, std::int64_t*)>
        GetVolumeInformation;
    std::function<std::int32_t(host::Handle, std::int64_t, char16_t*, std::int32_t*)> GetSectorContents;
    std::function<std::uint32_t(host::Handle, std::int64_t, std::uint8_t*, std::uint32_t)> Read;
    std::function<std::int64_t(std::int32_t, void*)> GetVSProp;
    std::function<std::uint32_t(host::Handle)> GetItemCount;
    std::function<std::int32_t(const char16_t*, std::uint32_t)> CreateItem;
    std::function<const char16_t*(std::int32_t)> GetItemName;
    std::function<std::int64_t(std::int32_t)> GetItemSize;
    std::function<void(std::int32_t, std::int64_t)> SetItemSize;
    std::function<void(std::int32_t, std::int64_t*, std::int64_t*)> GetItemOfs;
    std::function<void(std::int32_t, std::int64_t, std::int64_t)> SetItemOfs;
    std::function<std::int64_t(std::int32_t, std::int32_t, std::int32_t*)> GetItemInformation;
    std::function<std::int32_t(std::int32_t)> GetItemParent;
    std::function<void(std::int32_t, std::int32_t)> SetItemParent;
    std::function<std::int32_t(std::int32_t, char16_t*, std::int32_t)> GetHashSetAssocs;
    std::function<std::int32_t(std::int32_t, char16_t*, std::int32_t)> GetReportTableAssocs;
    std::function<std::int32_t(std::int32_t, const char16_t*, std::uint32_t)> AddToReportTable;
    std::function<const char16_t*(std::int32_t)> GetComment;
    std::function<std::int32_t(std::int32_t, const char16_t*, std::uint32_t)> AddComment;
    std::function<void(const char16_t*, std::uint32_t)> OutputMessage;
    std::function<void(const char16_t*, std::uint32_t)> ShowProgress;
    std::function<void(std::uint32_t)> SetProgressPercentage;
    std::function<void(const char16_t*)> SetProgressDescription;
    std::function<void()> HideProgress;
    std::function<std::int32_t(host::Handle, std::int64_t*, std::int64_t*)> GetBlock;
    std::function<const char16_t*(std::int32_t)> GetExtractedMetadata;
    std::function<std::int32_t(std::int32_t, void*)> GetHashValue;
    std::function<std::int64_t(host::Handle, std::uint32_t, void*)> GetProp;
    std::function<std::int32_t()> ShouldStop;
    std::function<std::int64_t(const char16_t*, char16_t*, std::uint32_t, std::uint32_t)> GetUserInput;
    std::function<std::int32_t(std::int32_t, char16_t*, std::uint32_t)> GetItemType;
    std::function<std::int32_t(std::int32_t, const char16_t*, std::int32_t)> SetItemType;
    std::function<std::int32_t(std::int32_t, std::int32_t, std::int64_t)> SetItemInformation;
    std::function<std::uint32_t(std::int32_t)> GetFileCount;
    std::function<std::int32_t(std::int32_t, const char16_t*, std::uint32_t, std::int32_t)> FindItem1;
    std::function<std::int32_t(std::int32_t, const char16_t*, std::uint32_t)> AddExtractedMetadata;
    std::function<std::int32_t(std::int32_t, void*, std::uint32_t)> SetHashValue;
    std::function<const char16_t*(std::int32_t, void*)> GetSearchTerm;
    std::function<std::int32_t(const char16_t*, std::uint32_t)> AddSearchTerm;
    std::function<std::int64_t(void*, std::int32_t, void*, std::int32_t)> GetCaseProp;
    std::function<host::Handle(void*)> GetFirstEvObj;
    std::function<host::Handle(host::Handle, void*)> GetNextEvObj;
    std::function<host::Handle(host::Handle, std::uint32_t)> OpenEvObj;
    std::function<void(host::Handle)> CloseEvObj;
    std::function<host::Handle(std::uint32_t)> GetEvObj;
    std::function<std::int64_t(host::Handle, std::uint32_t, void*)> GetEvObjProp;
    // The record as the host receives it: read its fields at the host's
    // offsets, and the description while the call lasts.
    std::function<std::int32_t(host::EventInfo*)> AddEvent;
    std::function<std::uint32_t(std::uint32_t, host::EventInfo*)> GetEvent;
    // The pixels must come from VirtualAlloc: Quillon releases them with VirtualFree.
    std::function<void*(host::RasterImageInfo*)> GetRasterImage;
    std::function<void*(host::Handle, std::uint32_t*)> GetMetadataEx;
    std::function<std::int32_t(void*)> ReleaseMem;
    // The source record as the host receives it: read it during the call.
    std::function<std::int32_t(const char16_t*, std::uint32_t, std::int32_t, void*)> CreateFile;
    std::function<std::int32_t(host::Handle, std::int64_t, std::int64_t)> SetBlock;
    std::function<std::int32_t(host::Handle)> SelectVolumeSnapshot;
    std::function<std::uint32_t(std::int32_t, std::int32_t, void*)> ManageSearchTerm;
    std::function<void*(void*, std::int32_t, std::int32_t*)> GetReportTableInfo;
    std::function<void*(host::Handle, std::int32_t, std::int32_t*)> GetEvObjReportTableAssocs;
    std::function<std::int32_t(std::uint16_t, std::uint16_t, char16_t*)> GetColumnTitle;
    std::function<std::int32_t(std::int32_t, void*, std::uint32_t, std::uint16_t, char16_t*, std::uint32_t)>
        GetCellText;
    // The optional host functions (host/optional_host_function_names.def).
    std::function<host::Handle(host::Handle, std::int32_t, std::uint32_t)> OpenItem;
    std::function<void(host::Handle)> Close;
};

// The answers in force; Reset() empties them.
Answers& answers();

// Every call since the last Reset(), in order.
const std::vector<HostCall>& Calls();
// The calls of one host function, in order.
std::vector<HostCall> CallsTo(const std::string& name);
// The texts written with XWF_OutputMessage, in order.
const std::vector<Message>& Messages();
// The same texts as UTF-8, for readable comparisons.
std::vector<std::string> MessageTexts();

// Forgets recorded calls and messages and empties the answers.
void Reset();

std::string ToUtf8(const std::u16string& text);
std::u16string ToUtf16(const std::string& text);

}  // namespace testhost
