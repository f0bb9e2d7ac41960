#include "xthost/evidence/ewf_segments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "xthost/evidence/checked.h"

namespace xthost {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFirstSection = 13;  // after the file header
constexpr std::int64_t kDescriptorSize = 76;
// Deflate's greatest expansion: no chunk or media decompresses to more than
// this many times the bytes that hold it.
constexpr std::int64_t kDeflateRatio = 1032;
constexpr std::int64_t kTableEntrySize = 4;
constexpr std::int64_t kTableHeaderSize = 24;
constexpr std::uint32_t kTableOffsetMask = 0x7FFFFFFF;  // the top bit flags compression
// A volume section of EnCase (1052 bytes of data) gives the sector count in
// 64 bits; the short one of SMART images in 32.
constexpr std::int64_t kLongVolumeSize = 1052;
// The long volume section (and its copy, the data section) names the
// acquisition its segments belong to.
constexpr std::int64_t kSetIdentifierOffset = 64;
constexpr std::size_t kSetIdentifierSize = 16;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint64_t LittleEndian(const std::uint8_t* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

bool ReadAt(std::FILE* file, std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    return std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
}

// The bytes of every segment file of the set: libewf finds the others by
// name (image.E01, image.E02, ... image.EAA, ...); every file of the folder
// named like a segment of this set counts, so that the bound stays generous.
std::int64_t SegmentSetBytes(const fs::path& first) {
    std::error_code error;
    std::int64_t total = 0;
    std::string stem = first.stem().string();
    std::string extension = first.extension().string();
    fs::path folder = first.has_parent_path() ? first.parent_path() : fs::path(".");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        bool segment = entry.path() == first ||
                       (extension.size() == 4 && name.size() == stem.size() + 4 && name.compare(0, stem.size(), stem) == 0 &&
                        name[stem.size()] == '.');
        if (!segment || !entry.is_regular_file(error)) continue;
        // A size that cannot be read (all bits set) leaves the bound at its most generous.
        total = (Checked(total) + entry.file_size(error)).ValueOr(INT64_MAX);
    }
    return total;
}

// Whether SegmentSetBytes counts the same files for both segments: those
// beside them with their name and a three-letter extension.
bool OfOneSet(const fs::path& a, const fs::path& b) {
    return a.parent_path() == b.parent_path() && a.stem() == b.stem() && a.extension().string().size() == 4 &&
           b.extension().string().size() == 4;
}

// What a segment says about its place in the set.
struct SegmentFacts {
    std::uint64_t number = 0;        // the file header's segment number
    bool last = false;               // ends with a "done" section, not "next"
    std::string setIdentifier;       // of its volume or data section; empty when it has none
    std::uint64_t mediaChunks = 0;   // the chunks of the media, as its volume section says
    bool hasVolume = false;
    std::uint64_t tableChunks = 0;   // the chunks its tables place
};

class SegmentChecker {
public:
    SegmentChecker(std::FILE* file, std::int64_t size, std::int64_t setBytes)
        : file_(file), size_(size), setBytes_(setBytes) {}

    const SegmentFacts& Facts() const { return facts_; }

    std::string Check() {
        std::uint8_t header[kFirstSection];
        if (ReadAt(file_, 0, header, sizeof header)) facts_.number = LittleEndian(header + 9, 2);
        std::int64_t offset = kFirstSection;
        // Each section's descriptor points past itself: the walk ends.
        while (offset + kDescriptorSize <= size_) {
            std::uint8_t descriptor[kDescriptorSize];
            if (!ReadAt(file_, offset, descriptor, sizeof descriptor)) break;
            std::string type(reinterpret_cast<const char*>(descriptor),
                             strnlen(reinterpret_cast<const char*>(descriptor), 16));
            if (type == "next" || type == "done") {
                facts_.last = type == "done";
                return {};
            }
            std::uint64_t next = LittleEndian(descriptor + 16, 8);
            if (next <= static_cast<std::uint64_t>(offset) || next > static_cast<std::uint64_t>(size_)) break;
            std::int64_t data = offset + kDescriptorSize;
            auto dataSize = static_cast<std::int64_t>(next) - data;
            std::string problem;
            if (type == "volume" || type == "disk" || type == "data") problem = CheckVolume(data, dataSize);
            if (type == "table" || type == "table2") problem = CheckTable(data, dataSize, type == "table");
            if (!problem.empty()) return problem;
            offset = static_cast<std::int64_t>(next);
        }
        return "is truncated: its EWF sections run past the end of the file";
    }

private:
    std::string CheckVolume(std::int64_t data, std::int64_t dataSize) {
        std::uint8_t volume[24] = {};
        if (dataSize < static_cast<std::int64_t>(sizeof volume) || !ReadAt(file_, data, volume, sizeof volume)) {
            return "is damaged: its EWF volume section is too short";
        }
        std::uint64_t chunks = LittleEndian(volume + 4, 4);
        std::uint64_t sectorsPerChunk = LittleEndian(volume + 8, 4);
        std::uint64_t bytesPerSector = LittleEndian(volume + 12, 4);
        std::uint64_t sectors = LittleEndian(volume + 16, dataSize >= kLongVolumeSize ? 8 : 4);
        std::uint8_t identifier[kSetIdentifierSize];
        if (dataSize >= kLongVolumeSize && ReadAt(file_, data + kSetIdentifierOffset, identifier, sizeof identifier)) {
            facts_.setIdentifier.assign(reinterpret_cast<const char*>(identifier), sizeof identifier);
        }
        facts_.mediaChunks = chunks;
        facts_.hasVolume = true;
        Checked chunkSize = Checked(sectorsPerChunk) * bytesPerSector;
        Checked mediaBytes = Checked(sectors) * bytesPerSector;
        Checked mostExpanded = Checked(setBytes_) * kDeflateRatio;
        Checked tableBytes = Checked(chunks) * kTableEntrySize;
        if (chunkSize.Value() == 0 || !chunkSize.Fits() || (mostExpanded.Fits() && chunkSize.Value() > mostExpanded.Value())) {
            return "is damaged: its EWF chunks of " + std::to_string(sectorsPerChunk) + " sectors of " +
                   std::to_string(bytesPerSector) + " bytes are more than its segment files can hold";
        }
        if (!tableBytes.Fits() || tableBytes.Value() > setBytes_) {
            return "is damaged: its EWF volume section gives " + std::to_string(chunks) +
                   " chunks, more than its segment files can hold";
        }
        if (!mediaBytes.Fits() || (mostExpanded.Fits() && mediaBytes.Value() > mostExpanded.Value())) {
            return "is damaged: its EWF volume section gives " + std::to_string(sectors) + " sectors of " +
                   std::to_string(bytesPerSector) + " bytes, more than its segment files can hold";
        }
        return {};
    }

    // A table lists where each chunk of the section starts: its entries
    // must fit in the section, and every chunk must start inside the file.
    std::string CheckTable(std::int64_t data, std::int64_t dataSize, bool counted) {
        std::uint8_t header[kTableHeaderSize];
        if (dataSize < kTableHeaderSize || !ReadAt(file_, data, header, sizeof header)) {
            return "is damaged: its EWF table section is too short";
        }
        std::uint64_t count = LittleEndian(header, 4);
        std::uint64_t base = LittleEndian(header + 8, 8);
        Checked needed = Checked(count) * kTableEntrySize + kTableHeaderSize;
        if (!needed.Fits() || needed.Value() > dataSize) {
            return "is damaged: its EWF table lists " + std::to_string(count) + " chunks, more than the table holds";
        }
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * kTableEntrySize);
        if (!entries.empty() && !ReadAt(file_, data + kTableHeaderSize, entries.data(), entries.size())) {
            return "is damaged: its EWF table section is too short";
        }
        for (std::size_t at = 0; at < entries.size(); at += kTableEntrySize) {
            Checked start = Checked(base) + (LittleEndian(&entries[at], 4) & kTableOffsetMask);
            if (!start.Fits() || start.Value() >= size_) {
                return "is damaged: its EWF table places a chunk at " + std::to_string(start.ValueOr(-1)) +
                       ", past the end of the file";
            }
        }
        // "table2" repeats "table": its chunks are counted once.
        if (counted) facts_.tableChunks += count;
        return {};
    }

    std::FILE* file_;
    std::int64_t size_;
    std::int64_t setBytes_;
    SegmentFacts facts_;
};

// The name libewf gives segment `number` of the set whose first segment is
// `first`: .E01 to .E99, then .EAA, .EAB, ... .EZZ, .FAA and on.
std::string EwfSegmentName(const std::string& first, std::uint64_t number) {
    std::string name = first;
    if (name.size() < 3) return name;
    char* extension = &name[name.size() - 3];
    char letter = extension[0];
    if (number < 100) {
        extension[1] = static_cast<char>('0' + number / 10);
        extension[2] = static_cast<char>('0' + number % 10);
        return name;
    }
    char base = letter >= 'a' && letter <= 'z' ? 'a' : 'A';
    std::uint64_t rest = number - 100;
    extension[2] = static_cast<char>(base + rest % 26);
    rest /= 26;
    extension[1] = static_cast<char>(base + rest % 26);
    extension[0] = static_cast<char>(letter + rest / 26);
    return name;
}

// The missing segments from `from` on, up to the next one that exists.
std::string MissingSegments(const std::string& first, std::uint64_t from) {
    constexpr std::uint64_t kLookAhead = 100;
    std::error_code error;
    std::uint64_t end = from;
    while (end < from + kLookAhead && !fs::exists(EwfSegmentName(first, end), error)) ++end;
    std::string name = EwfSegmentName(first, from);
    if (end == from + kLookAhead) return name + " and any after it are";
    if (end == from + 1) return name + " is";
    return name + " to " + EwfSegmentName(first, end - 1) + " are";
}

// The set as a whole: segments numbered 1, 2, ... in order, of one
// acquisition, the last one ending the set, and tables that place every
// chunk of the media.
std::string CheckSet(const std::vector<std::string>& paths, const std::vector<SegmentFacts>& facts, ShortSet* shortSet) {
    const SegmentFacts* volume = nullptr;
    std::uint64_t tableChunks = 0;
    for (std::size_t index = 0; index < facts.size(); ++index) {
        const SegmentFacts& segment = facts[index];
        if (segment.number != index + 1) {
            return paths[index] + " is segment " + std::to_string(segment.number) + " of its set, not segment " +
                   std::to_string(index + 1);
        }
        if (!segment.setIdentifier.empty()) {
            if (volume != nullptr && !volume->setIdentifier.empty() && segment.setIdentifier != volume->setIdentifier) {
                return paths[index] + " belongs to another acquisition than " + paths.front() +
                       " (its set identifier differs)";
            }
        }
        if (volume == nullptr && segment.hasVolume) volume = &segment;
        if (segment.last && index + 1 < facts.size()) {
            return paths[index] + " ends its set, but " + paths[index + 1] + " follows it";
        }
        tableChunks += segment.tableChunks;
    }
    std::string problem;
    bool stopsShort = !facts.empty() && !facts.back().last;
    if (stopsShort) {
        problem = "the EWF set stops at " + paths.back() + ", which is not its last segment: " +
                  MissingSegments(paths.front(), facts.size() + 1) + " missing";
    } else if (volume != nullptr && tableChunks < volume->mediaChunks) {
        problem = "the EWF set places " + std::to_string(tableChunks) + " of the " +
                  std::to_string(volume->mediaChunks) + " chunks of its media: segments are missing or cut short";
    }
    // Only a set that ends where a segment ends, short of its last ones,
    // can be read on: what its segments place is all there.
    if (!problem.empty() && stopsShort && shortSet != nullptr && volume != nullptr) {
        shortSet->missing = problem;
        shortSet->placedChunks = std::min(tableChunks, volume->mediaChunks);
        return {};
    }
    return problem;
}

}  // namespace

std::string CheckEwfSegments(const std::vector<std::string>& paths, ShortSet* shortSet) {
    fs::path counted;  // the segment whose set setBytes holds
    std::int64_t setBytes = 0;
    std::vector<SegmentFacts> facts;
    for (const std::string& path : paths) {
        File file(std::fopen(path.c_str(), "rb"));
        if (!file) return path + " cannot be read";
        std::error_code error;
        auto size = static_cast<std::int64_t>(fs::file_size(path, error));
        if (error) return path + " cannot be read";
        fs::path segment = fs::absolute(path, error);
        if (counted.empty() || !OfOneSet(counted, segment)) {
            setBytes = SegmentSetBytes(segment);
            counted = segment;
        }
        SegmentChecker checker(file.get(), size, setBytes);
        std::string problem = checker.Check();
        if (!problem.empty()) return path + " " + problem;
        facts.push_back(checker.Facts());
    }
    return CheckSet(paths, facts, shortSet);
}

}  // namespace xthost
