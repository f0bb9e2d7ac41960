// The summary shows names from the evidence and texts from the X-Tension
// with their control characters as pictures: an escape sequence or a line
// break in a file name or a comment cannot drive the examiner's terminal
// nor pass for a line of the summary.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/xthost/sample_evidence.h"
#include "xthost/run/run.h"

namespace xthost_test {
namespace {

class SummaryOfHostileTexts : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/xthost-summary-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The evidence's own name carries a terminal sequence.
        link = folder + "/red\x1b[31m.img";
        ASSERT_EQ(symlink(SamplePath("sample.img").c_str(), link.c_str()), 0);
        std::string error;
        evidence = xthost::Evidence::Open({link}, error);
        ASSERT_TRUE(evidence) << error;
        xthost::Host::Instance().Attach(evidence.get());
    }
    void TearDown() override {
        xthost::Host::Instance().Attach(nullptr);
        evidence.reset();
        unlink(link.c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
    std::string link;
    std::unique_ptr<xthost::Evidence> evidence;
};

TEST_F(SummaryOfHostileTexts, ShowsControlCharactersAsPictures) {
    xthost::Volume& volume = *evidence->Volumes()[0];
    const std::int32_t notes = IdOf(u"/Documents/notes.txt");
    ASSERT_GE(notes, 0);
    volume.Notes().AddComment(notes, u"first\nVolume 2, forged\x1b[2J", xthost::Annotations::kReplace);
    volume.Notes().AddToReportTable(notes, u"table\r");
    volume.Notes().SetType(notes, u"type\x07\x7f", 1);
    xthost::RunOutcome outcome;
    outcome.volumes.resize(evidence->Volumes().size());
    outcome.failedStatements.push_back({"Failed to execute \x1b]0;title\x07", 1, 0});

    const std::string summary = xthost::Summary(*evidence, outcome);
    for (char byte : summary) {
        auto value = static_cast<unsigned char>(byte);
        EXPECT_TRUE(byte == '\n' || (value >= 0x20 && value != 0x7F)) << "control byte " << int{value} << " in\n"
                                                                       << summary;
    }
    const char* const shown[] = {
        "red\u241b[31m.img",
        ": first\u240aVolume 2, forged\u241b[2J\n",
        "Report table \"table\u240d\"",
        "set to \"type\u2407\u2421\"",
        "Failed to execute \u241b]0;title\u2407\n",
    };
    for (const char* text : shown) EXPECT_NE(summary.find(text), std::string::npos) << text << " not in\n" << summary;
}

}  // namespace
}  // namespace xthost_test
