#include "xthost/evidence/file_type.h"

#include <magic.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>
#include <unordered_map>

#include "xthost/evidence/mime_database.h"
#include "xthost/evidence/mime_magic.h"
#include "xthost/text.h"

namespace xthost {

// libmagic twice over: all its rules, for the words that describe a type
// the host has no name for; and only its tests of text (encodings, CSV,
// JSON), for data that no signature names.
struct FileTypeDetector::Cookies {
    magic_t description = nullptr;
    magic_t textType = nullptr;
    magic_t textDescription = nullptr;
    ~Cookies() {
        for (magic_t cookie : {description, textType, textDescription})
            if (cookie != nullptr) magic_close(cookie);
    }
};

namespace {

// libmagic's MIME type for data it cannot tell.
constexpr std::string_view kUnknownMime = "application/octet-stream";

// Tests that cannot change what the host reports: the details of ELF
// files and OS/2 applications (the description ends before them), and a
// look inside compressed data (the type is the compressed one).
constexpr int kNoInapplicableTests = MAGIC_NO_CHECK_ELF | MAGIC_NO_CHECK_APPTYPE | MAGIC_NO_CHECK_COMPRESS;
// What tells text from other data once the signatures have found nothing:
// libmagic's rules (a pass over all of them costs hundreds of
// microseconds), archives and compound files are the signatures' part.
constexpr int kTextTestsOnly = MAGIC_NO_CHECK_SOFT | MAGIC_NO_CHECK_TAR | MAGIC_NO_CHECK_CDF;

magic_t OpenCookie(int flags) {
    magic_t cookie = magic_open(flags | kNoInapplicableTests);
    if (cookie != nullptr && magic_load(cookie, nullptr) != 0) {
        magic_close(cookie);
        return nullptr;
    }
    return cookie;
}

std::string Answer(magic_t cookie, const std::uint8_t* data, std::size_t size) {
    const char* answer = magic_buffer(cookie, data, size);
    return answer == nullptr ? std::string() : std::string(answer);
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The host names common types in its own words ("" for other types).
std::string_view HostName(std::string_view mime) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kHostNames = {{
        {"image/jpeg", "JPEG"},
        {"image/png", "PNG"},
        {"image/gif", "GIF"},
        {"image/bmp", "Bitmap"},
        {"application/zip", "ZIP"},
        {"application/gzip", "GZip"},
        {"application/x-7z-compressed", "7-Zip"},
        {"application/pdf", "PDF"},
        {"text/csv", "Comma-separated values"},
        {"text/plain", "Plain text"},
        {"text/html", "HTML"},
        {"application/x-executable", "ELF executable"},
    }};
    for (const auto& [type, name] : kHostNames)
        if (mime == type) return name;
    return {};
}

// Other types keep libmagic's description up to its first comma, less the
// generic tail.
std::string Description(std::string_view magicText) {
    std::string_view text = magicText.substr(0, magicText.find(','));
    for (std::string_view tail : {" image data", " archive data", " compressed data", " document", " data"}) {
        if (text.size() > tail.size() && text.substr(text.size() - tail.size()) == tail) {
            text.remove_suffix(tail.size());
            break;
        }
    }
    return std::string(text);
}

std::string Category(std::string_view mime) {
    if (StartsWith(mime, "image/")) return "Pictures";
    if (StartsWith(mime, "audio/")) return "Audio";
    if (StartsWith(mime, "video/")) return "Video";
    for (std::string_view archive :
         {"application/zip", "application/gzip", "application/x-tar", "application/x-7z-compressed",
          "application/x-rar", "application/vnd.rar", "application/x-bzip2", "application/x-xz", "application/zstd",
          "application/x-iso9660-image"})
        if (mime == archive) return "Archives/Backup";
    for (std::string_view document :
         {"application/pdf", "application/msword", "application/rtf", "text/rtf",
          "application/vnd.openxmlformats-officedocument", "application/vnd.oasis.opendocument", "application/vnd.ms-"})
        if (StartsWith(mime, document)) return "Documents";
    for (std::string_view program : {"application/x-executable", "application/x-pie-executable",
                                     "application/x-sharedlib", "application/x-dosexec", "application/x-mach-binary"})
        if (mime == program) return "Programs";
    if (StartsWith(mime, "text/")) return "Text";
    return "Other/unknown type";
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name's extension in lower case, "" when it has none.
std::string ExtensionOf(const std::u16string& name) {
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return Lower(ToUtf8(name.substr(dot + 1)));
}

// Every text/* type is a kind of plain text, and so are some others
// (shell scripts).
bool IsText(const MimeDatabase& database, const std::string& type) { return database.IsKindOf(type, "text/plain"); }

// Whether a type that the extension claims can be what the data is: the
// detected type, one it is a kind of (plain text for CSV) or a kind of it
// (a DOCX for a ZIP, CSV for plain text, as data cannot tell every kind).
// Text is never a kind of binary data, as the database has it for scripts
// that are kinds of executables.
bool ClaimFits(const MimeDatabase& database, const std::string& claim, const std::string& detected) {
    // Any data is a kind of octet stream: ".bin" claims no type in particular.
    if (claim == kUnknownMime) return false;
    return (IsText(database, detected) || !IsText(database, claim)) && database.Related(claim, detected);
}

bool ClaimsAType(const std::set<std::string>& claims) {
    return std::any_of(claims.begin(), claims.end(), [](const std::string& claim) { return claim != kUnknownMime; });
}

// The kind of the detected type that the extension names, when it names
// one: the more precise type (a ZIP named .docx is a DOCX, as the host too
// takes a confirmed extension's type).
std::string ClaimedKind(const MimeDatabase& database, const std::set<std::string>& claims, const std::string& detected) {
    for (const std::string& claim : claims)
        if (claim != detected && ClaimFits(database, claim, detected) && database.IsKindOf(claim, detected))
            return claim;
    return detected;
}

}  // namespace

struct FileTypeDetector::Verdict {
    std::int32_t status = type_status::kNotVerified;
    std::string named;          // the type the item is given
    std::u16string category;
    std::u16string hostName;    // empty: the host has no words for the type
};

struct FileTypeDetector::Verdicts {
    std::unordered_map<std::string, Verdict> byTypeAndExtension;
};

FileTypeDetector::FileTypeDetector()
    : cookies_(std::make_unique<Cookies>()), verdicts_(std::make_unique<Verdicts>()) {
    cookies_->description = OpenCookie(MAGIC_NONE);
    cookies_->textType = OpenCookie(MAGIC_MIME_TYPE | kTextTestsOnly);
    cookies_->textDescription = OpenCookie(MAGIC_NONE | kTextTestsOnly);
}

FileTypeDetector::~FileTypeDetector() = default;

bool FileTypeDetector::Ready() const {
    return cookies_->description != nullptr && cookies_->textType != nullptr &&
           cookies_->textDescription != nullptr && MimeMagic::System().Loaded();
}

FileType FileTypeDetector::FileSystemMetadata() {
    FileType type;
    type.status = type_status::kNotVerified;
    type.category = u"Other/unknown type";
    return type;
}

FileType FileTypeDetector::Detect(const std::uint8_t* data, std::size_t size, const std::u16string& name) const {
    FileType type;
    if (!Ready()) {
        type.status = type_status::kError;
        return type;
    }
    if (size == 0) {
        type.status = type_status::kTooSmall;
        type.category = u"Other/unknown type";
        return type;
    }
    std::string detected(MimeMagic::System().Match(data, size));
    const bool bySignature = !detected.empty();
    // The signatures name types as the database does; libmagic may use an alias.
    if (!bySignature) detected = MimeDatabase::System().Canonical(Answer(cookies_->textType, data, size));
    if (detected.empty() || detected == kUnknownMime) {
        type.status = type_status::kTotallyUnknown;
        type.category = u"Other/unknown type";
        return type;
    }

    const Verdict& verdict = Compare(detected, bySignature, name);
    type.status = verdict.status;
    type.category = verdict.category;
    type.description = verdict.hostName;
    if (type.description.empty()) {
        // libmagic's words; its pass over all its rules is paid only for
        // types the host has no name for.
        const bool textAsDetected = !bySignature && verdict.named == detected;
        std::string description =
            Description(Answer(textAsDetected ? cookies_->textDescription : cookies_->description, data, size));
        if (description.empty() || description == "data") description = verdict.named;
        type.description = ToUtf16(description);
    }
    return type;
}

const FileTypeDetector::Verdict& FileTypeDetector::Compare(const std::string& detected, bool bySignature,
                                                           const std::u16string& name) const {
    const std::string extension = ExtensionOf(name);
    std::string key = detected;
    key += bySignature ? '\1' : '\0';
    key += extension;
    auto known = verdicts_->byTypeAndExtension.find(key);
    if (known != verdicts_->byTypeAndExtension.end()) return known->second;

    const MimeDatabase& database = MimeDatabase::System();
    Verdict verdict;
    verdict.named = detected;
    const std::set<std::string>& claims = database.TypesOfExtension(extension);
    if (extension.empty()) {
        verdict.status = type_status::kNewlyIdentified;
    } else if (std::any_of(claims.begin(), claims.end(),
                           [&](const std::string& claim) { return ClaimFits(database, claim, detected); })) {
        verdict.status = type_status::kConfirmed;
        // Only a signature names a type of which the extension can name a
        // kind; text keeps the kind its own tests found.
        if (bySignature) verdict.named = ClaimedKind(database, claims, detected);
    } else if (ClaimsAType(claims) && database.Knows(detected)) {
        verdict.status = type_status::kMismatch;  // the extension of another known type
    } else {
        verdict.status = type_status::kNotConfirmed;
    }
    verdict.category = ToUtf16(Category(verdict.named));
    verdict.hostName = ToUtf16(HostName(verdict.named));
    return verdicts_->byTypeAndExtension.emplace(std::move(key), std::move(verdict)).first->second;
}

}  // namespace xthost
