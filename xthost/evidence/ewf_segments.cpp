#include "xthost/evidence/ewf_segments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <zlib.h>

#include "xthost/evidence/checked.h"
#include "xthost/evidence/ewf_inflate.h"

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
        bool segment = entry.path() == first || (extension.size() == 4 && name.size() == stem.size() + 4 &&
                                                 name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.');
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

// Why a segment cannot be given to libewf as it is.
enum class Fault {
    kNone,
    kRefused,    // numbers no set can hold, a text section that inflates past its bound
    kStructure,  // its chain of sections or tables does not hold: its chunks cannot be placed
    kSection,    // a section without media data (stored hashes, case data) is damaged; libewf opens no set with it
};

struct Problem {
    Fault fault = Fault::kNone;
    std::string text;
};

// What a segment says about its place in the set.
struct SegmentFacts {
    std::uint64_t number = 0;       // the file header's segment number
    bool last = false;              // ends with a "done" section, not "next"
    std::string volume;             // its volume or data section, less its checksum: what identifies the acquisition
    std::uint64_t mediaChunks = 0;  // the chunks of the media, as its volume section says
    bool hasVolume = false;
    std::uint64_t tableChunks = 0;                             // the chunks its tables place
    std::vector<std::pair<std::string, std::uint32_t>> texts;  // each text section's type and inflated CRC-32
};

constexpr std::uint8_t kEwfSignature[8] = {'E', 'V', 'F', 0x09, 0x0D, 0x0A, 0xFF, 0x00};
constexpr std::int64_t kDescriptorChecked = 72;  // the descriptor's bytes its Adler-32 covers

std::uint32_t Adler32(const std::uint8_t* bytes, std::size_t count) {
    return static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), bytes, static_cast<uInt>(count)));
}

// A section's type as its descriptor gives it, fit to quote: a damaged one
// may hold anything.
std::string TypeName(const std::uint8_t* descriptor) {
    std::string name;
    for (int at = 0; at < 16 && descriptor[at] != 0; ++at) {
        char c = static_cast<char>(descriptor[at]);
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name;
}

bool IsTextSection(const std::string& type) {
    return type == "header" || type == "header2" || type == "xheader" || type == "xhash";
}

class SegmentChecker {
public:
    SegmentChecker(std::FILE* file, std::int64_t size, std::int64_t setBytes)
        : file_(file), size_(size), setBytes_(setBytes) {}

    const SegmentFacts& Facts() const { return facts_; }

    Problem Check() {
        std::uint8_t header[kFirstSection];
        if (!ReadAt(file_, 0, header, sizeof header))
            return {Fault::kStructure, "is truncated: it has no EWF file header"};
        if (std::memcmp(header, kEwfSignature, sizeof kEwfSignature) != 0) {
            return {Fault::kStructure, "is damaged: it does not start with the EWF signature"};
        }
        facts_.number = LittleEndian(header + 9, 2);
        std::int64_t offset = kFirstSection;
        // Each section's descriptor points past itself: the walk ends.
        while (offset + kDescriptorSize <= size_) {
            std::uint8_t descriptor[kDescriptorSize];
            if (!ReadAt(file_, offset, descriptor, sizeof descriptor)) break;
            section_ = "\"" + TypeName(descriptor) + "\" section at offset " + std::to_string(offset);
            if (Adler32(descriptor, kDescriptorChecked) != LittleEndian(descriptor + kDescriptorChecked, 4)) {
                return Broken("its descriptor fails its checksum");
            }
            std::string type = TypeName(descriptor);
            if (type == "next" || type == "done") {
                facts_.last = type == "done";
                return {};
            }
            std::uint64_t next = LittleEndian(descriptor + 16, 8);
            std::uint64_t sectionSize = LittleEndian(descriptor + 24, 8);
            if (next <= static_cast<std::uint64_t>(offset)) {
                return Broken("it gives the next section at offset " + std::to_string(next) + ", not after itself");
            }
            if (next > static_cast<std::uint64_t>(size_)) break;
            if (sectionSize != next - static_cast<std::uint64_t>(offset)) {
                return Broken("it gives its size as " + std::to_string(sectionSize) +
                              " bytes, but the next section starts " +
                              std::to_string(next - static_cast<std::uint64_t>(offset)) + " bytes after it");
            }
            std::int64_t data = offset + kDescriptorSize;
            auto dataSize = static_cast<std::int64_t>(next) - data;
            Problem problem;
            if (type == "volume" || type == "disk" || type == "data") problem = CheckVolume(data, dataSize);
            if (type == "sectors") chunkArea_ = {data, static_cast<std::int64_t>(next)};
            if (type == "table" || type == "table2") problem = CheckTable(data, dataSize, type == "table");
            if (type == "hash") problem = CheckStoredHash(data, dataSize, 36, "its stored MD5 hash");
            if (type == "digest") problem = CheckStoredHash(data, dataSize, 80, "its stored MD5 and SHA-1 hashes");
            if (IsTextSection(type)) problem = CheckText(type, data, dataSize);
            if (problem.fault != Fault::kNone) return problem;
            offset = static_cast<std::int64_t>(next);
        }
        return {Fault::kStructure, "is truncated: its EWF sections run past the end of the file"};
    }

private:
    Problem Broken(const std::string& why) const {
        return {Fault::kStructure, "is damaged: its chain of EWF sections is broken at its " + section_ + ": " + why};
    }
    Problem Damaged(Fault fault, const std::string& why) const {
        return {fault, "is damaged: its EWF " + section_ + " " + why};
    }

    Problem CheckVolume(std::int64_t data, std::int64_t dataSize) {
        std::uint8_t volume[24] = {};
        if (dataSize < static_cast<std::int64_t>(sizeof volume) || !ReadAt(file_, data, volume, sizeof volume)) {
            return Damaged(Fault::kStructure, "is too short");
        }
        // Its last four bytes are the Adler-32 of the others.
        std::int64_t checked = std::min<std::int64_t>(dataSize, kLongVolumeSize) - 4;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(checked) + 4);
        if (!ReadAt(file_, data, bytes.data(), bytes.size())) return Damaged(Fault::kStructure, "is too short");
        if (Adler32(bytes.data(), bytes.size() - 4) != LittleEndian(&bytes[bytes.size() - 4], 4)) {
            return Damaged(Fault::kStructure,
                           "fails its checksum: the values of the acquisition it holds cannot be trusted");
        }
        facts_.volume.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 4);
        std::uint64_t chunks = LittleEndian(volume + 4, 4);
        std::uint64_t sectorsPerChunk = LittleEndian(volume + 8, 4);
        std::uint64_t bytesPerSector = LittleEndian(volume + 12, 4);
        std::uint64_t sectors = LittleEndian(volume + 16, dataSize >= kLongVolumeSize ? 8 : 4);
        facts_.mediaChunks = chunks;
        facts_.hasVolume = true;
        Checked chunkSize = Checked(sectorsPerChunk) * bytesPerSector;
        Checked mediaBytes = Checked(sectors) * bytesPerSector;
        Checked mostExpanded = Checked(setBytes_) * kDeflateRatio;
        Checked tableBytes = Checked(chunks) * kTableEntrySize;
        if (chunkSize.Value() == 0 || !chunkSize.Fits() ||
            (mostExpanded.Fits() && chunkSize.Value() > mostExpanded.Value())) {
            return {Fault::kRefused, "is damaged: its EWF chunks of " + std::to_string(sectorsPerChunk) +
                                         " sectors of " + std::to_string(bytesPerSector) +
                                         " bytes are more than its segment files can hold"};
        }
        if (!tableBytes.Fits() || tableBytes.Value() > setBytes_) {
            return {Fault::kRefused, "is damaged: its EWF volume section gives " + std::to_string(chunks) +
                                         " chunks, more than its segment files can hold"};
        }
        if (!mediaBytes.Fits() || (mostExpanded.Fits() && mediaBytes.Value() > mostExpanded.Value())) {
            return {Fault::kRefused, "is damaged: its EWF volume section gives " + std::to_string(sectors) +
                                         " sectors of " + std::to_string(bytesPerSector) +
                                         " bytes, more than its segment files can hold"};
        }
        return {};
    }

    // A table lists where each chunk of the section starts: its header and
    // entries must hold their checksums, and each chunk must start after
    // the one before it, inside the chunks of its "sectors" section (or,
    // in the oldest sets, inside the table section itself).
    Problem CheckTable(std::int64_t data, std::int64_t dataSize, bool counted) {
        std::uint8_t header[kTableHeaderSize];
        if (dataSize < kTableHeaderSize || !ReadAt(file_, data, header, sizeof header)) {
            return Damaged(Fault::kStructure, "is too short");
        }
        if (Adler32(header, kTableHeaderSize - 4) != LittleEndian(header + kTableHeaderSize - 4, 4)) {
            return Damaged(Fault::kStructure, "fails the checksum of its header: its chunks cannot be placed");
        }
        std::uint64_t count = LittleEndian(header, 4);
        std::uint64_t base = LittleEndian(header + 8, 8);
        Checked needed = Checked(count) * kTableEntrySize + kTableHeaderSize;
        if (!needed.Fits() || needed.Value() > dataSize) {
            return {Fault::kRefused,
                    "is damaged: its EWF table lists " + std::to_string(count) + " chunks, more than the table holds"};
        }
        // The entries and, when there is room for it, their checksum; a
        // table that holds its chunks itself (the oldest sets) has none.
        bool footer = chunkArea_.end != 0 && needed.Value() + 4 <= dataSize;
        std::vector<std::uint8_t> entries(static_cast<std::size_t>(count) * kTableEntrySize + (footer ? 4 : 0));
        if (!entries.empty() && !ReadAt(file_, data + kTableHeaderSize, entries.data(), entries.size())) {
            return Damaged(Fault::kStructure, "is too short");
        }
        std::size_t entryBytes = static_cast<std::size_t>(count) * kTableEntrySize;
        if (footer && count > 0 && Adler32(entries.data(), entryBytes) != LittleEndian(&entries[entryBytes], 4)) {
            return Damaged(Fault::kStructure, "fails the checksum of its entries: its chunks cannot be placed");
        }
        ChunkArea area = chunkArea_;
        if (area.end == 0) area = {data + needed.Value() + (footer ? 4 : 0), data + dataSize};
        std::int64_t previous = -1;
        for (std::size_t at = 0; at < entryBytes; at += kTableEntrySize) {
            Checked start = Checked(base) + (LittleEndian(&entries[at], 4) & kTableOffsetMask);
            if (!start.Fits() || start.Value() >= size_) {
                return {Fault::kRefused, "is damaged: its EWF table places a chunk at " +
                                             std::to_string(start.ValueOr(-1)) + ", past the end of the file"};
            }
            if (start.Value() < area.start || start.Value() >= area.end || start.Value() <= previous) {
                return Damaged(Fault::kStructure, "places chunk " + std::to_string(at / kTableEntrySize) +
                                                      " at offset " + std::to_string(start.Value()) +
                                                      ", not after the chunk before it inside its chunks (bytes " +
                                                      std::to_string(area.start) + " to " +
                                                      std::to_string(area.end - 1) + ")");
            }
            previous = start.Value();
        }
        // "table2" repeats "table": its chunks are counted once.
        if (counted) facts_.tableChunks += count;
        return {};
    }

    // A hash or digest section ends in the Adler-32 of what it stores.
    Problem CheckStoredHash(std::int64_t data, std::int64_t dataSize, std::int64_t expected, const char* what) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(expected));
        if (dataSize < expected || !ReadAt(file_, data, bytes.data(), bytes.size())) {
            return Damaged(Fault::kSection, std::string("is too short to hold ") + what);
        }
        if (Adler32(bytes.data(), bytes.size() - 4) != LittleEndian(&bytes[bytes.size() - 4], 4)) {
            return Damaged(Fault::kSection, std::string("fails its checksum: ") + what + " cannot be trusted");
        }
        return {};
    }

    // A text section is a zlib stream that libewf inflates whole.
    Problem CheckText(const std::string& type, std::int64_t data, std::int64_t dataSize) {
        Inflated text = InflateSection(file_, data, dataSize, kMostEwfTextBytes);
        if (text.tooLarge) {
            return Damaged(Fault::kRefused, "inflates to more than " + std::to_string(kMostEwfTextBytes) +
                                                " bytes, which no EWF text section holds");
        }
        if (!text.whole) return Damaged(Fault::kSection, "does not inflate: its zlib stream is damaged");
        facts_.texts.emplace_back(type, text.crc);
        return {};
    }

    struct ChunkArea {
        std::int64_t start = 0;
        std::int64_t end = 0;  // 0: no "sectors" section yet
    };

    std::FILE* file_;
    std::int64_t size_;
    std::int64_t setBytes_;
    SegmentFacts facts_;
    std::string section_;  // the section being checked, as a refusal names it
    ChunkArea chunkArea_;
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

// The missing segments from `from` on, up to the next one that exists, and
// what that means for the ones after them.
std::string MissingSegments(const std::string& first, std::uint64_t from) {
    constexpr std::uint64_t kLookAhead = 100;
    std::error_code error;
    std::uint64_t end = from;
    while (end < from + kLookAhead && !fs::exists(EwfSegmentName(first, end), error)) ++end;
    std::string name = EwfSegmentName(first, from);
    if (end == from + kLookAhead) return name + " and any after it are missing";
    std::string missing =
        end == from + 1 ? name + " is missing" : name + " to " + EwfSegmentName(first, end - 1) + " are missing";
    return missing + "; " + EwfSegmentName(first, end) +
           " and any after it are there, but libewf places chunks by segment order and cannot place theirs without it";
}

// Which value identifying the acquisition two volume sections differ in.
std::string VolumeDifference(const std::string& a, const std::string& b) {
    struct Field {
        std::size_t at;
        std::size_t size;
        const char* name;
    };
    static constexpr Field kFields[] = {{4, 4, "chunk count"},
                                        {8, 4, "sectors per chunk"},
                                        {12, 4, "bytes per sector"},
                                        {16, 8, "media size"},
                                        {64, 16, "set identifier"}};
    for (const Field& field : kFields) {
        if (a.compare(std::min(field.at, a.size()), field.size, b, std::min(field.at, b.size()), field.size) != 0) {
            return field.name;
        }
    }
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "acquisition values from byte " + std::to_string(at) + " of its volume section on";
}

// The set as a whole: segments numbered 1, 2, ... in order, of one
// acquisition (the same volume values and case data as the first), the
// last one ending the set, and tables that place every chunk of the media.
std::string CheckSet(const std::vector<std::string>& paths, const std::vector<SegmentFacts>& facts, ShortSet* shortSet,
                     bool cutShort) {
    const SegmentFacts* volume = nullptr;
    std::uint64_t tableChunks = 0;
    for (std::size_t index = 0; index < facts.size(); ++index) {
        const SegmentFacts& segment = facts[index];
        if (segment.number != index + 1) {
            return paths[index] + " is segment " + std::to_string(segment.number) + " of its set, not segment " +
                   std::to_string(index + 1);
        }
        if (volume != nullptr && segment.hasVolume && segment.volume != volume->volume) {
            return paths[index] + " belongs to another acquisition than " + paths.front() + " (its " +
                   VolumeDifference(segment.volume, volume->volume) + " differs)";
        }
        for (const auto& [type, crc] : segment.texts) {
            for (const auto& [firstType, firstCrc] : facts.front().texts) {
                if (index > 0 && type == firstType && crc != firstCrc) {
                    return paths[index] + " belongs to another acquisition than " + paths.front() + " (its " + type +
                           " section's case data differs)";
                }
            }
        }
        if (volume == nullptr && segment.hasVolume) volume = &segment;
        if (segment.last && index + 1 < facts.size()) {
            return paths[index] + " ends its set, but " + paths[index + 1] + " follows it";
        }
        tableChunks += segment.tableChunks;
    }
    if (volume == nullptr) return paths.front() + " is damaged: no segment of its set has an EWF volume section";
    if (tableChunks > volume->mediaChunks) {
        return "the EWF set places " + std::to_string(tableChunks) + " chunks, but its media has " +
               std::to_string(volume->mediaChunks) + ": its segments do not belong together";
    }
    std::string problem;
    bool stopsShort = !facts.empty() && !facts.back().last;
    if (stopsShort && !cutShort) {
        problem = "the EWF set stops at " + paths.back() +
                  ", which is not its last segment: " + MissingSegments(paths.front(), facts.size() + 1);
    } else if (!stopsShort && tableChunks < volume->mediaChunks) {
        problem = "the EWF set places " + std::to_string(tableChunks) + " of the " +
                  std::to_string(volume->mediaChunks) + " chunks of its media: segments are missing or cut short";
    }
    // Only a set that ends where a segment ends, short of its last ones,
    // can be read on: what its segments place is all there.
    if ((!problem.empty() || cutShort) && stopsShort && shortSet != nullptr) {
        if (!cutShort) {
            shortSet->reason = problem;
            shortSet->rangeIs = "missing";
        }
        shortSet->usableSegments = facts.size();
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
        Problem problem = checker.Check();
        if (problem.fault == Fault::kNone) {
            facts.push_back(checker.Facts());
            continue;
        }
        std::string line = path + " " + problem.text;
        if (problem.fault == Fault::kSection) line += " (libewf opens no set with it)";
        // The segments before a damaged one are read on when the examiner
        // allows it; libewf places chunks by segment order, so nothing after
        // it can be.
        if (problem.fault == Fault::kRefused || shortSet == nullptr || facts.empty()) return line;
        std::vector<std::string> before(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(facts.size()));
        std::string set = CheckSet(before, facts, shortSet, true);
        if (!set.empty()) return set;
        shortSet->reason = line + "; the segments from it on cannot be placed without it";
        shortSet->rangeIs = "damaged";
        return {};
    }
    return CheckSet(paths, facts, shortSet, false);
}

}  // namespace xthost
