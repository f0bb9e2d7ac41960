#include "xthost/evidence/item_text.h"

#include <magic.h>

#include <mutex>
#include <string_view>

#include "platform/iconv_converter.h"

namespace xthost {
namespace {

// One cookie for the process: loading libmagic's database takes time.
class EncodingDetector {
public:
    EncodingDetector() {
        cookie_ = magic_open(MAGIC_MIME_ENCODING);
        if (cookie_ != nullptr && magic_load(cookie_, nullptr) != 0) {
            magic_close(cookie_);
            cookie_ = nullptr;
        }
    }
    ~EncodingDetector() {
        if (cookie_ != nullptr) magic_close(cookie_);
    }
    EncodingDetector(const EncodingDetector&) = delete;
    EncodingDetector& operator=(const EncodingDetector&) = delete;

    // libmagic's name of the encoding; empty when it cannot tell.
    std::string Detect(const std::string& bytes) {
        std::lock_guard guard(lock_);
        if (cookie_ == nullptr) return {};
        const char* answer = magic_buffer(cookie_, bytes.data(), bytes.size());
        return answer == nullptr ? std::string() : std::string(answer);
    }

private:
    std::mutex lock_;
    magic_t cookie_ = nullptr;
};

EncodingDetector& Detector() {
    static EncodingDetector detector;
    return detector;
}

// The mark that starts text in libmagic's encoding, which iconv would keep
// as a character.
std::string_view SourceMark(std::string_view encoding) {
    if (encoding == "utf-8") return "\xEF\xBB\xBF";
    if (encoding == "utf-16le") return "\xFF\xFE";
    if (encoding == "utf-16be") return "\xFE\xFF";
    return {};
}

}  // namespace

std::optional<std::string> ConvertText(const std::string& bytes, TextForm form, bool withMark) {
    const std::string encoding = Detector().Detect(bytes);
    // "binary", "unknown-8bit" and no answer at all: no text to give.
    if (encoding.empty() || encoding == "binary" || encoding == "unknown-8bit") return std::nullopt;
    std::string_view input(bytes);
    const std::string_view mark = SourceMark(encoding);
    if (!mark.empty() && input.substr(0, mark.size()) == mark) input.remove_prefix(mark.size());
    const bool utf8 = form == TextForm::kUtf8;
    platform::IconvConverter converter(utf8 ? "UTF-8" : "UTF-16LE", encoding.c_str());
    if (!converter.IsOpen()) return std::nullopt;
    std::string text;
    if (withMark) text = utf8 ? "\xEF\xBB\xBF" : "\xFF\xFE";
    // A sequence that is invalid in the source encoding (or cut off at the
    // end) makes it no text of that encoding.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    if (converter.Convert(&in, &inLeft, text) != 0) return std::nullopt;
    return text;
}

std::optional<std::string> ExtractText(const ItemData& data, TextForm form, bool withMark) {
    if (data.Size() > kMaxTextSource) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(data.Size()), '\0');
    const std::int64_t got = data.Read(0, reinterpret_cast<std::uint8_t*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size()));
    if (got != data.Size()) return std::nullopt;
    return ConvertText(bytes, form, withMark);
}

}  // namespace xthost
