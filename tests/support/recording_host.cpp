/*
 * Plays the host for the extension under test. An exported XWF_ function writes its name and
 * arguments to a shared list of calls, then hands over to the matching callable in the shared
 * Answers, or gives a fixed default when a test has set none. Tests install answers, drive the
 * extension and then read the calls and messages back. All of this state lives as long as the
 * process, so it carries over from one test to the next until Reset is called.
 */
#include "tests/support/recording_host.h"

#include "platform/utf.h"

#include <cstring>
#include <type_traits>

namespace testhost {
namespace {

std::vector<HostCall> calls;
std::vector<Message> messages;
Answers currentAnswers;

// Marks an argument whose characters are to be recorded. A bare const char16_t* would land in the
// pointer branch of Recorder and be written as an address.
struct Text {
    const char16_t* value;
};
// Marks a pointer of which only null or not null is recorded. Buffer addresses change from run to
// run, so a test could not compare them with a fixed string.
struct Out {
    const void* pointer;
};

// Builds one HostCall while arguments are streamed into it and files it when it is destroyed. For
// example, XWF_AddComment(7, u"seen", 1) leaves the arguments 7, "seen", 1 as one string, and
// "seen" alone in texts.
class Recorder {
public:
    explicit Recorder(const char* name) { call_.name = name; }
    // Used as a temporary, the recorder dies at the end of its statement, so the call is already
    // in the list when the answer runs. Calls that an answer makes in turn therefore follow it.
    ~Recorder() { calls.push_back(std::move(call_)); }

    // The order of the branches matters only for what T is: Text and Out are structs with their
    // own form, bare pointers become decimal numbers, and the rest must be something
    // std::to_string accepts. A null handle is thus recorded as 0, not as null.
    template <typename T>
    Recorder& operator<<(T value) {
        Separate();
        if constexpr (std::is_same_v<T, Text>) {
            if (value.value == nullptr) {
                call_.arguments += "null";
            } else {
                // Copied, since the caller's string need only live as long as the call. Quotes
                // inside the text are not escaped in arguments, so texts is the place to compare
                // exact content.
                std::u16string text(value.value);
                call_.arguments += "\"" + ToUtf8(text) + "\"";
                // Moved last, after the UTF-8 form has been made from it. A null text adds nothing
                // to texts, so an index there counts the non-null texts and not the argument
                // positions.
                call_.texts.push_back(std::move(text));
            }
        } else if constexpr (std::is_same_v<T, Out>) {
            call_.arguments += value.pointer == nullptr ? "null" : "ptr";
        } else if constexpr (std::is_pointer_v<T>) {
            call_.arguments += std::to_string(reinterpret_cast<std::intptr_t>(value));
        } else {
            call_.arguments += std::to_string(value);
        }
        return *this;
    }

private:
    // An empty string means that no argument has been written yet. This holds because even an
    // empty text leaves its two quotes behind and a null one leaves the word null.
    void Separate() {
        if (!call_.arguments.empty()) call_.arguments += ", ";
    }
    HostCall call_;
};

}  // namespace

// Gives the live object and not a copy: an answer assigned through it takes effect from the next
// call of that function on.
Answers& answers() { return currentAnswers; }
// A reference to the growing list. Further host calls may move its elements and Reset empties it,
// so do not keep references to single calls across either.
const std::vector<HostCall>& Calls() { return calls; }
const std::vector<Message>& Messages() { return messages; }

// Returns copies in the order of recording, which stay valid after later calls or a Reset. The
// name must match exactly, with its XWF_ prefix.
std::vector<HostCall> CallsTo(const std::string& name) {
    std::vector<HostCall> matching;
    for (const HostCall& call : calls)
        if (call.name == name) matching.push_back(call);
    return matching;
}

// Keeps the order of output but drops the flags; Messages() has both.
std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const Message& message : messages) texts.push_back(ToUtf8(message.text));
    return texts;
}

// Also discards the installed answers, so a test must set its own after this call and not before
// it.
void Reset() {
    calls.clear();
    messages.clear();
    currentAnswers = Answers{};
}

std::string ToUtf8(const std::u16string& text) { return platform::EncodeUtf8(text); }

std::u16string ToUtf16(const std::string& text) { return platform::DecodeUtf8(text); }

}  // namespace testhost

using namespace testhost;
using host::Handle;

// Which of them the executable exports is decided at link time (a dynamic
// list, on Windows a .def file): see TestHost.cmake.
#ifdef _WIN32
#define HOST_EXPORT extern "C"
#else
// extern "C" keeps the plain name that a lookup by string needs, and the visibility attribute
// keeps the symbol exportable even when the program is compiled with hidden visibility.
#define HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The pattern for the functions below: record, then ask the answer if there is one, else return
// the default. Here which is streamed as a bare pointer, so its numeric value shows up in the
// record.
HOST_EXPORT std::int64_t XWF_GetSize(Handle volumeOrItem, void* which) {
    Recorder("XWF_GetSize") << volumeOrItem << which;
    return currentAnswers.GetSize ? currentAnswers.GetSize(volumeOrItem, which) : 0;
}
// Without an answer nothing is written to name, so the caller sees whatever its buffer held
// before. The same goes for the other output parameters in this file.
HOST_EXPORT void XWF_GetVolumeName(Handle volume, char16_t* name, std::uint32_t type) {
    Recorder("XWF_GetVolumeName") << volume << Out{name} << type;
    if (currentAnswers.GetVolumeName) currentAnswers.GetVolumeName(volume, name, type);
}
HOST_EXPORT void XWF_GetVolumeInformation(Handle volume, std::int32_t* fileSystem, std::uint32_t* bytesPerSector,
                                          std::uint32_t* sectorsPerCluster, std::int64_t* clusterCount,
                                          std::int64_t* firstClusterSectorNo) {
    Recorder("XWF_GetVolumeInformation") << volume << Out{fileSystem} << Out{bytesPerSector} << Out{sectorsPerCluster}
                                         << Out{clusterCount} << Out{firstClusterSectorNo};
    if (currentAnswers.GetVolumeInformation)
        currentAnswers.GetVolumeInformation(volume, fileSystem, bytesPerSector, sectorsPerCluster, clusterCount,
                                            firstClusterSectorNo);
}
HOST_EXPORT std::int32_t XWF_GetSectorContents(Handle volume, std::int64_t sector, char16_t* description,
                                               std::int32_t* itemId) {
    Recorder("XWF_GetSectorContents") << volume << sector << Out{description} << Out{itemId};
    return currentAnswers.GetSectorContents ? currentAnswers.GetSectorContents(volume, sector, description, itemId) : 0;
}
// The default of 0 reports that no bytes were read. An answer has to fill buffer itself and must
// stay within count.
HOST_EXPORT std::uint32_t XWF_Read(Handle volume, std::int64_t offset, std::uint8_t* buffer, std::uint32_t count) {
    Recorder("XWF_Read") << volume << offset << Out{buffer} << count;
    return currentAnswers.Read ? currentAnswers.Read(volume, offset, buffer, count) : 0;
}
HOST_EXPORT std::int64_t XWF_GetVSProp(std::int32_t property, void* buffer) {
    Recorder("XWF_GetVSProp") << property << Out{buffer};
    return currentAnswers.GetVSProp ? currentAnswers.GetVSProp(property, buffer) : 0;
}
HOST_EXPORT std::uint32_t XWF_GetItemCount(Handle volume) {
    Recorder("XWF_GetItemCount") << volume;
    return currentAnswers.GetItemCount ? currentAnswers.GetItemCount(volume) : 0;
}
HOST_EXPORT std::int32_t XWF_CreateItem(const char16_t* name, std::uint32_t flags) {
    Recorder("XWF_CreateItem") << Text{name} << flags;
    return currentAnswers.CreateItem ? currentAnswers.CreateItem(name, flags) : 0;
}
// An answer returns a bare pointer, so the string behind it must outlive the answer: a literal or
// static storage will do, a local string will not.
HOST_EXPORT const char16_t* XWF_GetItemName(std::int32_t itemId) {
    Recorder("XWF_GetItemName") << itemId;
    return currentAnswers.GetItemName ? currentAnswers.GetItemName(itemId) : nullptr;
}
HOST_EXPORT std::int64_t XWF_GetItemSize(std::int32_t itemId) {
    Recorder("XWF_GetItemSize") << itemId;
    return currentAnswers.GetItemSize ? currentAnswers.GetItemSize(itemId) : 0;
}
HOST_EXPORT void XWF_SetItemSize(std::int32_t itemId, std::int64_t size) {
    Recorder("XWF_SetItemSize") << itemId << size;
    if (currentAnswers.SetItemSize) currentAnswers.SetItemSize(itemId, size);
}
HOST_EXPORT void XWF_GetItemOfs(std::int32_t itemId, std::int64_t* offset, std::int64_t* sector) {
    Recorder("XWF_GetItemOfs") << itemId << Out{offset} << Out{sector};
    if (currentAnswers.GetItemOfs) currentAnswers.GetItemOfs(itemId, offset, sector);
}
HOST_EXPORT void XWF_SetItemOfs(std::int32_t itemId, std::int64_t offset, std::int64_t sector) {
    Recorder("XWF_SetItemOfs") << itemId << offset << sector;
    if (currentAnswers.SetItemOfs) currentAnswers.SetItemOfs(itemId, offset, sector);
}
// With no answer, *success is left untouched while 0 is returned. An answer should set it when it
// is not null, as callers may pass null.
HOST_EXPORT std::int64_t XWF_GetItemInformation(std::int32_t itemId, std::int32_t type, std::int32_t* success) {
    Recorder("XWF_GetItemInformation") << itemId << type << Out{success};
    return currentAnswers.GetItemInformation ? currentAnswers.GetItemInformation(itemId, type, success) : 0;
}
// The default 0 is also a possible item id. A test that walks up parents needs an answer that ends
// the chain, such as -1 for the root; otherwise each step leads to item 0 again.
HOST_EXPORT std::int32_t XWF_GetItemParent(std::int32_t itemId) {
    Recorder("XWF_GetItemParent") << itemId;
    return currentAnswers.GetItemParent ? currentAnswers.GetItemParent(itemId) : 0;
}
HOST_EXPORT void XWF_SetItemParent(std::int32_t childId, std::int32_t parentId) {
    Recorder("XWF_SetItemParent") << childId << parentId;
    if (currentAnswers.SetItemParent) currentAnswers.SetItemParent(childId, parentId);
}
// units is the capacity that the caller claims for buffer, and it is recorded so that a test can
// check it. An answer must not write beyond it.
HOST_EXPORT std::int32_t XWF_GetHashSetAssocs(std::int32_t itemId, char16_t* buffer, std::int32_t units) {
    Recorder("XWF_GetHashSetAssocs") << itemId << Out{buffer} << units;
    return currentAnswers.GetHashSetAssocs ? currentAnswers.GetHashSetAssocs(itemId, buffer, units) : 0;
}
HOST_EXPORT std::int32_t XWF_GetReportTableAssocs(std::int32_t itemId, char16_t* buffer, std::int32_t units) {
    Recorder("XWF_GetReportTableAssocs") << itemId << Out{buffer} << units;
    return currentAnswers.GetReportTableAssocs ? currentAnswers.GetReportTableAssocs(itemId, buffer, units) : 0;
}
HOST_EXPORT std::int32_t XWF_AddToReportTable(std::int32_t itemId, const char16_t* name, std::uint32_t flags) {
    Recorder("XWF_AddToReportTable") << itemId << Text{name} << flags;
    return currentAnswers.AddToReportTable ? currentAnswers.AddToReportTable(itemId, name, flags) : 0;
}
HOST_EXPORT const char16_t* XWF_GetComment(std::int32_t itemId) {
    Recorder("XWF_GetComment") << itemId;
    return currentAnswers.GetComment ? currentAnswers.GetComment(itemId) : nullptr;
}
HOST_EXPORT std::int32_t XWF_AddComment(std::int32_t itemId, const char16_t* comment, std::uint32_t how) {
    Recorder("XWF_AddComment") << itemId << Text{comment} << how;
    return currentAnswers.AddComment ? currentAnswers.AddComment(itemId, comment, how) : 0;
}
// Stored twice: as a call like the others, and as a Message with its flags. A null message reads
// null in the call but becomes an empty text in messages, so only the call tells the two apart.
HOST_EXPORT void XWF_OutputMessage(const char16_t* message, std::uint32_t flags) {
    Recorder("XWF_OutputMessage") << Text{message} << flags;
    messages.push_back({message == nullptr ? std::u16string() : std::u16string(message), flags});
    if (currentAnswers.OutputMessage) currentAnswers.OutputMessage(message, flags);
}
HOST_EXPORT void XWF_ShowProgress(const char16_t* caption, std::uint32_t flags) {
    Recorder("XWF_ShowProgress") << Text{caption} << flags;
    if (currentAnswers.ShowProgress) currentAnswers.ShowProgress(caption, flags);
}
HOST_EXPORT void XWF_SetProgressPercentage(std::uint32_t percent) {
    Recorder("XWF_SetProgressPercentage") << percent;
    if (currentAnswers.SetProgressPercentage) currentAnswers.SetProgressPercentage(percent);
}
// Null and empty descriptions stay distinct in the record: the first gives the word null, the
// second a pair of quotes.
HOST_EXPORT void XWF_SetProgressDescription(const char16_t* description) {
    Recorder("XWF_SetProgressDescription") << Text{description};
    if (currentAnswers.SetProgressDescription) currentAnswers.SetProgressDescription(description);
}
// With nothing streamed the recorder is destroyed at once, and the call is filed with empty
// arguments.
HOST_EXPORT void XWF_HideProgress() {
    Recorder("XWF_HideProgress");
    if (currentAnswers.HideProgress) currentAnswers.HideProgress();
}
HOST_EXPORT std::int32_t XWF_GetBlock(Handle volume, std::int64_t* start, std::int64_t* end) {
    Recorder("XWF_GetBlock") << volume << Out{start} << Out{end};
    return currentAnswers.GetBlock ? currentAnswers.GetBlock(volume, start, end) : 0;
}
HOST_EXPORT const char16_t* XWF_GetExtractedMetadata(std::int32_t itemId) {
    Recorder("XWF_GetExtractedMetadata") << itemId;
    return currentAnswers.GetExtractedMetadata ? currentAnswers.GetExtractedMetadata(itemId) : nullptr;
}
HOST_EXPORT std::int32_t XWF_GetHashValue(std::int32_t itemId, void* buffer) {
    Recorder("XWF_GetHashValue") << itemId << Out{buffer};
    return currentAnswers.GetHashValue ? currentAnswers.GetHashValue(itemId, buffer) : 0;
}
HOST_EXPORT std::int64_t XWF_GetProp(Handle volume, std::uint32_t property, void* buffer) {
    Recorder("XWF_GetProp") << volume << property << Out{buffer};
    return currentAnswers.GetProp ? currentAnswers.GetProp(volume, property, buffer) : 0;
}

HOST_EXPORT std::int32_t XWF_ShouldStop() {
    Recorder("XWF_ShouldStop");
    return currentAnswers.ShouldStop ? currentAnswers.ShouldStop() : 0;
}
// The prompt is recorded by content, the buffer only by presence. Typed text has to come from an
// answer that writes to buffer and returns the result to go with it.
HOST_EXPORT std::int64_t XWF_GetUserInput(const char16_t* prompt, char16_t* buffer, std::uint32_t units,
                                          std::uint32_t flags) {
    Recorder("XWF_GetUserInput") << Text{prompt} << Out{buffer} << units << flags;
    return currentAnswers.GetUserInput ? currentAnswers.GetUserInput(prompt, buffer, units, flags) : 0;
}
// Size and flags share one parameter and are recorded as one undivided decimal number.
HOST_EXPORT std::int32_t XWF_GetItemType(std::int32_t itemId, char16_t* buffer, std::uint32_t unitsAndFlags) {
    Recorder("XWF_GetItemType") << itemId << Out{buffer} << unitsAndFlags;
    return currentAnswers.GetItemType ? currentAnswers.GetItemType(itemId, buffer, unitsAndFlags) : 0;
}
HOST_EXPORT std::int32_t XWF_SetItemType(std::int32_t itemId, const char16_t* description, std::int32_t status) {
    Recorder("XWF_SetItemType") << itemId << Text{description} << status;
    return currentAnswers.SetItemType ? currentAnswers.SetItemType(itemId, description, status) : 0;
}
HOST_EXPORT std::int32_t XWF_SetItemInformation(std::int32_t itemId, std::int32_t type, std::int64_t value) {
    Recorder("XWF_SetItemInformation") << itemId << type << value;
    return currentAnswers.SetItemInformation ? currentAnswers.SetItemInformation(itemId, type, value) : 0;
}
HOST_EXPORT std::uint32_t XWF_GetFileCount(std::int32_t directoryId) {
    Recorder("XWF_GetFileCount") << directoryId;
    return currentAnswers.GetFileCount ? currentAnswers.GetFileCount(directoryId) : 0;
}
HOST_EXPORT std::int32_t XWF_FindItem1(std::int32_t parentId, const char16_t* name, std::uint32_t flags,
                                       std::int32_t startId) {
    Recorder("XWF_FindItem1") << parentId << Text{name} << flags << startId;
    return currentAnswers.FindItem1 ? currentAnswers.FindItem1(parentId, name, flags, startId) : 0;
}
HOST_EXPORT std::int32_t XWF_AddExtractedMetadata(std::int32_t itemId, const char16_t* text, std::uint32_t how) {
    Recorder("XWF_AddExtractedMetadata") << itemId << Text{text} << how;
    return currentAnswers.AddExtractedMetadata ? currentAnswers.AddExtractedMetadata(itemId, text, how) : 0;
}
// The bytes behind hash do not reach the record. A test that cares about them must copy them in
// its answer, while the pointer is still valid.
HOST_EXPORT std::int32_t XWF_SetHashValue(std::int32_t itemId, void* hash, std::uint32_t which) {
    Recorder("XWF_SetHashValue") << itemId << Out{hash} << which;
    return currentAnswers.SetHashValue ? currentAnswers.SetHashValue(itemId, hash, which) : 0;
}
HOST_EXPORT const char16_t* XWF_GetSearchTerm(std::int32_t termId, void* reserved) {
    Recorder("XWF_GetSearchTerm") << termId << Out{reserved};
    return currentAnswers.GetSearchTerm ? currentAnswers.GetSearchTerm(termId, reserved) : nullptr;
}
HOST_EXPORT std::int32_t XWF_AddSearchTerm(const char16_t* term, std::uint32_t flags) {
    Recorder("XWF_AddSearchTerm") << Text{term} << flags;
    return currentAnswers.AddSearchTerm ? currentAnswers.AddSearchTerm(term, flags) : 0;
}
HOST_EXPORT std::int64_t XWF_GetCaseProp(void* reserved, std::int32_t property, void* buffer, std::int32_t units) {
    Recorder("XWF_GetCaseProp") << Out{reserved} << property << Out{buffer} << units;
    return currentAnswers.GetCaseProp ? currentAnswers.GetCaseProp(reserved, property, buffer, units) : 0;
}
// The default null means there is no first object, so a walk over evidence objects is empty until
// a test answers this and XWF_GetNextEvObj.
HOST_EXPORT Handle XWF_GetFirstEvObj(void* reserved) {
    Recorder("XWF_GetFirstEvObj") << Out{reserved};
    return currentAnswers.GetFirstEvObj ? currentAnswers.GetFirstEvObj(reserved) : nullptr;
}
// previous is recorded as a number, which lets a test follow the walk from handle to handle. An
// answer must return null at some point or the walk does not end.
HOST_EXPORT Handle XWF_GetNextEvObj(Handle previous, void* reserved) {
    Recorder("XWF_GetNextEvObj") << previous << Out{reserved};
    return currentAnswers.GetNextEvObj ? currentAnswers.GetNextEvObj(previous, reserved) : nullptr;
}
HOST_EXPORT Handle XWF_OpenEvObj(Handle evidence, std::uint32_t flags) {
    Recorder("XWF_OpenEvObj") << evidence << flags;
    return currentAnswers.OpenEvObj ? currentAnswers.OpenEvObj(evidence, flags) : nullptr;
}
HOST_EXPORT void XWF_CloseEvObj(Handle evidence) {
    Recorder("XWF_CloseEvObj") << evidence;
    if (currentAnswers.CloseEvObj) currentAnswers.CloseEvObj(evidence);
}
HOST_EXPORT Handle XWF_GetEvObj(std::uint32_t evidenceId) {
    Recorder("XWF_GetEvObj") << evidenceId;
    return currentAnswers.GetEvObj ? currentAnswers.GetEvObj(evidenceId) : nullptr;
}
HOST_EXPORT std::int64_t XWF_GetEvObjProp(Handle evidence, std::uint32_t property, void* buffer) {
    Recorder("XWF_GetEvObjProp") << evidence << property << Out{buffer};
    return currentAnswers.GetEvObjProp ? currentAnswers.GetEvObjProp(evidence, property, buffer) : 0;
}
// Only the presence of the structure is recorded. Its fields have to be read inside an answer.
HOST_EXPORT std::int32_t XWF_AddEvent(host::EventInfo* event) {
    Recorder("XWF_AddEvent") << Out{event};
    return currentAnswers.AddEvent ? currentAnswers.AddEvent(event) : 0;
}
// Defaults to 0xFFFFFFFF, unlike the zeros above, so an unanswered call cannot be mistaken for a
// result of 0. The structure is not filled in that case.
HOST_EXPORT std::uint32_t XWF_GetEvent(std::uint32_t eventNumber, host::EventInfo* event) {
    Recorder("XWF_GetEvent") << eventNumber << Out{event};
    return currentAnswers.GetEvent ? currentAnswers.GetEvent(eventNumber, event) : 0xFFFFFFFF;
}
HOST_EXPORT void* XWF_GetRasterImage(host::RasterImageInfo* info) {
    Recorder("XWF_GetRasterImage") << Out{info};
    return currentAnswers.GetRasterImage ? currentAnswers.GetRasterImage(info) : nullptr;
}
// flags is recorded by the value it has on entry, before an answer can change it. A null pointer
// is written as 4294967295, the same as a value with all bits set.
HOST_EXPORT void* XWF_GetMetadataEx(Handle item, std::uint32_t* flags) {
    Recorder("XWF_GetMetadataEx") << item << (flags != nullptr ? *flags : 0xFFFFFFFFu);
    return currentAnswers.GetMetadataEx ? currentAnswers.GetMetadataEx(item, flags) : nullptr;
}
// Nothing is freed here: memory handed out by an answer stays the test's to release. The address
// is recorded as a number, so it can be matched with the buffer given out earlier, and the default
// 1 differs from the usual 0.
HOST_EXPORT std::int32_t XWF_ReleaseMem(void* buffer) {
    Recorder("XWF_ReleaseMem") << buffer;
    return currentAnswers.ReleaseMem ? currentAnswers.ReleaseMem(buffer) : 1;
}
// Defaults to -1, since 0 could be taken for the id of a new item.
HOST_EXPORT std::int32_t XWF_CreateFile(const char16_t* name, std::uint32_t flags, std::int32_t parentId,
                                        void* sourceInfo) {
    Recorder("XWF_CreateFile") << Text{name} << flags << parentId << Out{sourceInfo};
    return currentAnswers.CreateFile ? currentAnswers.CreateFile(name, flags, parentId, sourceInfo) : -1;
}
HOST_EXPORT std::int32_t XWF_SetBlock(Handle volume, std::int64_t start, std::int64_t end) {
    Recorder("XWF_SetBlock") << volume << start << end;
    return currentAnswers.SetBlock ? currentAnswers.SetBlock(volume, start, end) : 0;
}
HOST_EXPORT std::int32_t XWF_SelectVolumeSnapshot(Handle volume) {
    Recorder("XWF_SelectVolumeSnapshot") << volume;
    return currentAnswers.SelectVolumeSnapshot ? currentAnswers.SelectVolumeSnapshot(volume) : 0;
}
HOST_EXPORT std::uint32_t XWF_ManageSearchTerm(std::int32_t termId, std::int32_t property, void* value) {
    // A named recorder, because the way value is recorded depends on property. It lives to the end
    // of the function, so this call is filed after its answer has run, and calls made by that
    // answer come before it.
    Recorder recorder("XWF_ManageSearchTerm");
    recorder << termId << property;
    // Only for property 2 is value read as a zero-terminated UTF-16 text. For other properties it
    // may point to something else, so it is not dereferenced.
    if (property == 2 && value != nullptr) {
        recorder << Text{static_cast<const char16_t*>(value)};
    } else {
        recorder << Out{value};
    }
    return currentAnswers.ManageSearchTerm ? currentAnswers.ManageSearchTerm(termId, property, value) : 0;
}
// optional is read on entry, before the answer can overwrite it; -99 stands for a null pointer. A
// call with null, 5 and a pointer to 2 is recorded as null, 5, 2.
HOST_EXPORT void* XWF_GetReportTableInfo(void* reserved, std::int32_t tableId, std::int32_t* optional) {
    Recorder("XWF_GetReportTableInfo") << Out{reserved} << tableId << (optional != nullptr ? *optional : -99);
    return currentAnswers.GetReportTableInfo ? currentAnswers.GetReportTableInfo(reserved, tableId, optional)
                                             : nullptr;
}
#ifndef QUILLON_TEST_HOST_OMITS_XWF_GetEvObjReportTableAssocs
// A host compiled with the macro above lacks this export, so a lookup of the name finds nothing
// there. The two functions after it can be left out in the same way.
HOST_EXPORT void* XWF_GetEvObjReportTableAssocs(Handle evidence, std::int32_t flags, std::int32_t* count) {
    Recorder("XWF_GetEvObjReportTableAssocs") << evidence << flags << (count != nullptr ? *count : -99);
    return currentAnswers.GetEvObjReportTableAssocs ? currentAnswers.GetEvObjReportTableAssocs(evidence, flags, count)
                                                    : nullptr;
}
#endif
#ifndef QUILLON_TEST_HOST_OMITS_XWF_GetColumnTitle
HOST_EXPORT std::int32_t XWF_GetColumnTitle(std::uint16_t windowNumber, std::uint16_t columnIndex, char16_t* buffer) {
    Recorder("XWF_GetColumnTitle") << windowNumber << columnIndex << Out{buffer};
    return currentAnswers.GetColumnTitle ? currentAnswers.GetColumnTitle(windowNumber, columnIndex, buffer) : 0;
}
#endif
#ifndef QUILLON_TEST_HOST_OMITS_XWF_GetCellText
// Defaults to -1, which keeps an unanswered call apart from a result of 0. bufferUnits is the
// limit for an answer that writes text.
HOST_EXPORT std::int32_t XWF_GetCellText(std::int32_t itemId, void* pointer, std::uint32_t flags,
                                         std::uint16_t columnIndex, char16_t* buffer, std::uint32_t bufferUnits) {
    Recorder("XWF_GetCellText") << itemId << Out{pointer} << flags << columnIndex << Out{buffer} << bufferUnits;
    return currentAnswers.GetCellText
               ? currentAnswers.GetCellText(itemId, pointer, flags, columnIndex, buffer, bufferUnits)
               : -1;
}
#endif

// The default null tells the caller that the item could not be opened. A test that needs content
// must answer this as well as XWF_Read.
HOST_EXPORT Handle XWF_OpenItem(Handle volume, std::int32_t itemId, std::uint32_t flags) {
    Recorder("XWF_OpenItem") << volume << itemId << flags;
    return currentAnswers.OpenItem ? currentAnswers.OpenItem(volume, itemId, flags) : nullptr;
}
// The handle is recorded as a decimal number, so a test can compare it with the one its
// XWF_OpenItem answer returned: 0x1000 appears as 4096.
HOST_EXPORT void XWF_Close(Handle volumeOrItem) {
    Recorder("XWF_Close") << volumeOrItem;
    if (currentAnswers.Close) currentAnswers.Close(volumeOrItem);
}

// The names that Quillon looks up but never calls: present, and recorded if
// anything ever calls them.
#define HOST_FUNCTION_UncalledFn(name) \
    HOST_EXPORT void name() { Recorder(#name); }
#include "tests/support/uncalled_host_functions.inc"
