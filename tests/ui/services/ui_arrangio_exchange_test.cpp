// The exchange's names: the dated folder and main file, a track's audio
// file, and numbered names for targets that would share a file.
#include "ui/services/ui_arrangio_exchange.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ArrangioExchangeNames, TheDatedFolderAndTheMainFileOfEachSendKind)
{
    const Exchange_date day{2026, 12, 14};
    EXPECT_EQ(datedFolderName(day, u"Song"), "2026-12-14 Song");
    EXPECT_EQ(datedFolderName({987, 3, 5}, u"Étude"), "0987-03-05 Étude");
    struct Case {
        std::int32_t kind;
        const char* name;
    };
    for (const Case c : {Case{1, "2026-12-14 Song/Song.tapelog"}, Case{2, "2026-12-14 Song/Song.scrivex"},
                         Case{3, "2026-12-14 Song/Song.scrivex"}, Case{0, "2026-12-14 Song/Song"},
                         Case{4, "2026-12-14 Song/Song"}})
        EXPECT_EQ(exchangeFileName(day, u"Song", c.kind), c.name) << c.kind;
}

TEST(ArrangioExchangeNames, TheClocksMomentGivesTheLocalDate)
{
    // Noon UTC on 14 December 2026 is that day in any zone within twelve hours.
    const char* zone = std::getenv("TZ");
    const std::string saved = zone != nullptr ? zone : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const Exchange_date date = localDate(1797249600);
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 14);
    if (zone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ArrangioExchangeNames, ATracksAudioFileDropsOneTrailingDot)
{
    struct Case {
        ustring name;
        ustring abbreviation;
        std::int32_t reference;
        ustring file;
    };
    const std::vector<Case> cases{
        {u"Strings.", u"Str.", 300, u"Strings.wav"}, {u"Strings..", u"Str.", 300, u"Strings..wav"},
        {u"Piano", u"Pno.", 100, u"Piano.wav"},      {u"Piano", u"Pno.", 232, u"Piano.wav"},
        {u"Piano", u"Pno.", 428, u"Piano.wav"},      {u"Piano", u"Pno.", 233, u"Pno.wav"},
        {u"Piano", u"Pno.", 299, u"Pno.wav"},        {u"Piano", u"Pno.", 429, u"Pno.wav"},
        {u"Piano", u"Pno.", 101, u"Pno.wav"},        {u"Piano", u"", 5, u".wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trackAudioFileName(c.name, c.abbreviation, c.reference, u".wav"), c.file)
            << toUtf8(c.name) << " " << c.reference;
}

TEST(ArrangioExchangeNames, TargetsSharingAFileAreNumberedInTheirOrder)
{
    std::vector<Ply_render_item> targets{{u"/x/Media/Flute.wav", 300},
                                         {u"/x/Media/Flute.wav", 301},
                                         {u"/x/Media/Oboe.wav", 302},
                                         {u"/x/Media/Violin.wav", 303},
                                         {u"/x/Media/Violin.wav", 304},
                                         {u"/x/Media/Flute.wav", 305}};
    numberDuplicateNames(targets);
    const std::vector<ustring> expected{u"/x/Media/Flute (1).wav",  u"/x/Media/Flute (2).wav",
                                        u"/x/Media/Oboe.wav",       u"/x/Media/Violin (1).wav",
                                        u"/x/Media/Violin (2).wav", u"/x/Media/Flute (3).wav"};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].path, expected[i]) << i;
        EXPECT_EQ(targets[i].value, 300 + std::int32_t(i)) << i;
    }
}

}  // namespace
