// The one notice Play gives while the audio output is closed.
#include "ui-win32/playback/silent_play_notice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SilentPlayNotice, TellsOnceWhileTheOutputIsClosed)
{
    // Each case: the outcomes of the opening attempts, then what three
    // Plays in a row are told.
    struct Case {
        const char* name;
        std::vector<bool> opened;
        std::vector<bool> told;
    } cases[] = {
        {"no attempt yet", {}, {false, false, false}},
        {"opened", {true}, {false, false, false}},
        {"failed", {false}, {true, false, false}},
        {"failed, then opened from the preferences", {false, true}, {false, false, false}},
        {"opened, then a failing device chosen", {true, false}, {true, false, false}},
    };
    for (const Case& c : cases) {
        Silent_play_notice notice;
        for (const bool opened : c.opened)
            notice.outputOpened(opened);
        for (std::size_t play = 0; play < c.told.size(); ++play)
            EXPECT_EQ(notice.takeNotice(), c.told[play]) << c.name << ", play " << play + 1;
    }
}

TEST(SilentPlayNotice, AnOutputOpenedAfterTheNoticeAndClosedAgainTellsNoMore)
{
    Silent_play_notice notice;
    notice.outputOpened(false);
    EXPECT_TRUE(notice.takeNotice());
    notice.outputOpened(true);
    EXPECT_FALSE(notice.silent());
    notice.outputOpened(false);
    EXPECT_TRUE(notice.silent());
    EXPECT_FALSE(notice.takeNotice()) << "the musician was told once";
}

}  // namespace
