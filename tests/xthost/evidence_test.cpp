// Opening evidence: the image formats and layouts the host reads, and the
// one-line reasons for files it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "tests/xthost/gpt_disk.h"
#include "tests/xthost/sample_evidence.h"
#include "xthost/text.h"

namespace xthost_test {
namespace {

namespace fs = std::filesystem;

struct FormCase {
    std::vector<std::string> files;
    std::size_t volumes;
    const char* firstVolumeName;
};

TEST(EvidenceForms, EveryFormOfTheSampleGivesTheSameVolume) {
    const FormCase cases[] = {
        {{"sample.img"}, 1, "sample.img (FAT16, SAMPLE)"},
        {{"sample.E01"}, 1, "sample.E01 (FAT16, SAMPLE)"},
        {{"sample-set.E01"}, 1, "sample-set.E01 (FAT16, SAMPLE)"},  // the other segments are found
        {{"sample-split.001"}, 1, "sample-split.001 (FAT16, SAMPLE)"},  // the other segments are found
        {{"sample-split.001", "sample-split.002", "sample-split.003", "sample-split.004"}, 1,
         "sample-split.001 (FAT16, SAMPLE)"},
        {{"sample-disk.img"}, 3, "Partition 1 (FAT16, SAMPLE)"},
    };
    for (const FormCase& form : cases) {
        SCOPED_TRACE(form.files.front());
        std::vector<std::string> paths;
        for (const std::string& file : form.files) paths.push_back(SamplePath(file));
        std::string error;
        auto evidence = xthost::Evidence::Open(paths, error);
        ASSERT_TRUE(evidence) << error;
        ASSERT_EQ(evidence->Volumes().size(), form.volumes);
        const xthost::Volume& volume = *evidence->Volumes().front();
        EXPECT_EQ(xthost::ToUtf8(volume.Name(1)), form.firstVolumeName);
        EXPECT_EQ(volume.Length(), 16 * 1024 * 1024);
        EXPECT_EQ(volume.Snapshot().Count(), 22);
    }
}

// Bad evidence files, made in a folder of the test's own.
class BadEvidence : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("xthost-bad-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Make(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return (folder_ / name).string();
    }
    // The first `count` bytes of a sample file.
    std::string Cut(const std::string& sample, std::size_t count, const std::string& name) {
        std::ifstream in(SamplePath(sample), std::ios::binary);
        std::string bytes(count, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(count));
        return Make(name, bytes);
    }

    // The whole of a sample file.
    static std::string SampleBytes(const std::string& sample) {
        std::ifstream in(SamplePath(sample), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A copy of a sample file with `bytes` written at `offset`.
    std::string Patch(const std::string& sample, std::size_t offset, const std::string& bytes, const std::string& name) {
        std::string copy = SampleBytes(sample);
        copy.replace(offset, bytes.size(), bytes);
        return Make(name, copy);
    }

    // An E01 sample with `bytes` written at `offset`, as a hostile writer
    // would: the Adler-32 after the `sealed` bytes at `sealAt` made to fit.
    std::string PatchEwf(std::size_t offset, const std::string& bytes, std::size_t sealAt, std::size_t sealed,
                         const std::string& name) {
        std::string copy = SampleBytes("sample.E01");
        copy.replace(offset, bytes.size(), bytes);
        auto sum = static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0),
                                                      reinterpret_cast<const Bytef*>(copy.data() + sealAt),
                                                      static_cast<uInt>(sealed)));
        for (int i = 0; i < 4; ++i) copy[sealAt + sealed + i] = static_cast<char>(sum >> (8 * i));
        return Make(name, copy);
    }

    // Where the data of the first EWF section of `type` starts in a sample
    // file: after its 76-byte descriptor, whose first 16 bytes name the type.
    static std::size_t EwfSectionData(const std::string& sample, const std::string& type) {
        const std::string bytes = SampleBytes(sample);
        std::string name = type;
        name.resize(16, '\0');
        std::size_t at = bytes.find(name);
        EXPECT_NE(at, std::string::npos) << type;
        return at + 76;
    }

    fs::path folder_;
};

TEST_F(BadEvidence, EachGivesOneClearLineAndNoEvidence) {
    struct Case {
        std::string path;
        std::string reason;  // what the line says after the path
    };
    std::string garbage;
    for (int i = 0; i < 100000; ++i) garbage += "garbage ";
    const Case cases[] = {
        {(folder_ / "missing.img").string(), ": No such file or directory"},
        {folder_.string(), ": it is a directory"},
        {Make("empty.img", ""), " is empty"},
        {Make("garbage.bin", garbage), ": no file system or partition table recognised"},
        {Cut("sample.img", 300, "tiny.img"), ": no file system or partition table recognised"},
        {Cut("sample.img", 1 << 20, "truncated.img"),
         " is truncated: its file system needs 16777216 bytes, the image holds 1048576"},
        {Cut("sample-disk.img", 10000000, "truncated-disk.img"),
         " is truncated: its partition table needs 24117248 bytes, the image holds 10000000"},
        {Cut("sample.E01", 20000, "truncated.E01"), " is truncated: its EWF sections run past the end of the file"},
        {Cut("sample.E01", 13 + 76 + 10, "header-only.E01"), " is truncated: its EWF sections run past the end of the file"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.path);
        std::string error;
        EXPECT_FALSE(xthost::Evidence::Open({bad.path}, error));
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    std::string error;
    EXPECT_FALSE(xthost::Evidence::Open({}, error));
    EXPECT_FALSE(error.empty());
}

// Numbers in the evidence that no real image has: refused before they wrap
// or make a library allocate by them.
TEST_F(BadEvidence, HostileNumbersAreRefusedWithOneLine) {
    constexpr std::size_t kExt4Superblock = 1024;
    const std::size_t kEwfVolume = EwfSectionData("sample.E01", "volume");
    const std::size_t kEwfTable = EwfSectionData("sample.E01", "table");
    const std::string ewf = SampleBytes("sample.E01");
    const std::size_t kEwfTableEntries =
        static_cast<std::uint8_t>(ewf[kEwfTable]) | static_cast<std::uint8_t>(ewf[kEwfTable + 1]) << 8;
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        // The high half of the block count: the size in bytes overflows.
        {Patch("sample-ext4.img", kExt4Superblock + 0x150, "\x76\x82\x9d\xd1", "ext4-block-count.img"),
         ": its file system's size does not fit: 15104372168588267520 blocks of 1024 bytes"},
        {Patch("sample-ext4.img", kExt4Superblock, std::string("\x00\x00\x10\x00", 4), "ext4-inode-count.img"),
         ": its file system claims 1048577 items, more than its 4194304 bytes can hold"},
        {PatchEwf(kEwfVolume + 8, std::string("\x00\x00\x00\x10", 4), kEwfVolume, 1048, "chunk-size.E01"),
         " is damaged: its EWF chunks of 268435456 sectors of 512 bytes are more than its segment files can hold"},
        {PatchEwf(kEwfVolume + 4, std::string("\x00\x00\x00\x10", 4), kEwfVolume, 1048, "chunk-count.E01"),
         " is damaged: its EWF volume section gives 268435456 chunks, more than its segment files can hold"},
        {PatchEwf(kEwfVolume + 16, std::string("\x00\x00\x00\x00\x01", 5), kEwfVolume, 1048, "sector-count.E01"),
         " is damaged: its EWF volume section gives 4294967296 sectors of 512 bytes, more than its segment files can "
         "hold"},
        {PatchEwf(kEwfTable, std::string("\x00\x00\x01\x00", 4), kEwfTable, 20, "table-count.E01"),
         " is damaged: its EWF table lists 65536 chunks, more than the table holds"},
        {PatchEwf(kEwfTable + 24 + 8, std::string("\x00\x00\x00\x70", 4), kEwfTable + 24, kEwfTableEntries * 4,
                  "table-entry.E01"),
         " is damaged: its EWF table places a chunk at "},  // the table's base + 0x70000000
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.path);
        std::string error;
        EXPECT_FALSE(xthost::Evidence::Open({bad.path}, error));
        EXPECT_EQ(error.rfind(bad.path + bad.reason, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// GUID partition tables: the sample volume as a partition of a disk, beside
// entries whose numbers no disk has.
TEST_F(BadEvidence, GptDisksGiveWhatTheirTablesHold) {
    const std::string volume = SampleBytes("sample.img");
    const std::uint64_t volumeSectors = volume.size() / 512;
    const std::uint64_t diskSectors = 2048 + volumeSectors + 64;
    const GptPartition sample{2048, 2048 + volumeSectors - 1, volume};
    struct Case {
        const char* name;
        std::vector<GptPartition> partitions;
        std::uint32_t entrySize;
        std::string reason;  // the refusal after the path, or the first volume's name
        std::int32_t items;  // of the first volume
        std::vector<std::string> damage;
    };
    const std::string refused = "its GUID partition table is damaged (";
    auto pastTheDisk = [&](int entry, std::uint64_t first) {
        return "GUID partition entry " + std::to_string(entry) + ": sectors " + std::to_string(first) + " to " +
               std::to_string(diskSectors + 100) + " run past the disk's " + std::to_string(diskSectors) +
               " sectors, left out";
    };
    const Case cases[] = {
        {"valid", {sample}, 128, "Partition 1 (FAT16, SAMPLE)", 22, {}},
        // TSK takes the length as end - start + 1: it wraps.
        {"end-before-start", {{3000, 2500, ""}}, 128,
         ": partition 1's numbers do not fit: 18446744073709551117 sectors from 3000", 0, {}},
        // TSK keeps the table; the partition it cannot hold is left out, and
        // the one after it takes its number.
        {"end-past-the-disk", {{diskSectors - 10, diskSectors + 100, ""}, sample}, 128,
         "Partition 1 (FAT16, SAMPLE)", 22, {pastTheDisk(1, diskSectors - 10)}},
        // TSK refuses the whole table; the entry within the disk is kept.
        {"start-past-the-disk", {sample, {diskSectors + 10, diskSectors + 100, ""}}, 128,
         "Partition 1 (FAT16, SAMPLE)", 22, {pastTheDisk(2, diskSectors + 10), refused}},
        // No entry can be read: the protective MBR's partition, the whole disk.
        {"zero-entry-size", {sample}, 0, "Partition 1 (none)", 1,
         {"its GUID partition table gives entries of 0 bytes, which no table has, left out", refused}},
    };
    for (const Case& disk : cases) {
        SCOPED_TRACE(disk.name);
        const std::string path =
            Make(std::string(disk.name) + ".img", GptDisk(diskSectors, disk.partitions, disk.entrySize));
        std::string error;
        auto evidence = xthost::Evidence::Open({path}, error);
        if (disk.items == 0) {
            EXPECT_FALSE(evidence);
            EXPECT_EQ(error, path + disk.reason);
            continue;
        }
        ASSERT_TRUE(evidence) << error;
        ASSERT_EQ(evidence->Volumes().size(), 1u);
        const xthost::Volume& first = *evidence->Volumes().front();
        EXPECT_EQ(xthost::ToUtf8(first.Name(1)), disk.reason);
        EXPECT_EQ(first.Snapshot().Count(), disk.items);
        ASSERT_EQ(evidence->Damage().size(), disk.damage.size());
        for (std::size_t line = 0; line < disk.damage.size(); ++line)
            EXPECT_EQ(evidence->Damage()[line].rfind(disk.damage[line], 0), 0u) << evidence->Damage()[line];
    }
}

// An MBR disk whose extended partition chains `links` boot records, each
// with one logical partition of 8 sectors after it; the last links back to
// the first when `loops`.
std::string ChainedDisk(std::uint32_t links, bool loops) {
    const std::uint32_t step = 16;  // sectors per link: its record and its partition
    std::string disk(static_cast<std::size_t>(1 + links) * step * 512, '\0');
    auto entry = [&disk](std::uint64_t sector, int index, std::uint8_t type, std::uint32_t start, std::uint32_t count) {
        std::size_t at = sector * 512 + 446 + index * 16;
        disk[at + 4] = static_cast<char>(type);
        for (int i = 0; i < 4; ++i) {
            disk[at + 8 + i] = static_cast<char>(start >> (8 * i));
            disk[at + 12 + i] = static_cast<char>(count >> (8 * i));
        }
        disk[sector * 512 + 510] = static_cast<char>(0x55);
        disk[sector * 512 + 511] = static_cast<char>(0xAA);
    };
    entry(0, 0, 0x05, step, links * step);
    for (std::uint32_t link = 0; link < links; ++link) {
        const std::uint64_t record = step + static_cast<std::uint64_t>(link) * step;
        entry(record, 0, 0x83, 8, 8);
        if (link + 1 < links) entry(record, 1, 0x05, (link + 1) * step, step);
        else if (loops) entry(record, 1, 0x05, 0, step);
    }
    return disk;
}

// A chain of extended boot records is followed up to 256 logical
// partitions; the rest is left out with a warning, and a chain that loops
// ends where it does.
TEST_F(BadEvidence, ExtendedPartitionChainsAreBounded) {
    struct Case {
        const char* name;
        std::uint32_t links;
        bool loops;
        std::size_t volumes;
        std::vector<std::string> damage;
    };
    const Case cases[] = {
        {"three", 3, false, 3, {}},
        {"looping", 3, true, 3, {}},
        {"as-many-as-the-bound", 256, false, 256, {}},
        {"one-past-the-bound", 257, false, 256,
         {"its extended partition chains more than 256 logical partitions: the first 256 are read, the rest left out"}},
        {"long-and-looping", 2000, true, 256,
         {"its extended partition chains more than 256 logical partitions: the first 256 are read, the rest left out"}},
    };
    for (const Case& disk : cases) {
        SCOPED_TRACE(disk.name);
        const std::string path = Make(std::string(disk.name) + ".img", ChainedDisk(disk.links, disk.loops));
        std::string error;
        auto evidence = xthost::Evidence::Open({path}, error);
        ASSERT_TRUE(evidence) << error;
        ASSERT_EQ(evidence->Volumes().size(), disk.volumes);
        EXPECT_EQ(evidence->Volumes().front()->Offset(), (16 + 8) * 512);
        EXPECT_EQ(evidence->Volumes().back()->Offset(), static_cast<std::int64_t>(disk.volumes * 16 + 8) * 512);
        EXPECT_EQ(evidence->Damage(), disk.damage);
    }
}

TEST_F(BadEvidence, SplitImageWithMissingSegmentsIsTruncated) {
    fs::copy_file(SamplePath("sample-split.001"), folder_ / "part.001");
    fs::copy_file(SamplePath("sample-split.002"), folder_ / "part.002");
    std::string error;
    EXPECT_FALSE(xthost::Evidence::Open({(folder_ / "part.001").string()}, error));
    EXPECT_NE(error.find("is truncated: its file system needs 16777216 bytes, the image holds 8388608"),
              std::string::npos)
        << error;
}

// With --allow-incomplete an image that stops short is read on: the
// missing range reads as zeros and one line of damage names it; the bytes
// that are there read as they are.
TEST_F(BadEvidence, AnIncompleteRawImageIsReadOnWithZerosWhenAllowed) {
    fs::copy_file(SamplePath("sample-split.001"), folder_ / "part.001");
    fs::copy_file(SamplePath("sample-split.002"), folder_ / "part.002");
    struct Case {
        std::string path;
        std::string sample;      // the whole image
        std::int64_t held;       // its bytes that are there
        std::string what;        // what needs the rest
        std::size_t volumes;
    };
    const Case cases[] = {
        {Cut("sample.img", 12000000, "cut.img"), "sample.img", 12000000, "its file system", 1},
        {Cut("sample-disk.img", 20000000, "cut-disk.img"), "sample-disk.img", 20000000, "its partition table", 3},
        {(folder_ / "part.001").string(), "sample.img", 8388608, "its file system", 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        std::string error;
        EXPECT_FALSE(xthost::Evidence::Open({test.path}, error));
        auto evidence = xthost::Evidence::Open({test.path}, error, true);
        ASSERT_TRUE(evidence) << error;
        const std::string whole = SampleBytes(test.sample);
        const auto size = static_cast<std::int64_t>(whole.size());
        EXPECT_EQ(evidence->Size(), size);
        EXPECT_EQ(evidence->Volumes().size(), test.volumes);
        EXPECT_EQ(evidence->Damage(),
                  std::vector<std::string>{"the image is truncated: " + test.what + " needs " + std::to_string(size) +
                                           " bytes, it holds " + std::to_string(test.held) + ": bytes " +
                                           std::to_string(test.held) + " to " + std::to_string(size - 1) +
                                           " are missing and read as zeros (--allow-incomplete)"});
        // Reads that cross the end of what is there.
        std::vector<std::uint8_t> bytes(1 << 20);
        for (std::int64_t offset = test.held - 4096 - 7; offset < size; offset += static_cast<std::int64_t>(bytes.size())) {
            std::uint32_t got = evidence->Read(offset, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            ASSERT_EQ(got, std::min<std::int64_t>(size - offset, static_cast<std::int64_t>(bytes.size())));
            for (std::uint32_t at = 0; at < got; ++at) {
                std::int64_t where = offset + at;
                std::uint8_t expected = where < test.held ? static_cast<std::uint8_t>(whole[where]) : 0;
                ASSERT_EQ(bytes[at], expected) << "at " << where;
            }
        }
    }
}

// A segment given twice, by the same name or another, would be read as two
// parts of the media.
TEST_F(BadEvidence, SplitImageWithASegmentGivenTwiceIsRefused) {
    const std::string first = SamplePath("sample-split.001"), second = SamplePath("sample-split.002");
    const std::string other = (fs::path(second).parent_path() / "." / "sample-split.002").string();
    const std::vector<std::string> cases[] = {
        {first, second, second, SamplePath("sample-split.003")},
        {first, second, other, SamplePath("sample-split.003")},
    };
    for (const std::vector<std::string>& paths : cases) {
        SCOPED_TRACE(paths[2]);
        std::string error;
        EXPECT_FALSE(xthost::Evidence::Open(paths, error));
        EXPECT_EQ(error, paths[2] + " is given twice as a segment (also as " + second + ")");
    }
}

}  // namespace
}  // namespace xthost_test
