// The notation dialogs' rules that need no window: the choice tables in
// their order with their codes, the shipped templates of the dialogs, and
// the tablature tuning dialog's checks of its texts.
#include "tests/ui-win32/dialogs/dialog_memory_reset.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/dialog_template.h"
#include "ui-win32/dialogs/qeldialogmemory.h"
#include "ui-win32/dialogs/qeldialogtables.h"
#include "ui-win32/dialogs/qeltabtuningdlg.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Joins a table into one string such as "Major=1;Minor=2;", so a single comparison covers labels,
// codes, order and number of rows.
std::string written(std::span<const Dialog_choice> choices)
{
    std::string out;
    for (const Dialog_choice& choice : choices)
        out += toUtf8(choice.label) + "=" + std::to_string(choice.code) + ";";
    return out;
}

TEST(ChoiceTables, RowsInTheirOrderWithTheirCodes)
{
    // The code is not the row number: C stands first with code 2 and C flat second with code 1.
    // Code that turns a selection into a value has to go through the table.
    EXPECT_EQ(written(tonicChoices()),
              "C=2;C flat=1;C sharp=3;D flat=4;D=5;D sharp=6;E flat=7;E=8;E sharp=9;F flat=10;F=11;F sharp=12;"
              "G flat=13;G=14;G sharp=15;A flat=16;A=17;A sharp=18;B flat=19;B=20;B sharp=21;");
    EXPECT_EQ(written(modeChoices()),
              "Major=1;Minor=2;Ionian=3;Dorian=4;Phrygian=5;Lydian=6;Mixolydian=7;Aeolian=8;Locrian=9;");
    EXPECT_EQ(written(articulationChoices()),
              "No articulation=1;Dash=2;Staccato=3;Staccatissimo=4;Mezzo-staccato=5;Accent=6;Legato accent=7;"
              "Staccato with accent=8;Staccatissimo with accent=9;Strong accent=10;Legato strong accent=11;"
              "Staccato with strong accent=12;Staccatissimo with strong accent=13;Soft attack=14;");
    // "Date" before "Copyright notice"; "Page number" is 11 (9 and 10 are not offered).
    EXPECT_EQ(written(textStyleChoices()), "Title=2;Subtitle=3;Dedication=4;Composer/Lyricist=5;Part name=6;Date=8;"
                                           "Copyright notice=7;Page number=11;");
    EXPECT_EQ(written(firstPageChoices()), "All pages=1;First page only=2;All except first page=3;");
    EXPECT_EQ(written(pageParityChoices()), "Both=1;Odd pages only=2;Even pages only=3;");
}

TEST(ChoiceTables, ShippedTemplatesHoldTheNotationDialogs)
{
    // The file is set apart from the lookups, which take just an id, so it has to be in place
    // before the first dialogTemplate call.
    setDialogTemplateFile(SCRIVO_RESOURCES_FOLDER_U u"/Dialogs/templates.xml");
    const struct {
        std::int32_t id;
        const char* caption;
        std::int32_t width, height;
    } dialogs[] = {{147, "Key Signature", 263, 99},    {146, "Time Signature", 262, 103},
                   {150, "Tuplet", 211, 79},           {148, "Change Articulation", 146, 82},
                   {149, "Transpose", 250, 150},       {202, "Tablature Tuning", 220, 92},
                   {189, "Clear Special", 253, 229},   {183, "Go To", 142, 93},
                   {141, "Zoom To", 146, 47},          {186, "", 178, 75},
                   {197, "Randomize Events", 250, 160}};
    for (const auto& d : dialogs) {
        const Dialog_template* t = dialogTemplate(d.id);
        // ASSERT rather than EXPECT, because the template is dereferenced in the lines that
        // follow.
        ASSERT_NE(t, nullptr) << d.id;
        EXPECT_EQ(toUtf8(t->caption), d.caption);
        EXPECT_EQ(t->width, d.width) << d.id;
        EXPECT_EQ(t->height, d.height) << d.id;
    }
    EXPECT_FALSE(dialogTemplate(186)->caption_bar) << "Tweak Dynamics has no title bar";
    std::size_t boxes = 0;
    // The boxes are counted by kind, so other controls can be added to the template without
    // upsetting the number.
    for (const Control_template& c : dialogTemplate(189)->controls)
        boxes += c.kind == Control_kind::check_box ? 1 : 0;
    EXPECT_EQ(boxes, 18u);
    setDialogTemplateFile(ustring());
}

TEST(TabTuningChecks, FirstFaultOfTheTextsIsReported)
{
    // Commas, semicolons, tabs, line ends and runs of spaces all separate pitches, and a flat may
    // be written "b" or "-". "E2 A2 D3 G3 H4" is both too short and wrong in a pitch, and the
    // wrong pitch is what gets reported, so the pitches are read before they are counted. The
    // capo's limits 0 and 24 are both allowed.
    const struct {
        const char16_t* tuning;
        const char16_t* capo;
        const char* fault;
    } cases[] = {
        {u"E2 A2 D3 G3 B3 E4", u"0", ""},
        {u"E2,A2;D3\tG3  B3\r\nE4", u"0", ""},
        {u"Eb2 A2 D3 G3 B3 E-4", u"0", ""},
        {u"E2 A2 D3 G3 B3", u"0", "Tablature tuning does not have enough strings."},
        {u"E2 A2 D3 G3 B3 E4 A4", u"0", "Tablature tuning has too many strings."},
        {u"E2 A2 D3 G3 B3 H4", u"0", "Tablature tuning is not valid."},
        {u"E2 A2 D3 G3 H4", u"0", "Tablature tuning is not valid."},
        {u"E2 A2 D3 G3 B3 E4", u"25", "Capo value is not valid. It must be between 0 and 24."},
        {u"E2 A2 D3 G3 B3 E4", u"-1", "Capo value is not valid. It must be between 0 and 24."},
        {u"E2 A2 D3 G3 B3 E4", u"a", "Capo value is not valid. It must be between 0 and 24."},
        {u"E2 A2 D3 G3 B3 E4", u"24", ""},
    };
    for (const auto& c : cases) {
        // A fresh dialog for each case, with its members filled directly: checkTexts works on
        // these texts without a window.
        QelTabTuningDlg dialog;
        dialog.m_stringCount = 6;
        dialog.m_tuningText = c.tuning;
        dialog.m_capoText = c.capo;
        std::vector<Score_pitch> pitches;
        // Starts outside the valid range, so a case that passes shows that checkTexts wrote the
        // value.
        std::int32_t capo = -1;
        EXPECT_EQ(toUtf8(dialog.checkTexts(pitches, capo)), c.fault) << toUtf8(c.tuning) << " / " << toUtf8(c.capo);
        // The outputs are looked at only when no fault is expected; after a fault nothing is
        // promised about them here.
        if (*c.fault == '\0') {
            ASSERT_EQ(pitches.size(), 6u);
            // For six strings, pitches[0] is string 1, the E4 written last, and back() is string
            // 6, written first.
            EXPECT_EQ(toUtf8(pitches.back().toString()), toUtf8(c.tuning).substr(0, 2) == "Eb" ? "Eb2" : "E2")
                << "string 1 first: the text's first pitch is the last string";
            EXPECT_EQ(capo, std::stoi(toUtf8(c.capo)));
        }
    }
}

TEST(TabTuningChecks, LoadWritesTheLastStringFirst)
{
    Score_tab_tuning guitar;
    guitar.setStandardGuitarTuning();
    QelTabTuningDlg dialog;
    // The opposite direction of checkTexts: the tuning's strings are turned round again, so the
    // text loaded here would be read back as the same tuning.
    dialog.loadTuning(guitar);
    EXPECT_EQ(toUtf8(dialog.m_tuningText), "E2 A2 D3 G3 B3 E4");
    EXPECT_EQ(toUtf8(dialog.m_capoText), "0");
    EXPECT_EQ(dialog.m_stringCount, 6);
}

TEST(DialogMemory, OneSetForEveryWindowThread)
{
    // The remembered values outlive a dialog and a test, so they are reset at both ends to keep
    // the order of the tests from mattering.
    forgetDialogMemory();
    EXPECT_EQ(rememberedArticulation(), 3) << "Staccato at first";
    EXPECT_EQ(rememberedRandomize().lowest_velocity, 80);
    EXPECT_EQ(rememberedRandomize().highest_velocity, 90);
    EXPECT_EQ(rememberedClearSpecial(), initialSpecialFlags());
    // A run on another window's thread leaves its values for this one.
    std::thread other([] {
        // Reads the whole record, changes one field and stores it back, so the other remembered
        // settings keep their values.
        Randomize_settings settings = rememberedRandomize();
        settings.beginnings_percent = 35;
        rememberRandomize(settings);
        rememberGoTo({u"7", u"C"});
    });
    // The join makes the other thread's writes complete and visible before they are read here.
    other.join();
    EXPECT_EQ(rememberedRandomize().beginnings_percent, 35);
    EXPECT_EQ(toUtf8(rememberedGoTo().rehearsal), "C");
    forgetDialogMemory();
}

}  // namespace
