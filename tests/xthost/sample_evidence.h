// The sample evidence of the build (made by xthost/sample/make_sample_image.sh)
// opened and attached to the host, as a run does before XT_Init.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "xthost/evidence/evidence.h"
#include "xthost/functions/host.h"

namespace xthost_test {

inline std::string SamplePath(const std::string& name) { return std::string(XTHOST_SAMPLE_DIR) + "/" + name; }

// Opens one image of the sample evidence and makes it the host's.
class AttachedEvidence {
public:
    explicit AttachedEvidence(const std::string& name) {
        std::string error;
        evidence = xthost::Evidence::Open({SamplePath(name)}, error);
        EXPECT_TRUE(evidence) << error;
        xthost::Host::Instance().Attach(evidence.get());
    }
    ~AttachedEvidence() { xthost::Host::Instance().Attach(nullptr); }
    AttachedEvidence(const AttachedEvidence&) = delete;
    AttachedEvidence& operator=(const AttachedEvidence&) = delete;

    void* VolumeHandle(std::size_t index = 0) const {
        return xthost::Host::Instance().VolumeHandle(evidence->Volumes().at(index).get());
    }
    void* EvidenceHandle() const { return xthost::Host::Instance().EvidenceHandle(); }

    std::unique_ptr<xthost::Evidence> evidence;
};

// The ID of the item at `path` in the current volume snapshot, -1 if none.
std::int32_t IdOf(const std::u16string& path);

}  // namespace xthost_test
