// The exchange's names: the dated folder and main file, a track's audio
// file, and numbered names for targets that would share a file.
#include "ui/services/ui_arrangio_exchange.h"

#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pins the naming rules of the exchange with fixed inputs and literal results, so no dispatcher,
// score or folder on disk is needed. A date and title become folder and main file names; a track's
// name, abbreviation and reference become an audio file name. The plan tests check the rules
// combined: an audio plan trims and numbers names and keeps its lists in step, and a notes plan
// picks the instruments that get a bank. The clock test changes the process's time zone and puts
// it back at its end.
TEST(ArrangioExchangeNames, TheDatedFolderAndTheMainFileOfEachSendKind)
{
    const Exchange_date day{2026, 12, 14};
    EXPECT_EQ(datedFolderName(day, u"Song"), "2026-12-14 Song");
    // The year is padded to four digits, the month and day to two, so 987, 3, 5 gives
    // "0987-03-05".
    EXPECT_EQ(datedFolderName({987, 3, 5}, u"Étude"), "0987-03-05 Étude");
    struct Case {
        std::int32_t kind;
        const char* name;
    };
    // Kind 1 gets .tapelog, kinds 2 and 3 share .scrivex, and 0 and 4, just outside that range,
    // get the bare title.
    for (const Case c :
         {Case{1, "2026-12-14 Song/Song.tapelog"}, Case{2, "2026-12-14 Song/Song.scrivex"},
          Case{3, "2026-12-14 Song/Song.scrivex"}, Case{0, "2026-12-14 Song/Song"}, Case{4, "2026-12-14 Song/Song"}})
        EXPECT_EQ(exchangeFileName(day, u"Song", c.kind), c.name) << c.kind;
}

TEST(ArrangioExchangeNames, TheClocksMomentGivesTheLocalDate)
{
    // Noon UTC on 14 December 2026 is that day in any zone within twelve hours.
    const char* zone = std::getenv("TZ");
    // The text is copied because setenv may invalidate what getenv returned; afterwards the
    // pointer only tells whether TZ was set at all.
    const std::string saved = zone != nullptr ? zone : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ before the conversion.
    tzset();
    // 1797249600 is 20801 days of 86400 seconds plus 43200, which is noon.
    const Exchange_date date = localDate(1797249600);
    // The fields are plain calendar numbers, unlike those of tm, which counts years from 1900 and
    // months from 0.
    EXPECT_EQ(date.year, 2026);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 14);
    // An unset TZ must be unset again, since an empty value is a different setting.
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
    // The reference picks the text: 100, 232, 300 and 428 take the name, while 5, 101, 233, 299
    // and 429 take the abbreviation. One dot is then dropped before the extension, so "Strings.."
    // gives "Strings..wav". An empty abbreviation does not fall back to the name and leaves just
    // ".wav".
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
    // The third flute stands apart from the first two, so numbering has to count over the whole
    // list and not only over neighbours.
    std::vector<Ply_render_item> targets{{u"/x/Media/Flute.wav", 300},  {u"/x/Media/Flute.wav", 301},
                                         {u"/x/Media/Oboe.wav", 302},   {u"/x/Media/Violin.wav", 303},
                                         {u"/x/Media/Violin.wav", 304}, {u"/x/Media/Flute.wav", 305}};
    numberDuplicateNames(targets);
    // The first of a shared name is numbered too, with the number before the extension; the lone
    // oboe keeps its name.
    const std::vector<ustring> expected{u"/x/Media/Flute (1).wav",  u"/x/Media/Flute (2).wav",
                                        u"/x/Media/Oboe.wav",       u"/x/Media/Violin (1).wav",
                                        u"/x/Media/Violin (2).wav", u"/x/Media/Flute (3).wav"};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(targets[i].path, expected[i]) << i;
        // Values must stay with their entries, as they tie each file to its track.
        EXPECT_EQ(targets[i].value, 300 + std::int32_t(i)) << i;
    }
}

TEST(ArrangioExchangePlans, AnAudioSendNamesOneFilePerInstrumentInTheMediaFolder)
{
    const std::vector<Exchange_instrument> instruments{{u"Flute", u"Fl.", 300, 5},
                                                       {u"Flute", u"Fl.", 301, 1},
                                                       {u"Oboe", u"Ob.", 302, 1},
                                                       {u"Strings.", u"Str.", 303, 1}};
    const Exchange_audio_plan plan = planAudioBounce(instruments, "/x/Media", u".wav");
    const std::vector<std::string> assets{"Media/Flute (1).wav", "Media/Flute (2).wav", "Media/Oboe.wav",
                                          "Media/Strings.wav"};
    EXPECT_EQ(plan.assets, assets);
    // The loop below indexes both lists, so a wrong size has to stop the test here.
    ASSERT_EQ(plan.targets.size(), 4u);
    ASSERT_EQ(plan.relativeTargets.size(), 4u);
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // Assets are relative to the parent of the media folder: "/x/" before "Media/Oboe.wav"
        // gives the full target.
        EXPECT_EQ(toUtf8(plan.targets[i].path), "/x/" + assets[i]);
        EXPECT_EQ(toUtf8(plan.relativeTargets[i].path), assets[i]);
        EXPECT_EQ(plan.targets[i].value, 300 + std::int32_t(i));
        EXPECT_EQ(plan.relativeTargets[i].value, 300 + std::int32_t(i));
    }
    EXPECT_TRUE(planAudioBounce({}, "/x/Media", u".wav").targets.empty());
}

TEST(ArrangioExchangePlans, ANotesSendTakesABankOfEachPluginInstrumentOnly)
{
    // Links 5 to 14 are plug-in instruments.
    const std::vector<Exchange_instrument> instruments{{u"Piano", u"Pno.", 300, 5},
                                                       {u"Bass", u"Bs.", 301, 4},
                                                       {u"Synth", u"Syn.", 302, 14},
                                                       {u"Drums", u"Dr.", 303, 15},
                                                       {u"Pad", u"Pd.", 304, 1}};
    // Links 5 and 14 are the two ends of the range and 4 and 15 their outer neighbours, so an
    // off-by-one at either end changes the bank list.
    const Exchange_notes_plan plan = planNotesBounce(instruments, "/x", "/x/Presets", u"Song");
    EXPECT_EQ(toUtf8(plan.main.path), "/x/Song.scrivex");
    EXPECT_EQ(plan.main.value, 100);
    // Banks are named by reference, not by track name, so they need no numbering. Their entries
    // start with "./", which the audio assets lack.
    EXPECT_EQ(plan.assets, (std::vector<std::string>{"./Presets/300.fxb", "./Presets/302.fxb"}));
    ASSERT_EQ(plan.presets.size(), 2u);
    EXPECT_EQ(toUtf8(plan.presets[0].path), "/x/Presets/300.fxb");
    // The second bank belongs to the third instrument, as the skipped bass leaves no gap in the
    // list.
    EXPECT_EQ(plan.presets[1].value, 302);
    // Without plug-in instruments the asset list is empty.
    const Exchange_notes_plan plain = planNotesBounce({{u"Pad", u"Pd.", 304, 1}}, "/x", "/x/Presets", u"Song");
    EXPECT_TRUE(plain.assets.empty());
    EXPECT_TRUE(plain.presets.empty());
}

}  // namespace
