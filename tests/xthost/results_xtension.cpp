// A native X-Tension that leaves something of every kind that the results
// file records, with hostile texts: comments, a report table, a tag, a file
// type, hashes (computed and one set), a created item, message lines with
// control characters and lone surrogates, failed statements, and bytes on
// standard output that are not UTF-8.
//
// RESULTS_XT_INIT sets XT_Init's result, RESULTS_XT_FINALIZE XT_Finalize's; RESULTS_XT_STOP_AT=N raises SIGINT
// (the examiner's Ctrl-C) in the N-th item call, RESULTS_XT_KILL_AT=N
// SIGKILL, and RESULTS_XT_EXIT_AT=N ends the process there with _exit(0).
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host_function_types.h"
#include "host/host_records.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace host;

template <typename Function>
Function Host(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

void Say(const std::u16string& text) { Host<OutputMessageFn>("XWF_OutputMessage")(text.c_str(), 0); }

int EnvNumber(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::atoi(value) : 0;
}

int calls = 0;

}  // namespace

EXPORT std::int32_t XT_Init(std::uint32_t, std::uint32_t, void*, void*) {
    Say(u"results X-Tension starts");
    const char* result = std::getenv("RESULTS_XT_INIT");
    return result != nullptr ? std::atoi(result) : 1;
}

EXPORT std::int32_t XT_Prepare(void*, void*, std::uint32_t, void*) { return 0x01; }

EXPORT std::int32_t XT_ProcessItemEx(std::int32_t id, void*, void*) {
    ++calls;
    if (calls == EnvNumber("RESULTS_XT_STOP_AT")) std::raise(SIGINT);
    if (calls == EnvNumber("RESULTS_XT_KILL_AT")) std::raise(SIGKILL);
    if (calls == EnvNumber("RESULTS_XT_EXIT_AT")) _exit(0);
    // Both hashes of every file, computed by the host.
    std::uint8_t digest[64] = {1};
    Host<GetHashValueFn>("XWF_GetHashValue")(id, digest);
    // Lines that differ only in their numbers are one kind of failure.
    std::string number = std::to_string(id);
    std::u16string call = u"XT_ProcessItemEx(" + std::u16string(number.begin(), number.end()) + u")";
    if (calls <= 3) Say(u"Failed to execute " + call + u" in broken.py");
    if (calls == 2) Say(u"Failed to execute XT_ProcessItemEx in other.py");
    if (calls != 1) return 0;

    const std::u16string lone1(1, u'\xD800'), lone2(1, u'\xDC00');
    Host<AddCommentFn>("XWF_AddComment")(id, (u"tab\there\x01 \"q\" \\ " + lone1 + u"end").c_str(), 0);
    Host<AddToReportTableFn>("XWF_AddToReportTable")(id, (u"Table \"one\"\n" + lone2).c_str(), 1);
    Host<SetItemInformationFn>("XWF_SetItemInformation")(id, 64, 0x20);  // sets the tagged flag
    Host<SetItemTypeFn>("XWF_SetItemType")(id, u"Type\x7f", 3);
    std::uint8_t set[16];
    for (std::uint8_t& byte : set) byte = 0xAB;
    Host<SetHashValueFn>("XWF_SetHashValue")(id, set, 1);
    // Two timeline events: one of the item, with 8-bit text that is no
    // UTF-8, and one of no item.
    using AddEvent = std::int32_t (*)(host::EventInfo*);
    const std::uint64_t time = 133536836967890000;  // 2024-02-29 12:34:56.789 UTC
    host::EventInfo event{};
    event.size = host::kEventInfoSize;
    event.evidence = Host<GetFirstEvObjFn>("XWF_GetFirstEvObj")(nullptr);
    event.eventType = 100;
    event.flags = 0x04;
    event.timeLow = static_cast<std::uint32_t>(time);
    event.timeHigh = static_cast<std::uint32_t>(time >> 32);
    event.itemId = id;
    event.offset = 512;
    char modified[] = "modified \xff\x01";
    event.description = modified;
    Host<AddEvent>("XWF_AddEvent")(&event);
    event.eventType = 14000;
    event.flags = 0x20;
    event.itemId = -1;
    event.offset = -1;
    event.description = nullptr;
    Host<AddEvent>("XWF_AddEvent")(&event);
    std::int32_t created = Host<CreateItemFn>("XWF_CreateItem")((u"carved\x02" + lone1 + u".bin").c_str(), 0);
    Host<SetItemSizeFn>("XWF_SetItemSize")(created, 42);
    Say(u"hostile \x1b[31m" + std::u16string(1, u'\xDBFF') + u"\n");
    std::printf("raw \xff\xfe bytes\x01\n");
    std::fflush(stdout);
    return 0;
}

EXPORT std::int32_t XT_Finalize(void*, void*, std::uint32_t, void*) { return EnvNumber("RESULTS_XT_FINALIZE"); }

EXPORT std::int32_t XT_Done(void*) {
    Say(u"results X-Tension ends");
    return 0;
}
