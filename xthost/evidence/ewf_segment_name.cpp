/*
 * Tells by extension whether libewf would take a path as a first segment, and for one it would
 * not, keeps a temporary folder with a link to it for as long as the SegmentLink lives.
 */
#include "xthost/evidence/ewf_segment_name.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

namespace xthost {

namespace fs = std::filesystem;

bool HasFirstSegmentName(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    // The dot counts, so ".E01" is four characters; ".e01" and ".S01" pass as well, ".E02" does
    // not.
    if (extension.size() != 4) return false;
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[1])));
    return (letter == 'e' || letter == 's') && extension[2] == '0' && extension[3] == '1';
}

SegmentLink::~SegmentLink() {
    if (!link_.empty()) unlink(link_.c_str());
    if (!folder_.empty()) rmdir(folder_.c_str());
}

bool SegmentLink::Make(const std::string& path, std::string& error) {
    std::error_code problem;
    // A relative target would be looked up from the link's folder, not from the working directory.
    fs::path target = fs::absolute(path, problem);
    std::string pattern = (fs::temp_directory_path(problem) / "xthost-e01-XXXXXX").string();
    if (problem || mkdtemp(pattern.data()) == nullptr) {
        error = path + ": no temporary folder can be made to open it as an E01 under a name libewf accepts";
        return false;
    }
    // Kept before the link is tried, so that the destructor removes the folder if symlink fails.
    folder_ = pattern;
    std::string link = (fs::path(folder_) / "evidence.E01").string();
    if (symlink(target.c_str(), link.c_str()) != 0) {
        error = path + ": no link can be made to open it as an E01 under a name libewf accepts";
        return false;
    }
    link_ = link;
    return true;
}

}  // namespace xthost
