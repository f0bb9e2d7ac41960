// The case of a run: its search terms (those of --search and those that
// X-Tensions add), its properties (--case-title, --examiner, the run folder,
// the run's start as its creation time) and its one evidence object, the
// evidence of the run.
#include <algorithm>

#include "xthost/functions/contract_fault.h"
#include "xthost/functions/xwf_support.h"
#include "xthost/text.h"

using namespace xthost;

namespace {

constexpr std::size_t kMaxSearchTerms = 8191;
constexpr std::size_t kMaxSearchTermUnits = 90;
constexpr std::uint32_t kReuseExistingTerm = 0x01;

// Properties of XWF_GetCaseProp.
enum CaseProperty : std::int32_t {
    kCaseId = 0,
    kCaseTitle = 1,
    kCaseCreated = 2,
    kExaminer = 3,
    kCaseFile = 5,
    kCaseFolder = 6,
};

// Properties of XWF_GetEvObjProp: 6 and 9 are answered as pointers to text
// the host keeps, 7 and 13 written into the buffer, the rest as numbers.
enum EvidenceProperty : std::uint32_t {
    kNumber = 0,
    kId = 1,
    kParentId = 2,
    kTitle = 6,
    kExtendedTitle = 7,
    kInternalName = 9,
    kOutputDirectory = 13,
    kSize = 16,
};
// The run's one evidence object.
constexpr std::int64_t kEvidenceNumber = 0;
constexpr std::uint32_t kEvidenceId = 1;
// The host writes evidence texts into a buffer that it is not told the size
// of, and that must hold MAX_PATH units: never more than that.
constexpr std::size_t kEvidenceTextUnits = 260;

// Writes `text` into a buffer of `units` (its NUL included, the text cut to
// fit) and answers its length; -1 for no text.
std::int64_t WriteText(const std::u16string& text, void* buffer, std::size_t units) {
    if (text.empty()) return -1;
    if (buffer == nullptr || units == 0) return static_cast<std::int64_t>(text.size());
    const std::size_t length = std::min(text.size(), units - 1);
    auto* out = static_cast<char16_t*>(buffer);
    std::copy_n(text.data(), length, out);
    out[length] = u'\0';
    return static_cast<std::int64_t>(length);
}

// A pointer handed over as XWF_GetEvObjProp's result.
std::int64_t AsResult(const char16_t* text) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(text));
}

// The run's evidence when `handle` is its evidence object's handle.
Evidence* EvidenceOf(void* handle) {
    const HandleTarget* target = TargetOf(handle);
    return target != nullptr && target->kind == HandleKind::kEvidence ? target->evidence : nullptr;
}

}  // namespace

// The terms given with --search, numbered from 0 in their order, then the
// ones added.
const char16_t* XWF_GetSearchTerm(std::int32_t termId, void*) {
    const auto& terms = Host::Instance().searchTerms;
    // -1 asks for the number of terms, handed over as the pointer's value.
    if (termId == -1) return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(terms.size()));
    if (termId < 0 || static_cast<std::size_t>(termId) >= terms.size()) return nullptr;
    return terms[static_cast<std::size_t>(termId)].c_str();
}

std::int32_t XWF_AddSearchTerm(const char16_t* term, std::uint32_t flags) {
    return Guarded<std::int32_t>(-1, [&] {
        auto& terms = Host::Instance().searchTerms;
        std::u16string_view text = TextArgument(term);
        text = text.substr(0, kMaxSearchTermUnits);
        if (text.empty()) return -1;
        if ((flags & kReuseExistingTerm) != 0) {
            auto existing = std::find(terms.begin(), terms.end(), text);
            if (existing != terms.end()) return static_cast<std::int32_t>(existing - terms.begin());
        }
        if (terms.size() >= kMaxSearchTerms) return -1;
        terms.emplace_back(text);
        return static_cast<std::int32_t>(terms.size() - 1);
    });
}

std::int64_t XWF_GetCaseProp(void*, std::int32_t property, void* buffer, std::int32_t bufferUnits) {
    return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
        const Host& host = Host::Instance();
        const std::size_t units = bufferUnits > 0 ? static_cast<std::size_t>(bufferUnits) : 0;
        switch (property) {
            case kCaseTitle: return WriteText(host.caseTitle, buffer, units);
            case kCaseCreated: return host.caseCreated != 0 ? host.caseCreated : -1;
            case kExaminer: return WriteText(host.examiner, buffer, units);
            case kCaseFolder: return WriteText(host.caseFolder, buffer, units);
            // The run's case has no case file, so neither an ID kept in one
            // nor its path.
            case kCaseId:
            case kCaseFile:
            default: return -1;
        }
    });
}

void* XWF_GetFirstEvObj(void*) { return Host::Instance().EvidenceHandle(); }

void* XWF_GetNextEvObj(void*, void*) { return nullptr; }

void* XWF_OpenEvObj(void* evidence, std::uint32_t) {
    Evidence* opened = EvidenceOf(evidence);
    if (opened == nullptr || opened->Volumes().empty()) return nullptr;
    return Host::Instance().VolumeHandle(opened->Volumes().front().get());
}

// The evidence stays open for the whole run.
void XWF_CloseEvObj(void*) {}

void* XWF_GetEvObj(std::uint32_t evidenceId) {
    return evidenceId == kEvidenceId ? Host::Instance().EvidenceHandle() : nullptr;
}

std::int64_t XWF_GetEvObjProp(void* evidence, std::uint32_t property, void* buffer) {
    return Guarded<std::int64_t>(-1, [&]() -> std::int64_t {
        const Evidence* target = EvidenceOf(evidence);
        if (target == nullptr) return -1;
        Host& host = Host::Instance();
        switch (property) {
            case kNumber: return kEvidenceNumber;
            case kId: return kEvidenceId;
            case kParentId: return -1;
            case kTitle: return AsResult(host.KeptText(ToUtf16(target->FileName())));
            // One host shows the image's path in square brackets.
            case kInternalName: return AsResult(host.KeptText(u"[" + ToUtf16(target->Path()) + u"]"));
            case kExtendedTitle: return WriteText(ToUtf16(target->FileName()), buffer, kEvidenceTextUnits);
            // Where the case's output goes: the run folder.
            case kOutputDirectory: return WriteText(host.caseFolder, buffer, kEvidenceTextUnits);
            case kSize: return target->Size();
            default: return -1;
        }
    });
}

// Of the search terms' management only what changes nothing but a name:
// property 1 gives a term's flags (xthost's terms have none set), 2
// renames it, keeping at most 90 characters as the host does. Deleting
// terms (0) and setting flags (1 with a value) break the contract here.
std::uint32_t XWF_ManageSearchTerm(std::int32_t termId, std::int32_t property, void* value) {
    return Guarded<std::uint32_t>(0, [&]() -> std::uint32_t {
        auto& terms = Host::Instance().searchTerms;
        constexpr std::uint32_t kNoTerm = 0xFFFFFFFF;
        constexpr std::size_t kLongestName = 90;
        if (property == 1 && value == nullptr) {
            return termId >= 0 && static_cast<std::size_t>(termId) < terms.size() ? 0 : kNoTerm;
        }
        if (property == 2 && value != nullptr) {
            if (termId < 0 || static_cast<std::size_t>(termId) >= terms.size()) return 0;
            const std::u16string_view name = TextArgument(static_cast<const char16_t*>(value));
            if (name.empty()) return 0;
            terms[static_cast<std::size_t>(termId)] = std::u16string(name.substr(0, kLongestName));
            return 1;
        }
        ReportContractFault("XWF_ManageSearchTerm", "deleting terms or setting their flags");
        return 0;
    });
}
