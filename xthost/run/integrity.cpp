/*
 * Compares the hashes stored with an image against hashes computed from its media, and words
 * damaged ranges as text. VerifyMedia hands ComputeDigests a reader callback that also shows
 * progress and honours a stop request. The outcome goes back twice, as a verdict and as one line
 * of text.
 */
#include "xthost/run/integrity.h"

#include <algorithm>

#include "xthost/evidence/digests.h"
#include "xthost/text.h"

namespace xthost {
namespace {

// "MD5 0123... matches" or "MD5 stored 0123..., computed 4567...".
bool Compare(const char* name, const std::vector<std::uint8_t>& stored, const std::vector<std::uint8_t>& computed,
             std::string& text) {
    // A hash that is not stored counts as a match and adds no text, so one stored hash is enough
    // to decide the verdict. VerifyMedia has already returned when both are missing.
    if (stored.empty()) return true;
    if (!text.empty()) text += "; ";
    bool match = stored == computed;
    text += std::string(name) + (match ? " " + HexText(stored) + " matches"
                                       : " stored " + HexText(stored) + ", computed " + HexText(computed));
    return match;
}

}  // namespace

Verdict VerifyMedia(const Evidence& evidence, ProgressWindow& progress, std::string& line,
                    const std::function<bool()>& stopping) {
    const std::string& name = evidence.FileName();
    const EwfImage* ewf = evidence.Ewf();
    StoredHashes stored = ewf != nullptr ? ewf->Stored() : StoredHashes{};
    // Evidence without an EWF image has empty hashes too, so this return also keeps the uses of
    // `ewf` below from a null pointer.
    if (stored.md5.empty() && stored.sha1.empty()) {
        line = "verify: " + name + " stores no media hash to compare with";
        return Verdict::kNothingStored;
    }
    std::int64_t size = ewf->MediaSize();
    progress.Show(u"Verifying " + ToUtf16(name));
    // The reader returns nullopt both for a stop and for a read error; this flag tells them apart,
    // which is why it is tested before `computed`.
    bool stopped = false;
    DataReader read = [&](std::int64_t offset, std::uint8_t* buffer, std::size_t count) -> std::optional<std::size_t> {
        if (stopping && stopping()) {
            stopped = true;
            return std::nullopt;
        }
        // The maximum avoids a division by zero for empty media. Offset 512 of 2048 bytes shows
        // 25.
        progress.SetPercentage(static_cast<std::uint32_t>(offset * 100 / std::max<std::int64_t>(size, 1)));
        std::int64_t got = ewf->Read(offset, buffer, count);
        if (got < 0) return std::nullopt;
        return static_cast<std::size_t>(got);
    };
    std::optional<ItemDigests> computed = ComputeDigests(read, hash_code::kMd5, hash_code::kSha1);
    progress.Hide();
    if (stopped) {
        line = "verify: stopped before the end: " + name + " was not verified";
        return Verdict::kStopped;
    }
    if (!computed) {
        line = "verify: FAILURE: " + name + ": the media cannot be read to its end";
        return Verdict::kUnreadable;
    }
    std::string text;
    bool match = Compare("MD5", stored.md5, computed->primary, text);
    // Compare stands left of && so that it runs even after an MD5 mismatch, and the line reports
    // both hashes.
    match = Compare("SHA-1", stored.sha1, computed->secondary, text) && match;
    line = std::string("verify: ") + (match ? "success: " : "FAILURE: ") + name + ": " + text;
    return match ? Verdict::kMatch : Verdict::kMismatch;
}

std::vector<std::string> DamageLines(const std::string& fileName, const std::vector<ByteRange>& ranges) {
    // No ranges give an empty list, not a line saying that nothing is damaged.
    std::vector<std::string> lines;
    for (const ByteRange& range : ranges) {
        lines.push_back(fileName + ": bytes " + std::to_string(range.first) + " to " + std::to_string(range.last) +
                        " of the media are damaged (their chunk's checksum fails) and were not read true");
    }
    return lines;
}

}  // namespace xthost
