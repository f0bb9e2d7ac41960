// A native X-Tension that reports what the host tells it: every entry point
// it is called at, and for each item what the host's functions answer. The
// golden tests compare its messages with the expected ones.
//
// XTHOST_PROBE_INIT and XTHOST_PROBE_PREPARE set XT_Init's result (default
// 1) and XT_Prepare's (default 0x31: every item, directories and empty files
// included); XTHOST_PROBE_ABORT_AT makes XT_ProcessItemEx return -1 for that
// item ID. XTHOST_PROBE_WRITE=1 makes it write with C's standard streams
// too: in XT_Init a line and an unfinished one to stdout, in XT_Done a line
// to stderr.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "extension/search_hit.h"

// C linkage keeps the names unmangled so that dlsym finds them, and default visibility exports
// them even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

// These types must match the host's functions exactly. dlsym gives a bare pointer, so the compiler
// cannot check a call against the real signature.
typedef void (*OutputMessageFn)(const uint16_t*, uint32_t);
typedef uint32_t (*GetItemCountFn)(void*);
typedef const uint16_t* (*GetItemNameFn)(int32_t);
typedef int64_t (*GetItemSizeFn)(int32_t);
typedef int32_t (*GetItemParentFn)(int32_t);
typedef void (*GetItemOfsFn)(int32_t, int64_t*, int64_t*);
typedef int64_t (*GetItemInformationFn)(int32_t, int32_t, int32_t*);
typedef uint32_t (*ReadFn)(void*, int64_t, uint8_t*, uint32_t);
typedef void (*GetVolumeNameFn)(void*, uint16_t*, uint32_t);
typedef void (*GetVolumeInformationFn)(void*, int32_t*, uint32_t*, uint32_t*, int64_t*, int64_t*);
typedef int64_t (*GetPropFn)(void*, uint32_t, void*);

// Set by XT_Init and used by Say, so XT_Init has to run before the other entry points.
static OutputMessageFn outputMessage;

// Searches the global symbols of the process, so the probe needs no link against the host. A name
// that is not found gives NULL.
static void* Host(const char* name) { return dlsym(RTLD_DEFAULT, name); }

// Writes an ASCII line.
static void Say(const char* text) {
    // Room for 1023 characters and the closing zero; a longer line is cut there. The cast to
    // unsigned char keeps a byte such as 0xFC at 0x00FC where a signed char would extend it to
    // 0xFFFC.
    uint16_t units[1024];
    size_t i = 0;
    for (; text[i] != 0 && i < 1023; ++i) units[i] = (unsigned char)text[i];
    units[i] = 0;
    outputMessage(units, 0);
}

// Copies UTF-16 into a char buffer of at least one byte, cutting what does not fit. Each unit
// outside ASCII becomes a question mark, so a surrogate pair gives two, and a null text gives an
// empty string.
static void Narrow(const uint16_t* text, char* out, size_t size) {
    size_t i = 0;
    if (text != NULL) {
        for (; text[i] != 0 && i + 1 < size; ++i) out[i] = text[i] < 0x80 ? (char)text[i] : '?';
    }
    out[i] = 0;
}

EXPORT int32_t XT_Init(uint32_t version, uint32_t flags, void* mainWindow, void* license) {
    char line[128];
    (void)mainWindow; (void)license;
    outputMessage = (OutputMessageFn)Host("XWF_OutputMessage");
    // Without this function the probe can report nothing, so it returns -1 before it says or
    // writes a word.
    if (outputMessage == NULL) return -1;
    if (getenv("XTHOST_PROBE_WRITE") != NULL) printf("probe's stdout line\nprobe's unfinished stdout line");
    // Only the upper 16 bits of the version are printed: 0x07D00000 shows as 2000.
    snprintf(line, sizeof line, "XT_Init version %u flags 0x%x", version >> 16, flags);
    Say(line);
    const char* result = getenv("XTHOST_PROBE_INIT");
    // Base 0 lets the variable be written as decimal or as hex with 0x. A text that holds no
    // number gives 0, not the default.
    return result != NULL ? (int32_t)strtol(result, NULL, 0) : 1;
}

EXPORT int32_t XT_Done(void* reserved) {
    (void)reserved;
    if (getenv("XTHOST_PROBE_WRITE") != NULL) fprintf(stderr, "probe's stderr line\n");
    Say("XT_Done");
    return 0;
}

EXPORT int32_t XT_About(void* parent, void* reserved) {
    (void)parent; (void)reserved;
    Say("XT_About");
    return 0;
}

EXPORT int32_t XT_Prepare(void* volume, void* evidence, uint32_t operation, void* reserved) {
    char line[2048], name[3][256];
    uint16_t buffer[256];
    // The values start at zero so that one the host leaves unset prints the same in every run.
    int32_t fileSystem = 0;
    uint32_t bytesPerSector = 0, sectorsPerCluster = 0;
    int64_t clusters = 0, firstCluster = 0;
    const char* result = getenv("XTHOST_PROBE_PREPARE");
    (void)reserved;
    // Name types 1 to 3 land in name[0] to name[2]. The one buffer is reused, so each name is
    // narrowed before the next call overwrites it.
    for (uint32_t type = 1; type <= 3; ++type) {
        ((GetVolumeNameFn)Host("XWF_GetVolumeName"))(volume, buffer, type);
        Narrow(buffer, name[type - 1], sizeof name[0]);
    }
    ((GetVolumeInformationFn)Host("XWF_GetVolumeInformation"))(volume, &fileSystem, &bytesPerSector,
                                                                 &sectorsPerCluster, &clusters, &firstCluster);
    snprintf(line, sizeof line, "XT_Prepare op %u items %u evidence %s", operation,
             ((GetItemCountFn)Host("XWF_GetItemCount"))(volume), evidence != NULL ? "given" : "null");
    Say(line);
    snprintf(line, sizeof line, "volume \"%s\" \"%s\" \"%s\" fs %d sector %u cluster %u clusters %lld first %lld",
             name[0], name[1], name[2], fileSystem, bytesPerSector, sectorsPerCluster, (long long)clusters,
             (long long)firstCluster);
    Say(line);
    return result != NULL ? (int32_t)strtol(result, NULL, 0) : 0x31;
}

EXPORT int32_t XT_Finalize(void* volume, void* evidence, uint32_t operation, void* reserved) {
    char line[64];
    (void)volume; (void)evidence; (void)reserved;
    snprintf(line, sizeof line, "XT_Finalize op %u", operation);
    Say(line);
    return 0;
}

// Reports one item in a single line, built from the host's answers about its ID and, for its path
// and first bytes, about the item handle.
EXPORT int32_t XT_ProcessItemEx(int32_t id, void* item, void* reserved) {
    char line[2048], name[256], path[512];
    // Zeros stand in for bytes that are not read: a file that holds just the two letters AB prints
    // as 2:41420000.
    uint8_t head[4] = {0};
    int64_t record = 0, sector = 0;
    int32_t ok = 0;
    const char* abortAt = getenv("XTHOST_PROBE_ABORT_AT");
    uint32_t got = 0;
    (void)reserved;
    Narrow(((GetItemNameFn)Host("XWF_GetItemName"))(id), name, sizeof name);
    // The property comes back as a 64-bit integer that is really a pointer to the path's text. A
    // result of 0 turns into a null pointer, which Narrow makes an empty string.
    Narrow((const uint16_t*)(intptr_t)((GetPropFn)Host("XWF_GetProp"))(item, 8, NULL), path, sizeof path);
    ((GetItemOfsFn)Host("XWF_GetItemOfs"))(id, &record, &sector);
    // An item without a handle is not read and prints a count of 0 with four zero bytes.
    if (item != NULL) got = ((ReadFn)Host("XWF_Read"))(item, 0, head, sizeof head);
    GetItemInformationFn info = (GetItemInformationFn)Host("XWF_GetItemInformation");
    snprintf(line, sizeof line,
             "item %d parent %d size %lld name \"%s\" path \"%s\" deleted %lld flags 0x%llx attr 0x%llx "
             "record %lld sector %lld head %u:%02x%02x%02x%02x",
             id, ((GetItemParentFn)Host("XWF_GetItemParent"))(id),
             (long long)((GetItemSizeFn)Host("XWF_GetItemSize"))(id), name, path, (long long)info(id, 4, &ok),
             (unsigned long long)info(id, 3, &ok), (unsigned long long)info(id, 2, &ok), (long long)record,
             (long long)sector, got, head[0], head[1], head[2], head[3]);
    Say(line);
    // The line is already out, so the item that aborts the run still appears in the messages. A
    // variable without a number in it counts as 0 and thus matches item 0.
    return abortAt != NULL && atoi(abortAt) == id ? -1 : 0;
}

EXPORT int32_t XT_ProcessSearchHit(const SearchHitInfo* hit) {
    char line[256], text[64];
    size_t i = 0;
    // Copies at most 63 characters, while the line gives the full length, so a cut text can be
    // told. Unprintable bytes become dots, and a hit without text gives a dot for each character
    // of its length.
    for (; i < hit->length && i + 1 < sizeof text; ++i) {
        char c = hit->hitText != NULL ? hit->hitText[i] : 0;
        text[i] = c >= 0x20 && c < 0x7F ? c : '.';
    }
    text[i] = 0;
    snprintf(line, sizeof line, "hit size %d item %d at %lld volume %lld term %u length %u codepage %u \"%s\"",
             hit->recordSize, hit->itemId, (long long)hit->relativeOffset, (long long)hit->absoluteOffset,
             hit->searchTermId, hit->length, hit->codePage, text);
    Say(line);
    return 0;
}
