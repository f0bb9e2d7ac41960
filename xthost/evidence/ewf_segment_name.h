// libewf finds a set's segments, and tells EWF from other formats, by the
// first segment's extension (.E01, .e01, .s01). An E01 known by its
// signature but named otherwise ("evidence", "disk.img") is opened through a
// temporary folder holding a link to it under a name libewf accepts.
#pragma once

#include <string>

namespace xthost {

// Whether libewf takes `path` for the first segment of a set by its name.
bool HasFirstSegmentName(const std::string& path);

class SegmentLink {
public:
    SegmentLink() = default;
    ~SegmentLink();
    SegmentLink(const SegmentLink&) = delete;
    SegmentLink& operator=(const SegmentLink&) = delete;

    // Links `path` as "<temporary folder>/evidence.E01"; false with `error`
    // when the folder or link cannot be made.
    bool Make(const std::string& path, std::string& error);
    // The link's path; empty before Make.
    const std::string& Path() const { return link_; }

private:
    std::string folder_;
    std::string link_;
};

}  // namespace xthost
