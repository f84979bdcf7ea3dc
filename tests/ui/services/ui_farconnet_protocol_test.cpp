/*
 * Checks which received paths may be opened, with a table of paths and verdicts: the ending must
 * match in lower case, and a bare ".scrivex" without a stem is refused.
 */
#include "ui/services/ui_farconnet_protocol.h"

#include <gtest/gtest.h>

TEST(FarconOpenableFileTest, OnlyScoreExchangeAndSessionFilesAreOpened)
{
    const struct {
        const char16_t* path;
        bool openable;
    } cases[] = {
        {u"/tmp/a/Song.scrivex", true},    {u"/tmp/a/Session.tapelog", true},
        {u"/tmp/a/Media/a.wav", false},    {u"/tmp/a/Song.SCRIVEX", false},
        {u"/tmp/a.scrivex/readme", false}, {u"/tmp/a/.scrivex", false},
        {u"Song.scrivex.bak", false},      {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableReceivedPath(c.path), c.openable) << std::u16string_view(c.path).size();
}
