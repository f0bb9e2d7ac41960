#include "xthost/evidence/file_type.h"

#include <magic.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string_view>

#include "xthost/evidence/mime_database.h"
#include "xthost/text.h"

namespace xthost {

struct FileTypeDetector::Cookies {
    magic_t description = nullptr;
    magic_t mimeType = nullptr;
    ~Cookies() {
        for (magic_t cookie : {description, mimeType})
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

bool IsText(std::string_view mime) { return StartsWith(mime, "text/"); }

// Whether the name's extension belongs to the detected type, to a type it is
// a kind of (plain text for CSV) or to a kind of it (CSV for plain text, as
// libmagic cannot tell every kind). Text is never a kind of binary data, as
// the database has it for scripts that are kinds of executables.
bool ExtensionFits(const MimeDatabase& database, const std::set<std::string>& types, const std::string& mime) {
    return std::any_of(types.begin(), types.end(), [&](const std::string& type) {
        return (IsText(mime) || !IsText(type)) && database.Related(type, mime);
    });
}

}  // namespace

FileTypeDetector::FileTypeDetector() : cookies_(std::make_unique<Cookies>()) {
    cookies_->description = OpenCookie(MAGIC_NONE);
    cookies_->mimeType = OpenCookie(MAGIC_MIME_TYPE);
}

FileTypeDetector::~FileTypeDetector() = default;

bool FileTypeDetector::Ready() const {
    return cookies_->description != nullptr && cookies_->mimeType != nullptr;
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
    const std::string mime = Answer(cookies_->mimeType, data, size);
    type.category = ToUtf16(Category(mime));
    if (mime.empty() || mime == kUnknownMime) {
        type.status = type_status::kTotallyUnknown;
        return type;
    }
    const std::string_view hostName = HostName(mime);
    // libmagic's description costs a second pass over its rules: asked only when needed.
    type.description = ToUtf16(hostName.empty() ? Description(Answer(cookies_->description, data, size)) : hostName);
    const std::string extension = ExtensionOf(name);
    if (extension.empty()) {
        type.status = type_status::kNewlyIdentified;
        return type;
    }
    const MimeDatabase& database = MimeDatabase::System();
    std::set<std::string> claims = database.TypesOfExtension(extension);
    // Any data is a kind of octet stream: ".bin" claims no type in particular.
    claims.erase(std::string(kUnknownMime));
    if (ExtensionFits(database, claims, mime))
        type.status = type_status::kConfirmed;
    else if (!claims.empty() && database.Knows(mime))
        type.status = type_status::kMismatch;  // the extension of another known type
    else
        type.status = type_status::kNotConfirmed;
    return type;
}

}  // namespace xthost
