// E01 segment sets: every segment that libewf would find is checked before
// the set is read, a chunk whose checksum fails is found and placed, and the
// media hashes stored with the set are compared with the media.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/xthost/sample_evidence.h"
#include "xthost/run/integrity.h"

namespace xthost_test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A copy of the sample set (sample-set.E01, .E02, ...) that a case may change.
class EwfSet : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("xthost-ewf-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        segments_ = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(XTHOST_SAMPLE_DIR)) {
            if (entry.path().filename().string().rfind("sample-set.E", 0) != 0) continue;
            fs::copy_file(entry.path(), folder_ / entry.path().filename());
            ++segments_;
        }
        ASSERT_GE(segments_, 6) << "the sample set has too few segments for the cases";
    }
    void TearDown() override { fs::remove_all(folder_); }

public:
    fs::path Segment(int number) const {
        char name[32];
        std::snprintf(name, sizeof name, "sample-set.E%02d", number);
        return folder_ / name;
    }
    int Segments() const { return segments_; }

    std::unique_ptr<xthost::Evidence> Open(std::string& error) const {
        return xthost::Evidence::Open({Segment(1).string()}, error);
    }

protected:
    fs::path folder_;
    int segments_ = 0;
};

struct SetCase {
    const char* what;
    std::function<void(const EwfSet&)> change;
    std::function<std::string(const EwfSet&)> reason;  // found in the one line
};

// Where the set identifier of a segment's data section lies: after the
// section's 76-byte descriptor, 64 bytes into its data.
std::size_t SetIdentifierAt(const std::string& segment) {
    std::string name("data");
    name.resize(16, '\0');
    std::size_t at = segment.find(name);
    EXPECT_NE(at, std::string::npos);
    return at + 76 + 64;
}

TEST_F(EwfSet, AnIncompleteOrMixedSetIsRefusedNamingTheSegment) {
    auto name = [](const EwfSet& set, int number) { return set.Segment(number).string(); };
    const SetCase cases[] = {
        {"a middle segment missing", [](const EwfSet& set) { fs::remove(set.Segment(4)); },
         [&](const EwfSet& set) { return name(set, 4) + " is missing"; }},
        {"two middle segments missing",
         [](const EwfSet& set) {
             fs::remove(set.Segment(4));
             fs::remove(set.Segment(5));
         },
         [&](const EwfSet& set) { return name(set, 4) + " to " + name(set, 5) + " are missing"; }},
        {"the last segment missing", [](const EwfSet& set) { fs::remove(set.Segment(set.Segments())); },
         [&](const EwfSet& set) { return name(set, set.Segments()) + " and any after it are missing"; }},
        {"a segment cut in half",
         [](const EwfSet& set) { fs::resize_file(set.Segment(3), fs::file_size(set.Segment(3)) / 2); },
         [&](const EwfSet& set) { return name(set, 3) + " is truncated"; }},
        {"a copy of a segment in the place of the next",
         [](const EwfSet& set) { fs::copy_file(set.Segment(3), set.Segment(4), fs::copy_options::overwrite_existing); },
         [&](const EwfSet& set) { return name(set, 4) + " is segment 3 of its set, not segment 4"; }},
        {"a segment of another acquisition",
         [](const EwfSet& set) {
             std::string bytes = Bytes(set.Segment(3));
             bytes[SetIdentifierAt(bytes)] ^= 0x5A;
             Write(set.Segment(3), bytes);
         },
         [&](const EwfSet& set) { return name(set, 3) + " belongs to another acquisition"; }},
    };
    for (const SetCase& set : cases) {
        SCOPED_TRACE(set.what);
        TearDown();
        SetUp();
        set.change(*this);
        std::string error;
        EXPECT_FALSE(Open(error));
        EXPECT_NE(error.find(set.reason(*this)), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// A set whose last segments are missing is refused, unless the examiner
// allows it: then what the segments there hold reads true, the rest as
// zeros, and one line of damage names the missing segments and bytes. A
// segment cut short stays refused.
TEST_F(EwfSet, ASetThatStopsShortIsReadOnWithZerosWhenAllowed) {
    for (int number = 4; number <= Segments(); ++number) fs::remove(Segment(number));
    std::string error;
    EXPECT_FALSE(Open(error));
    auto evidence = xthost::Evidence::Open({Segment(1).string()}, error, true);
    ASSERT_TRUE(evidence) << error;
    const std::string image = Bytes(SamplePath("sample.img"));
    const auto size = static_cast<std::int64_t>(image.size());
    ASSERT_EQ(evidence->Ewf()->MediaSize(), size);
    ASSERT_EQ(evidence->Damage().size(), 1u);
    const std::string& line = evidence->Damage().front();
    EXPECT_EQ(line.find("the EWF set stops at " + Segment(3).string() + ", which is not its last segment: " +
                        Segment(4).string()),
              0u)
        << line;
    const std::string suffix = " to " + std::to_string(size - 1) + " of the media are missing and read as zeros (--allow-incomplete)";
    ASSERT_GT(line.size(), suffix.size());
    EXPECT_EQ(line.substr(line.size() - suffix.size()), suffix) << line;
    const std::size_t bytesAt = line.rfind(": bytes ");
    ASSERT_NE(bytesAt, std::string::npos) << line;
    const std::int64_t held = std::stoll(line.substr(bytesAt + 8));
    EXPECT_GT(held, 0);
    EXPECT_LT(held, size);
    std::vector<std::uint8_t> media(image.size());
    for (std::size_t offset = 0; offset < media.size(); offset += 1 << 20) {
        ASSERT_GT(evidence->Ewf()->Read(static_cast<std::int64_t>(offset), media.data() + offset, 1 << 20), 0);
    }
    for (std::int64_t offset = 0; offset < size; ++offset) {
        std::uint8_t expected = offset < held ? static_cast<std::uint8_t>(image[offset]) : 0;
        ASSERT_EQ(media[offset], expected) << "at " << offset;
    }
    evidence.reset();

    // The last segment that is there, cut in half.
    std::string third = Bytes(Segment(3));
    Write(Segment(3), third.substr(0, third.size() / 2));
    EXPECT_FALSE(xthost::Evidence::Open({Segment(1).string()}, error, true));
    EXPECT_NE(error.find("is truncated"), std::string::npos) << error;
}

TEST_F(EwfSet, TheWholeSetReadsAsTheImageAndVerifies) {
    std::string error;
    auto evidence = Open(error);
    ASSERT_TRUE(evidence) << error;
    ASSERT_NE(evidence->Ewf(), nullptr);
    EXPECT_EQ(evidence->Ewf()->Segments().size(), static_cast<std::size_t>(Segments()));
    xthost::ProgressWindow progress(false);
    std::string line;
    EXPECT_EQ(xthost::VerifyMedia(*evidence, progress, line), xthost::Verdict::kMatch) << line;
    EXPECT_NE(line.find("MD5 "), std::string::npos) << line;
    EXPECT_NE(line.find("SHA-1 "), std::string::npos) << line;
    EXPECT_TRUE(evidence->DamagedRanges().empty());

    auto raw = xthost::Evidence::Open({SamplePath("sample.img")}, error);
    ASSERT_TRUE(raw) << error;
    EXPECT_EQ(xthost::VerifyMedia(*raw, progress, line), xthost::Verdict::kNothingStored) << line;
}

TEST_F(EwfSet, ADamagedChunkIsPlacedAndTheRestReadsTrue) {
    // The second chunk (after the boot sector's, of 32,768 bytes and a
    // checksum) holds the root folder: a damaged chunk reads as zeros, which
    // a chunk of zeros would hide from the comparison below.
    std::string bytes = Bytes(Segment(1));
    std::string sectors("sectors");
    sectors.resize(16, '\0');
    std::size_t chunk = bytes.find(sectors);
    ASSERT_NE(chunk, std::string::npos);
    const std::size_t second = chunk + 76 + 32768 + 4;
    for (std::size_t at = second; at < second + 4096; ++at) bytes[at] = static_cast<char>(~bytes[at]);
    Write(Segment(1), bytes);

    std::string error;
    auto evidence = Open(error);
    ASSERT_TRUE(evidence) << error;
    xthost::ProgressWindow progress(false);
    std::string line;
    EXPECT_EQ(xthost::VerifyMedia(*evidence, progress, line), xthost::Verdict::kMismatch) << line;

    std::vector<xthost::ByteRange> damaged = evidence->DamagedRanges();
    ASSERT_EQ(damaged.size(), 1u);
    const xthost::ByteRange range = damaged.front();
    // Every byte that reads other than the image's lies in the damaged range.
    const std::string image = Bytes(SamplePath("sample.img"));
    ASSERT_EQ(evidence->Ewf()->MediaSize(), static_cast<std::int64_t>(image.size()));
    std::vector<std::uint8_t> media(image.size());
    for (std::size_t offset = 0; offset < media.size(); offset += 1 << 20) {
        ASSERT_GT(evidence->Ewf()->Read(static_cast<std::int64_t>(offset), media.data() + offset, 1 << 20), 0);
    }
    std::int64_t differing = 0;
    for (std::size_t offset = 0; offset < media.size(); ++offset) {
        if (media[offset] == static_cast<std::uint8_t>(image[offset])) continue;
        ++differing;
        EXPECT_GE(static_cast<std::int64_t>(offset), range.first);
        EXPECT_LE(static_cast<std::int64_t>(offset), range.last);
    }
    EXPECT_GT(differing, 0);
    std::vector<std::string> lines = xthost::DamageLines("sample-set.E01", damaged);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().find("bytes " + std::to_string(range.first) + " to " + std::to_string(range.last)),
              std::string::npos)
        << lines.front();
}

}  // namespace
}  // namespace xthost_test
