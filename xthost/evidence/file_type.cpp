#include "xthost/evidence/file_type.h"

#include <magic.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "xthost/text.h"

namespace xthost {

struct FileTypeDetector::Cookies {
    magic_t description = nullptr;
    magic_t mimeType = nullptr;
    magic_t extensions = nullptr;
    ~Cookies() {
        for (magic_t cookie : {description, mimeType, extensions})
            if (cookie != nullptr) magic_close(cookie);
    }
};

namespace {

// libmagic's MIME type for data it cannot tell.
constexpr std::string_view kUnknownMime = "application/octet-stream";

magic_t OpenCookie(int flags) {
    magic_t cookie = magic_open(flags);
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

// The host names common types in its own words; other types keep
// libmagic's description up to its first comma, less the generic tail.
std::string Description(std::string_view mime, std::string_view magicText) {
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
        if (mime == type) return std::string(name);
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

// Whether `extension` is one of libmagic's "/"-separated extensions of the
// type, or the MIME subtype ("zip" of application/zip) or its start ("gz" of
// application/gzip, whose extensions libmagic's library does not list).
bool ExtensionFits(const std::string& extension, std::string_view extensions, std::string_view mime) {
    std::string_view subtype = mime.substr(mime.find('/') + 1);
    if (StartsWith(subtype, "x-")) subtype.remove_prefix(2);
    if (extension.size() >= 2 && StartsWith(subtype, extension)) return true;
    if (mime == "text/plain" && extension == "txt") return true;
    while (!extensions.empty()) {
        const std::size_t slash = extensions.find('/');
        if (extensions.substr(0, slash) == extension) return true;
        if (slash == std::string_view::npos) break;
        extensions.remove_prefix(slash + 1);
    }
    return false;
}

}  // namespace

FileTypeDetector::FileTypeDetector() : cookies_(std::make_unique<Cookies>()) {
    cookies_->description = OpenCookie(MAGIC_NONE);
    cookies_->mimeType = OpenCookie(MAGIC_MIME_TYPE);
    cookies_->extensions = OpenCookie(MAGIC_EXTENSION);
}

FileTypeDetector::~FileTypeDetector() = default;

bool FileTypeDetector::Ready() const {
    return cookies_->description != nullptr && cookies_->mimeType != nullptr && cookies_->extensions != nullptr;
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
    type.description = ToUtf16(Description(mime, Answer(cookies_->description, data, size)));
    const std::string extensions = Answer(cookies_->extensions, data, size);
    const std::string extension = ExtensionOf(name);
    const bool extensionsKnown = !extensions.empty() && extensions != "???";
    if (extension.empty())
        type.status = type_status::kNewlyIdentified;
    else if (ExtensionFits(extension, extensionsKnown ? extensions : "", mime))
        type.status = type_status::kConfirmed;
    else
        type.status = extensionsKnown ? type_status::kMismatch : type_status::kNotConfirmed;
    return type;
}

}  // namespace xthost
