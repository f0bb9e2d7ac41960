// The signatures of the MIME database: a magic file read as its readers
// read it, and the index that picks the sections worth testing held to
// testing every section.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "xthost/evidence/mime_magic.h"

namespace xthost {
namespace {

// One rule line: "[indent]>offset=LLvalue[&mask][~word][+range]\n".
std::string Rule(int indent, int offset, const std::string& value, const std::string& mask = "", int word = 1,
                 int range = 1) {
    std::string line = (indent > 0 ? std::to_string(indent) : "") + ">" + std::to_string(offset) + "=";
    line += static_cast<char>(value.size() >> 8);
    line += static_cast<char>(value.size() & 0xff);
    line += value;
    if (!mask.empty()) line += "&" + mask;
    if (word != 1) line += "~" + std::to_string(word);
    if (range != 1) line += "+" + std::to_string(range);
    return line + "\n";
}

std::string Section(int priority, const std::string& type) {
    return "[" + std::to_string(priority) + ":" + type + "]\n";
}

const std::string kHeader("MIME-Magic\0\n", 12);

std::string_view MatchOf(const MimeMagic& magic, const std::string& data) {
    return magic.Match(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

struct Case {
    std::string what;
    std::string data;
    std::string type;
};

TEST(MimeMagic, ReadsTheMagicFileAsItsReadersDo) {
    const std::string file =
        kHeader +
        // Listed first but of a lower priority: tested after the others.
        Section(20, "application/x-low") + Rule(0, 0, "AB") +
        Section(60, "application/x-high") + Rule(0, 0, "ABC") +
        // A rule with nested rules matches only with one of them.
        Section(50, "application/x-nested") + Rule(0, 0, "NE") + Rule(1, 2, "ST") + Rule(1, 2, "XT") +
        Rule(0, 0, "ALT") +
        // A nested rule two levels below its parent is never reached.
        Section(50, "application/x-skipped") + Rule(0, 0, "SK") + Rule(2, 2, "IP") +
        // Bits outside the mask are not compared.
        Section(50, "application/x-masked") + Rule(0, 0, "\x10\x20", "\xf0\xff") +
        // A range of offsets: the value anywhere from 4 to 7.
        Section(50, "application/x-ranged") + Rule(0, 4, "RNG", "", 1, 4) +
        // Words are given most significant byte first and compared in the host's order.
        Section(50, "application/x-word") + Rule(0, 0, std::string("\x12\x34\x56\x78", 4), "", 4) +
        // A field of a later format: the line is left out, the section's other rules kept.
        Section(50, "application/x-later") + std::string(">0=\x00\x02LA!future\n", 15) + Rule(0, 0, "LT") +
        // Deep in the data: beyond a short item's end.
        Section(50, "application/x-deep") + Rule(0, 100, "DEEP");
    const MimeMagic magic(file);
    ASSERT_TRUE(magic.Loaded());
    const std::vector<Case> cases = {
        {"higher priority wins", "ABCD", "application/x-high"},
        {"lower priority when the higher fails", "ABX", "application/x-low"},
        {"nested rule matches", "NEST", "application/x-nested"},
        {"second nested rule matches", "NEXT", "application/x-nested"},
        {"no nested rule matches", "NEZZ", ""},
        {"sibling without nested rules", "ALT", "application/x-nested"},
        {"nested rule two levels down", "SKIP", ""},
        {"masked bits differ", "\x1a\x20", "application/x-masked"},
        {"masked-in bits differ", "\x20\x20", ""},
        {"first offset of the range", "....RNG", "application/x-ranged"},
        {"last offset of the range", ".......RNG", "application/x-ranged"},
        {"past the range", "........RNG", ""},
        {"before the range", "...RNG", ""},
        {"word in the host's order", "\x78\x56\x34\x12", "application/x-word"},
        {"word in the file's order", "\x12\x34\x56\x78", ""},
        {"line of a later format left out", "LA", ""},
        {"its section's other rule kept", "LT", "application/x-later"},
        {"rule beyond the data", std::string(100, '.') + "DE", ""},
        {"rule at the data's end", std::string(100, '.') + "DEEP", "application/x-deep"},
        {"no signature", "plain words", ""},
        {"no data", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchOf(magic, c.data), c.type);
        EXPECT_EQ(magic.MatchTestingEverySection(reinterpret_cast<const std::uint8_t*>(c.data.data()), c.data.size()),
                  c.type);
    }
}

TEST(MimeMagic, LeavesOutWhatItCannotRead) {
    const std::string good = Section(50, "application/x-good") + Rule(0, 0, "GO");
    EXPECT_FALSE(MimeMagic("not a magic file\n" + good).Loaded());
    EXPECT_FALSE(MimeMagic("").Loaded());

    // A file cut inside a value keeps the sections before it.
    const std::string cut = kHeader + good + Section(50, "application/x-cut") + std::string(">0=\x00\x09SHORT", 10);
    const MimeMagic cutMagic(cut);
    EXPECT_EQ(MatchOf(cutMagic, "GO"), "application/x-good");
    EXPECT_EQ(MatchOf(cutMagic, "SHORT"), "");

    // A broken section head drops its rules, not the next section's.
    const std::string broken = kHeader + "[xx:application/x-broken]\n" + Rule(0, 0, "BR") + good;
    const MimeMagic brokenMagic(broken);
    EXPECT_EQ(MatchOf(brokenMagic, "BR"), "");
    EXPECT_EQ(MatchOf(brokenMagic, "GO"), "application/x-good");

    // Offsets beyond any file's first bytes are not trusted.
    const MimeMagic huge(kHeader + Section(50, "application/x-huge") +
                         std::string(">99999999999=\x00\x01X\n", 17) + good);
    EXPECT_EQ(MatchOf(huge, "GO"), "application/x-good");
}

// Data of many kinds: the system's own files (pictures, archives, scripts,
// executables, documents), their first bytes and random bytes.
std::vector<std::string> SampleData() {
    std::vector<std::string> samples;
    std::mt19937 random(4242);
    for (int i = 0; i < 200; ++i) {
        std::string noise(static_cast<std::size_t>(random() % 2048), '\0');
        for (char& c : noise) c = static_cast<char>(random());
        samples.push_back(noise);
    }
    namespace fs = std::filesystem;
    // Up to 600 files from each folder, so that every kind is among them.
    for (const char* root : {"/usr/share/mime", "/usr/share/doc", "/usr/share/pixmaps", "/usr/share/icons", "/usr/bin",
                             "/usr/lib/x86_64-linux-gnu", "/usr/lib/python3"}) {
        std::size_t files = 0;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator() && files < 600; it.increment(error)) {
            if (!it->is_regular_file(error)) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::string head(4096, '\0');
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
            samples.push_back(head.substr(0, 16));
            samples.push_back(std::move(head));
            ++files;
        }
    }
    return samples;
}

TEST(MimeMagic, TheIndexFindsWhatTestingEverySectionFinds) {
    const MimeMagic& magic = MimeMagic::System();
    ASSERT_TRUE(magic.Loaded()) << "shared-mime-info's /usr/share/mime/magic";
    std::size_t named = 0;
    for (const std::string& data : SampleData()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
        const std::string_view expected = magic.MatchTestingEverySection(bytes, data.size());
        ASSERT_EQ(magic.Match(bytes, data.size()), expected) << "data starting " << data.substr(0, 32);
        if (!expected.empty()) ++named;
    }
    EXPECT_GT(named, 100u) << "the samples hardly exercise the signatures";
}

}  // namespace
}  // namespace xthost
