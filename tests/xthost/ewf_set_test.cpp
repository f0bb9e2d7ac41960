// E01 segment sets: every segment that libewf would find is checked before
// the set is read, a chunk whose checksum fails is found and placed, and the
// media hashes stored with the set are compared with the media.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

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

// A segment's sections as its descriptors chain them.
struct Section {
    std::string type;
    std::size_t at;    // its descriptor
    std::size_t next;  // the next descriptor
};

std::uint64_t Get(const std::string& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

void Put(std::string& bytes, std::size_t at, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::vector<Section> Sections(const std::string& segment) {
    std::vector<Section> sections;
    for (std::size_t at = 13; at + 76 <= segment.size();) {
        std::string type = segment.substr(at, 16).c_str();
        auto next = static_cast<std::size_t>(Get(segment, at + 16, 8));
        sections.push_back({type, at, next});
        if (type == "next" || type == "done" || next <= at) break;
        at = next;
    }
    return sections;
}

Section Find(const std::string& segment, const std::string& type) {
    for (const Section& section : Sections(segment)) {
        if (section.type == type) return section;
    }
    ADD_FAILURE() << "no " << type << " section";
    return {type, 0, 0};
}

// Sets the Adler-32 at `at + count` to that of the `count` bytes at `at`, as
// a writer of the changed bytes would have.
void Reseal(std::string& bytes, std::size_t at, std::size_t count) {
    auto* data = reinterpret_cast<const Bytef*>(bytes.data() + at);
    Put(bytes, at + count, adler32(adler32(0, nullptr, 0), data, static_cast<uInt>(count)), 4);
}

// A segment of another acquisition: the byte at `offset` of its data
// section (the set identifier at 64, the media size at 16) changed, the
// checksum over the section's first 1,048 bytes sealed again.
void ForeignSegment(const fs::path& path, std::size_t offset) {
    std::string bytes = Bytes(path);
    std::size_t data = Find(bytes, "data").at + 76;
    bytes[data + offset] ^= 0x5A;
    Reseal(bytes, data, 1048);
    Write(path, bytes);
}

// One bit of a segment's bytes flipped, as damage does.
void Flip(const fs::path& path, const std::function<std::size_t(const std::string&)>& where) {
    std::string bytes = Bytes(path);
    bytes[where(bytes)] ^= 0x04;
    Write(path, bytes);
}

// The segment with the data of its first section of `type` replaced by
// `data`: every later descriptor and table points where its section now is,
// every checksum holds.
std::string ReplaceSectionData(const std::string& segment, const std::string& type, const std::string& data) {
    const Section replaced = Find(segment, type);
    const std::int64_t delta =
        static_cast<std::int64_t>(data.size()) - static_cast<std::int64_t>(replaced.next - replaced.at - 76);
    std::string changed = segment.substr(0, replaced.at + 76) + data + segment.substr(replaced.next);
    for (Section section : Sections(segment)) {
        if (section.at < replaced.at) continue;
        const std::size_t at = section.at == replaced.at ? section.at : section.at + delta;
        const std::uint64_t next = Get(changed, at + 16, 8);
        Put(changed, at + 16, next == section.at ? at : next + delta, 8);
        if (section.at == replaced.at) Put(changed, at + 24, 76 + data.size(), 8);
        if ((section.type == "table" || section.type == "table2") && Get(changed, at + 76 + 8, 8) != 0) {
            Put(changed, at + 76 + 8, Get(changed, at + 76 + 8, 8) + delta, 8);
            Reseal(changed, at + 76, 20);
        }
        Reseal(changed, at, 72);
    }
    return changed;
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
        {"a segment of another acquisition (its set identifier)",
         [](const EwfSet& set) { ForeignSegment(set.Segment(3), 64); },
         [&](const EwfSet& set) {
             return name(set, 3) + " belongs to another acquisition than " + name(set, 1) +
                    " (its set identifier differs)";
         }},
        {"a segment of another acquisition (its media size)",
         [](const EwfSet& set) { ForeignSegment(set.Segment(5), 17); },
         [&](const EwfSet& set) {
             return name(set, 5) + " belongs to another acquisition than " + name(set, 1) + " (its media size differs)";
         }},
        {"a segment of another acquisition (its sectors per chunk)",
         [](const EwfSet& set) { ForeignSegment(set.Segment(2), 8); },
         [&](const EwfSet& set) {
             return name(set, 2) + " belongs to another acquisition than " + name(set, 1) +
                    " (its sectors per chunk differs)";
         }},
        // libewf dropped the segment's table, and read every later chunk one segment early.
        {"a bit of a middle segment's sectors descriptor's checksum",
         [](const EwfSet& set) {
             Flip(set.Segment(2), [](const std::string& b) { return Find(b, "sectors").at + 72; });
         },
         [&](const EwfSet& set) {
             return name(set, 2) +
                    " is damaged: its chain of EWF sections is broken at its \"sectors\" section at offset " +
                    std::to_string(Find(Bytes(set.Segment(2)), "sectors").at) + ": its descriptor fails its checksum";
         }},
        {"a bit of a middle segment's table descriptor's type",
         [](const EwfSet& set) { Flip(set.Segment(3), [](const std::string& b) { return Find(b, "table").at + 1; }); },
         [&](const EwfSet& set) {
             return name(set, 3) + " is damaged: its chain of EWF sections is broken at its \"teble\" section";
         }},
        {"a bit of a data section's size",
         [](const EwfSet& set) { Flip(set.Segment(4), [](const std::string& b) { return Find(b, "data").at + 25; }); },
         [&](const EwfSet& set) {
             return name(set, 4) + " is damaged: its chain of EWF sections is broken at its \"data\" section";
         }},
        {"a bit of a next-section offset: the chain is broken, not the file truncated",
         [](const EwfSet& set) {
             Flip(set.Segment(3), [](const std::string& b) { return Find(b, "sectors").at + 18; });
         },
         [&](const EwfSet& set) { return name(set, 3) + " is damaged: its chain of EWF sections is broken"; }},
        {"a size that disagrees with the next section, sealed with a good checksum",
         [](const EwfSet& set) {
             std::string bytes = Bytes(set.Segment(2));
             const Section table = Find(bytes, "table");
             Put(bytes, table.at + 24, Get(bytes, table.at + 24, 8) - 4, 8);
             Reseal(bytes, table.at, 72);
             Write(set.Segment(2), bytes);
         },
         [&](const EwfSet& set) {
             return name(set, 2) + " is damaged: its chain of EWF sections is broken at its \"table\" section";
         }},
        {"a table entry moved past its neighbour, its checksum sealed",
         [](const EwfSet& set) {
             std::string bytes = Bytes(set.Segment(3));
             const std::size_t entries = Find(bytes, "table").at + 76 + 24;
             const std::uint64_t count = Get(bytes, entries - 24, 4);
             Put(bytes, entries + 4, Get(bytes, entries + 12, 4), 4);
             Reseal(bytes, entries, count * 4);
             Write(set.Segment(3), bytes);
         },
         [&](const EwfSet& set) { return name(set, 3) + " is damaged: its EWF \"table\" section at offset"; }},
        {"a bit of a table's entries",
         [](const EwfSet& set) {
             Flip(set.Segment(2), [](const std::string& b) { return Find(b, "table").at + 76 + 24 + 9; });
         },
         [&](const EwfSet& set) { return name(set, 2) + " is damaged: its EWF \"table\" section"; }},
        // The first segment's own damage is its own, not the next segment's.
        {"a bit of the first segment's set identifier",
         [](const EwfSet& set) {
             Flip(set.Segment(1), [](const std::string& b) { return Find(b, "volume").at + 76 + 64; });
         },
         [&](const EwfSet& set) { return name(set, 1) + " is damaged: its EWF \"volume\" section at offset"; }},
        {"a bit of the stored hash",
         [](const EwfSet& set) {
             Flip(set.Segment(set.Segments()), [](const std::string& b) { return Find(b, "hash").at + 76 + 3; });
         },
         [&](const EwfSet& set) { return name(set, set.Segments()) + " is damaged: its EWF \"hash\" section"; }},
        {"a bit of the stored digest",
         [](const EwfSet& set) {
             Flip(set.Segment(set.Segments()), [](const std::string& b) { return Find(b, "digest").at + 76 + 30; });
         },
         [&](const EwfSet& set) { return name(set, set.Segments()) + " is damaged: its EWF \"digest\" section"; }},
        {"a bit of the case data",
         [](const EwfSet& set) {
             Flip(set.Segment(1), [](const std::string& b) { return Find(b, "header").at + 76 + 40; });
         },
         [&](const EwfSet& set) { return name(set, 1) + " is damaged: its EWF \"header\" section at offset"; }},
        // 20 MiB of text in a 20 KiB section: libewf would inflate it whole.
        {"a header section that inflates past any case data",
         [](const EwfSet& set) {
             std::string text(20 << 20, 'A');
             uLongf size = compressBound(static_cast<uLong>(text.size()));
             std::string packed(size, '\0');
             ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &size,
                                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())),
                       Z_OK);
             packed.resize(size);
             Write(set.Segment(1), ReplaceSectionData(Bytes(set.Segment(1)), "header", packed));
         },
         [&](const EwfSet& set) {
             return name(set, 1) + " is damaged: its EWF \"header\" section at offset " +
                    std::to_string(Find(Bytes(set.Segment(1)), "header").at) + " inflates to more than 16777216 bytes";
         }},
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
    EXPECT_EQ(line.find("the EWF set stops at " + Segment(3).string() +
                        ", which is not its last segment: " + Segment(4).string()),
              0u)
        << line;
    const std::string suffix =
        " to " + std::to_string(size - 1) + " of the media are missing and read as zeros (--allow-incomplete)";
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
}

// A set whose segment is damaged or missing in the middle is refused, unless
// the examiner allows it: then the segments before it read true, and the
// rest of the media, whose chunks libewf could not place without it, reads
// as zeros and is named as such in one line of damage.
TEST_F(EwfSet, ASetIsReadOnUpToADamagedOrMissingSegmentWhenAllowed) {
    auto name = [](const EwfSet& set, int number) { return set.Segment(number).string(); };
    const SetCase cases[] = {
        {"the last segment that is there cut in half",
         [](const EwfSet& set) {
             for (int number = 4; number <= set.Segments(); ++number) fs::remove(set.Segment(number));
             std::string third = Bytes(set.Segment(3));
             Write(set.Segment(3), third.substr(0, third.size() / 2));
         },
         [&](const EwfSet& set) { return name(set, 3) + " is truncated: "; }},
        {"a bit of a middle segment's sectors descriptor",
         [](const EwfSet& set) {
             Flip(set.Segment(3), [](const std::string& b) { return Find(b, "sectors").at + 72; });
         },
         [&](const EwfSet& set) {
             return name(set, 3) + " is damaged: its chain of EWF sections is broken at its \"sectors\" section";
         }},
        {"a middle segment missing, the later ones there", [](const EwfSet& set) { fs::remove(set.Segment(3)); },
         [&](const EwfSet& set) {
             return "the EWF set stops at " + name(set, 2) + ", which is not its last segment: " + name(set, 3) +
                    " is missing; " + name(set, 4) +
                    " and any after it are there, but libewf places chunks by segment order";
         }},
    };
    const std::string image = Bytes(SamplePath("sample.img"));
    const auto size = static_cast<std::int64_t>(image.size());
    for (const SetCase& set : cases) {
        SCOPED_TRACE(set.what);
        TearDown();
        SetUp();
        set.change(*this);
        std::string error;
        EXPECT_FALSE(Open(error));
        auto evidence = xthost::Evidence::Open({Segment(1).string()}, error, true);
        ASSERT_TRUE(evidence) << error;
        EXPECT_EQ(evidence->Ewf()->Segments().size(), 2u);
        ASSERT_EQ(evidence->Damage().size(), 1u);
        const std::string& line = evidence->Damage().front();
        EXPECT_EQ(line.find(set.reason(*this)), 0u) << line;
        const std::size_t bytesAt = line.rfind(": bytes ");
        ASSERT_NE(bytesAt, std::string::npos) << line;
        const std::int64_t held = std::stoll(line.substr(bytesAt + 8));
        const std::string suffix = std::to_string(held) + " to " + std::to_string(size - 1) + " of the media are " +
                                   (line.find(" is missing;") != std::string::npos ? "missing" : "damaged") +
                                   " and read as zeros (--allow-incomplete)";
        EXPECT_EQ(line.substr(bytesAt + 8), suffix) << line;
        // Two whole segments of 31 chunks of 32 KiB.
        EXPECT_EQ(held, 2 * 31 * 32768);
        std::vector<std::uint8_t> media(image.size());
        for (std::size_t offset = 0; offset < media.size(); offset += 1 << 20) {
            ASSERT_GT(evidence->Ewf()->Read(static_cast<std::int64_t>(offset), media.data() + offset, 1 << 20), 0);
        }
        for (std::int64_t offset = 0; offset < size; ++offset) {
            std::uint8_t expected = offset < held ? static_cast<std::uint8_t>(image[offset]) : 0;
            ASSERT_EQ(media[offset], expected) << "at " << offset;
        }
    }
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

// A chunk that fails its checksum where the file system starts: the refusal
// says which chunk, not only that no file system was found.
TEST_F(EwfSet, AFileSystemUnreadForADamagedChunkIsRefusedNamingTheChunk) {
    std::string bytes = Bytes(Segment(1));
    const std::size_t boot = Find(bytes, "sectors").at + 76;
    for (std::size_t at = boot; at < boot + 512; ++at) bytes[at] = static_cast<char>(~bytes[at]);
    Write(Segment(1), bytes);
    std::string error;
    EXPECT_FALSE(Open(error));
    EXPECT_EQ(error, Segment(1).string() +
                         ": no file system or partition table recognised (the chunk of bytes 0 to 32767 fails its "
                         "checksum and could not be read true)");
}

// libewf takes a set by its first segment's extension; one known by its
// signature but named otherwise is read the same, under the name given.
TEST_F(EwfSet, AnE01NamedWithoutItsExtensionIsReadByItsSignature) {
    const fs::path single = folder_ / "evidence";
    fs::copy_file(SamplePath("sample.E01"), single);
    std::string error;
    auto evidence = xthost::Evidence::Open({single.string()}, error);
    ASSERT_TRUE(evidence) << error;
    ASSERT_NE(evidence->Ewf(), nullptr);
    EXPECT_EQ(evidence->Ewf()->Segments(), std::vector<std::string>{single.string()});
    xthost::ProgressWindow progress(false);
    std::string line;
    EXPECT_EQ(xthost::VerifyMedia(*evidence, progress, line), xthost::Verdict::kMatch) << line;
    evidence.reset();

    // The first of several: the others cannot be found by its name, but can be given.
    const fs::path first = folder_ / "first-segment.img";
    fs::rename(Segment(1), first);
    EXPECT_FALSE(xthost::Evidence::Open({first.string()}, error));
    EXPECT_EQ(error, "the EWF set stops at " + first.string() +
                         ", which is not its last segment: the others are found by the name of the first, which has no "
                         ".E01 extension; give them after it");
    std::vector<std::string> all{first.string()};
    for (int number = 2; number <= Segments(); ++number) all.push_back(Segment(number).string());
    evidence = xthost::Evidence::Open(all, error);
    ASSERT_TRUE(evidence) << error;
    EXPECT_EQ(xthost::VerifyMedia(*evidence, progress, line), xthost::Verdict::kMatch) << line;
}

// One bit flipped in each byte of every section descriptor of a middle
// segment: each set is refused naming that segment, or reads as the image
// wherever no damage is reported. (libewf dropped a segment's table over
// such a flip and read every later chunk one segment early.)
TEST_F(EwfSet, NoFlipOfAMiddleSegmentsDescriptorsReadsWrongData) {
    const std::string image = Bytes(SamplePath("sample.img"));
    const std::string intact = Bytes(Segment(3));
    int refused = 0;
    int opened = 0;
    for (const Section& section : Sections(intact)) {
        for (std::size_t at = section.at; at < section.at + 76; ++at) {
            SCOPED_TRACE(section.type + " descriptor, byte " + std::to_string(at - section.at));
            std::string bytes = intact;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
            Write(Segment(3), bytes);
            std::string error;
            auto evidence = Open(error);
            if (!evidence) {
                ++refused;
                EXPECT_EQ(
                    error.rfind(Segment(3).string() + " is damaged: its chain of EWF sections is broken at its ", 0),
                    0u)
                    << error;
                continue;
            }
            ++opened;
            // From the end back, as a file system's reads jump: libewf's
            // misplaced chunks showed where it read a later segment first.
            // A read that fails is said to the reader: not silent.
            std::vector<std::uint8_t> media(image.size());
            std::vector<xthost::ByteRange> damaged;
            for (std::size_t offset = media.size(); offset > 0;) {
                offset -= 1 << 20;
                const auto first = static_cast<std::int64_t>(offset);
                if (evidence->Ewf()->Read(first, media.data() + offset, 1 << 20) != 1 << 20) {
                    damaged.push_back({first, first + (1 << 20) - 1});
                }
            }
            for (const xthost::ByteRange& range : evidence->DamagedRanges()) damaged.push_back(range);
            for (const std::string& line : evidence->Damage()) {
                const std::size_t zeros = line.rfind(": bytes ");
                if (zeros != std::string::npos) damaged.push_back({std::stoll(line.substr(zeros + 8)), 1LL << 62});
            }
            for (std::size_t offset = 0; offset < media.size(); ++offset) {
                if (media[offset] == static_cast<std::uint8_t>(image[offset])) continue;
                const bool reported = std::any_of(damaged.begin(), damaged.end(), [&](const xthost::ByteRange& range) {
                    return static_cast<std::int64_t>(offset) >= range.first &&
                           static_cast<std::int64_t>(offset) <= range.last;
                });
                ASSERT_TRUE(reported) << "byte " << offset << " of the media reads wrong, unreported";
            }
        }
    }
    Write(Segment(3), intact);
    EXPECT_GT(refused, 0);
    RecordProperty("refused", refused);
    RecordProperty("opened", opened);
}

}  // namespace
}  // namespace xthost_test
