// The Staff Settings dialog under a private Xvfb: what it loads from a part
// setup record, the transposition rules, names typed or taken from the
// instrument, the tablature tuning's checks, the reading chains that stop
// at an empty control, and the organ's staff kind without a button.
#include "dialog_window_fixture.h"
#include "part_dialogs_fixture.h"

#include "platform/graphics/gfx_typeface.h"
#include "score/values/pitch_list.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "ui-win32/dialogs/dialog_style.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/qelptsetupdlg.h"

namespace {

using namespace part_dialogs_test;

// The first two tests call the rule functions directly; the others run the whole dialog. In those,
// the steps are queued on script before runModal is called, because runModal returns only once the
// dialog has closed, and a step has to click or notify something that closes it. Checks on the
// controls sit inside the steps, and checks on the stored result follow runModal and read
// dialog.record(). The record each dialog starts from is filled in SetUp from the single flute
// part of a small score.
TEST(StaffSettingsRules, TranspositionDirectionFollowsPitchAndOctaves)
{
    // A row holds the pitch and octaves after a change, the direction before it and the direction
    // wanted after it. Directions are 1 for "-", 2 for "Higher" and 3 for "Lower"; pitch 2 is C. C
    // counts as untransposed only with 0 octaves, so {2, 1, 1, 2} still needs a direction.
    const struct {
        std::int32_t pitch, octaves, direction, expected;
    } cases[] = {
        {2, 0, 2, 1},  // back to C, same octave: "-"
        {2, 0, 3, 1},  // from "Lower" too
        {5, 0, 1, 2},  // a pitch with "-": "Higher"
        {2, 1, 1, 2},  // an octave with "-"
        {5, 0, 3, 3},  // a direction already set stays
        {2, 0, 1, 1},  // "-" stays "-"
    };
    for (const auto& c : cases) {
        // The rule changes its argument in place and the row is const, so it works on a copy; the
        // row keeps the starting direction for the failure text.
        std::int32_t direction = c.direction;
        transpositionChanged(c.pitch, c.octaves, direction);
        EXPECT_EQ(direction, c.expected) << c.pitch << " " << c.octaves << " " << c.direction;
    }
    // Direction 1 means no transposition, so both values go back to their base: pitch 17 becomes 2
    // and 2 octaves become 0.
    std::int32_t pitch = 17, octaves = 2;
    directionChanged(1, pitch, octaves);
    EXPECT_EQ(pitch, 2);
    EXPECT_EQ(octaves, 0);
    // Only the pitch is set again. A real direction such as 2 must leave it at 17, where "-" would
    // have made it 2.
    pitch = 17;
    directionChanged(2, pitch, octaves);
    EXPECT_EQ(pitch, 17);
}

TEST(StaffSettingsRules, TuningTextsAreReadWithMixedSeparatorsAndCheckedByStaffKind)
{
    std::vector<Score_pitch> stored;
    ustring error;
    // Comma with space, semicolon, line break, space and tab each part two neighbouring pitches
    // here, so one that was not taken as a separator would spoil the read or the count of six.
    ASSERT_TRUE(readTuningText(u"E4, B3;G3\nD3 A2\tE2", kStaffKindTablature, stored, error));
    ASSERT_EQ(stored.size(), 6u);
    // Shown last string first; stored the other way round.
    EXPECT_EQ(tuningText(stored),
              Score_pitch_list{std::vector<Score_pitch>(stored.rbegin(), stored.rend())}.toString());
    std::vector<Score_pitch> shown;
    parsePitchList(shown, u"E4 B3 G3 D3 A2 E2");
    // This pins the order without going through tuningText: the last pitch typed, E2, is the first
    // one stored.
    EXPECT_EQ(stored.front(), shown.back());

    // A standard staff may go without a tuning, but text that is there must still parse, and X9 is
    // no pitch.
    EXPECT_FALSE(readTuningText(u"E4 X9 G3", kStaffKindStandard, stored, error));
    EXPECT_EQ(error, u"Tablature tuning is not valid");
    for (std::int32_t kind : {kStaffKindTablature, kStaffKindStandardAndTab}) {
        // Blanks alone count as empty and not as invalid, so the two messages stay distinct.
        EXPECT_FALSE(readTuningText(u"  ", kind, stored, error)) << kind;
        EXPECT_EQ(error, u"Tablature tuning is empty");
    }
    for (std::int32_t kind : {kStaffKindStandard, kStaffKindGrand, kStaffKindOrgan, kStaffKindDrumSet}) {
        // These kinds have no tablature staff, so a missing tuning is accepted and must give an
        // empty list.
        EXPECT_TRUE(readTuningText(u"", kind, stored, error)) << kind;
        EXPECT_TRUE(stored.empty());
    }
}

// GoogleTest builds a new fixture for each test, so a change to record ends with its test. What
// partSetupMemory() holds lies outside the fixture and does not end with it.
class StaffSettingsTest : public DialogWindowTest {
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        model = scoreWith({{u"Flute", {kFirstRef}}});
        // The score has to exist before this line, since the part is reached through model;
        // scoreWith was given one part, so index 0 is the only one.
        record.readFromPart(*model, *model->partAt(0));
        record.setPartId(1);
    }
    QelPtsetupNotation& notation(QelPtsetupDlg& dialog) { return dialog.notationPage(); }
    // The id must name a combo box on the page passed in, because the result of controlAs is
    // dereferenced at once.
    Combo_control& combo(Dialog& page, std::int32_t id) { return *page.controlAs<Combo_control>(id); }
    Button_control& button(Dialog& page, std::int32_t id) { return *page.controlAs<Button_control>(id); }
    // The first instrument of the built-in list's first category other than skip.
    std::uint32_t builtinInstrument(std::uint32_t skip = 0)
    {
        const UI_instrument_list& list = UI_instrument_list::builtin();
        // The search goes on into later groups when the first has nothing but skip to offer. With
        // the default skip of 0 an id of 0 is passed over too.
        for (const UI_instrument_group& group : list.m_groups)
            for (std::uint32_t id : group.m_ids)
                if (id != skip)
                    return id;
        // 0 means that nothing was found, which is what the caller asking for a second instrument
        // checks for.
        return 0;
    }

    // Members are built in this order and destroyed in reverse, so data exists for the whole life
    // of model and record.
    Shipped_data data;
    std::unique_ptr<Score_model> model;
    UI_part_setup record;
    std::vector<ustring> errors;
};

// Under the tests' fonts "Courier New" resolves to its metric twin.
TEST_F(StaffSettingsTest, TitleAndNotationLabelsAreBoldAndTheTuningIsInBoldCourier)
{
    QelPtsetupDlg dialog(record);
    // This step yields painted(), so the ones after it wait until the dialog has been drawn.
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* title = dialog.controlAs<Static_control>(kPtsetupTitle);
        // The ASSERT macros return without a value, which a step returning bool cannot do. A
        // missing control is therefore caught by the null test, which makes the check fail without
        // touching the pointer.
        EXPECT_TRUE(title != nullptr && title->bold());
        EXPECT_GT(title != nullptr ? title->fontPixels() : 0.0, kDialogFontPixels);
        for (std::int32_t id : {kPtsetupStaffLabel, kPtsetupTranspositionLabel, kPtsetupStemModeLabel}) {
            auto* label = notation(dialog).controlAs<Static_control>(id);
            EXPECT_TRUE(label != nullptr && label->bold()) << id;
            EXPECT_EQ(label != nullptr ? label->fontPixels() : 0.0, kDialogFontPixels) << id;
        }
        auto* tuning = notation(dialog).controlAs<Edit_control>(kPtsetupTuning);
        const platform::gfx::Typeface* face = tuning != nullptr ? tuning->line().face() : nullptr;
        EXPECT_NE(face, nullptr);
        if (face != nullptr) {
            EXPECT_EQ(face->familyName(), "Liberation Mono");
            EXPECT_EQ(face->style().weight, platform::gfx::kWeightBold);
        }
        auto* tabs = dialog.controlAs<CDialogTabCtrl>(kPtsetupTabs);
        tabs->setCurrentSelection(1);
        // The change handler is called by hand after the selection is set, so that the notation
        // page is the one in the picture.
        tabs->selectionChanged();
        notation(dialog).controlAs<Edit_control>(kPtsetupTuning)->setText(u"E4 B3 G3 D3 A2 E2");
        return true;
    });
    // The sync has a step of its own between the changes to the page and the picture, so the two
    // never fall in the same step.
    script->then([&] {
        display->sync();
        return true;
    });
    script->then([&] {
        // The page under the tests' fonts: the bold labels and the tuning's
        // bold fixed-pitch digits each change far more than the 0.05 %
        // (86 pixels) allowed.
        EXPECT_TRUE(matchesPicture(*dialog.window(), "staff_settings_notation_fonts.png", {24, 0.0005}));
        // The name edit keeps the dialog font.
        auto* name = dialog.instrumentPage().controlAs<Edit_control>(kPtsetupPartName);
        // A null face stands for the dialog font here, whereas the tuning edit has a face of its
        // own.
        EXPECT_TRUE(name != nullptr && name->line().face() == nullptr);
        button(dialog, kIdCancel).click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdCancel);
}

TEST_F(StaffSettingsTest, NoStoredTranspositionShowsNoDirectionAndOkStoresUpCNoOctave)
{
    QelPtsetupDlg dialog(record);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        // selection() is a row index, with -1 for no row, while selectedData() is the value behind
        // the row. Pitch and octaves show their base values although no direction is chosen.
        EXPECT_EQ(combo(notation(dialog), kPtsetupDirection).selection(), -1);
        EXPECT_EQ(combo(notation(dialog), kPtsetupPitch).selectedData(), 2);
        EXPECT_EQ(combo(notation(dialog), kPtsetupOctaves).selectedData(), 0);
        button(dialog, kIdOk).click();
        return true;
    });
    ASSERT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    // The starting values all differ from the expected 2, 2 and 0, so an output that is not filled
    // in fails its check.
    std::int32_t direction = 0, pitch = 0, octave = 9;
    dialog.record().transposition(direction, pitch, octave);
    EXPECT_EQ(direction, 2);
    EXPECT_EQ(pitch, 2);
    EXPECT_EQ(octave, 0);
}

TEST_F(StaffSettingsTest, HigherThenBackToCTurnsTheDirectionOffAndDashResetsPitch)
{
    QelPtsetupDlg dialog(record);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        // choose() takes the row, and the checks read the value behind it: row 1 holds 2, and row
        // 0, "-", holds 1.
        combo(notation(dialog), kPtsetupDirection).choose(1);  // "Higher"
        combo(notation(dialog), kPtsetupPitch).choose(3);  // "E"
        return true;
    });
    script->then([&] {
        EXPECT_EQ(combo(notation(dialog), kPtsetupDirection).selectedData(), 2);
        // C with no octave is no transposition, so "Higher" has to fall back to "-". The result is
        // looked at in the next step.
        combo(notation(dialog), kPtsetupPitch).choose(0);  // "C"
        combo(notation(dialog), kPtsetupOctaves).choose(0);
        return true;
    });
    script->then([&] {
        EXPECT_EQ(combo(notation(dialog), kPtsetupDirection).selectedData(), 1);
        EXPECT_EQ(combo(notation(dialog), kPtsetupDirection).item(0)->text, u"-");
        combo(notation(dialog), kPtsetupPitch).choose(6);  // "A": "Higher" again
        combo(notation(dialog), kPtsetupOctaves).choose(1);
        return true;
    });
    script->then([&] {
        EXPECT_EQ(combo(notation(dialog), kPtsetupDirection).selectedData(), 2);
        // Now the rule runs the other way: choosing "-" must undo the A and the octave set one
        // step earlier.
        combo(notation(dialog), kPtsetupDirection).choose(0);  // "-"
        return true;
    });
    script->then([&] {
        EXPECT_EQ(combo(notation(dialog), kPtsetupPitch).selectedData(), 2);
        EXPECT_EQ(combo(notation(dialog), kPtsetupOctaves).selectedData(), 0);
        button(dialog, kIdCancel).click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdCancel);
}

TEST_F(StaffSettingsTest, TypedNamesAreKeptWhenAnotherInstrumentIsChosen)
{
    const std::uint32_t first = builtinInstrument();
    // Passing first as skip makes the two ids differ, so choosing the second is a real change of
    // instrument.
    const std::uint32_t second = builtinInstrument(first);
    ASSERT_NE(second, 0u);
    UI_instrument_name_pair names;
    ASSERT_TRUE(UI_instrument_list::builtin().firstNames(second, names));
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "never typed");
        QelPtsetupDlg dialog(record);
        script->then([&] { return dialog.painted(); });
        script->then([&] {
            QelPtsetupInstrument& page = dialog.instrumentPage();
            if (typed) {
                // The edit gets the focus before its text changes, as it would have when a user
                // types.
                page.focusControl(kPtsetupPartName);
                page.setItemText(kPtsetupPartName, u"My Flute");
            }
            page.selectInstrument(second);
            // The selection is made by code, so the message that announces a chosen instrument is
            // sent to the dialog by hand.
            dialog.sendMessage(kMsgInstrumentChosen);
            button(dialog, kIdOk).click();
            return true;
        });
        ASSERT_EQ(dialog.runModal(*display, nullptr), kIdOk);
        if (typed) {
            EXPECT_EQ(dialog.record().partName(), u"My Flute");
            EXPECT_TRUE(dialog.record().partIsNamed());
        } else {
            // With nothing typed, the part takes the list's first name for the new instrument and
            // does not count as named.
            EXPECT_EQ(dialog.record().partName(), ustring(names.m_name.begin(), names.m_name.end()));
            EXPECT_FALSE(dialog.record().partIsNamed());
        }
        EXPECT_EQ(dialog.record().instrumentId(), second);
        EXPECT_EQ(partSetupMemory().instrument, second);
    }
}

TEST_F(StaffSettingsTest, DoubleClickingAnInstrumentRowIsOk)
{
    const std::uint32_t id = builtinInstrument();
    QelPtsetupDlg dialog(record);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        QelPtsetupInstrument& page = dialog.instrumentPage();
        page.selectInstrument(id);
        auto& list = *page.controlAs<List_control>(kPtsetupInstruments);
        EXPECT_GE(list.selection(), 0);
        // No step clicks OK, so the kIdOk returned below can only come from this notification.
        page.controlNotify(list, kNotifyDoubleClick);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(dialog.record().instrumentId(), id);
}

TEST_F(StaffSettingsTest, TablatureTuningMessagesKeepTheDialogOpenOnTheNotationTab)
{
    QelPtsetupDlg dialog(record);
    dialog.m_show_error = [&](const ustring& text) { errors.push_back(text); };
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        QelPtsetupNotation& page = notation(dialog);
        button(page, kPtsetupStaffTab).click();
        page.setItemText(kPtsetupTuning, u"");
        // OK is clicked three times. The first two are refused with a message and leave the dialog
        // running; only the third, with a readable tuning, ends it.
        button(dialog, kIdOk).click();
        EXPECT_EQ(dialog.lastError(), u"Tablature tuning is empty");
        button(page, kPtsetupStaffBoth).click();
        page.setItemText(kPtsetupTuning, u"E4;B3,x3");
        button(dialog, kIdOk).click();
        EXPECT_EQ(dialog.lastError(), u"Tablature tuning is not valid");
        page.setItemText(kPtsetupTuning, u"E4;B3,G3\nD3 A2 E2");
        button(dialog, kIdOk).click();
        return true;
    });
    ASSERT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    // Exactly two messages: the third OK, with mixed separators, added none.
    EXPECT_EQ(errors, (std::vector<ustring>{u"Tablature tuning is empty", u"Tablature tuning is not valid"}));
    // Index 1 is the notation page, as in the font test; no step here selects a tab.
    EXPECT_EQ(partSetupMemory().tab, 1);
    EXPECT_EQ(dialog.record().staffKind(), kStaffKindStandardAndTab);
    EXPECT_EQ(dialog.record().tabTuning().size(), 6u);
    // The remembered tab outlives this test, so it is put back for the dialogs opened later.
    resetPartSetupTab();
}

TEST_F(StaffSettingsTest, AnEmptyDirectionStopsTheReadingAndKeepsTheLaterValues)
{
    QelPtsetupDlg dialog(record);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        QelPtsetupNotation& page = notation(dialog);
        combo(page, kPtsetupStemMode).choose(0);  // read: before the direction
        button(page, kPtsetupSequencer).click();  // not read: after it
        button(dialog, kIdOk).click();
        return true;
    });
    ASSERT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(dialog.record().voiceStemMode(), 1);
    // The sequencer button was clicked, so the type stays at notation only because the reading
    // ended at the empty direction.
    EXPECT_EQ(dialog.record().partType(), ENUM_PART_TYPE_NOTATION);
}

TEST_F(StaffSettingsTest, AnOrganKeepsItsStaffKindWithNoButtonChecked)
{
    record.setStaffKind(kStaffKindOrgan);
    record.setVoiceStemMode(2);
    QelPtsetupDlg dialog(record);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        QelPtsetupNotation& page = notation(dialog);
        // None of these six buttons stands for an organ staff, so all must be unchecked.
        for (std::int32_t id : {kPtsetupStaffStandard, kPtsetupStaffTab, kPtsetupStaffBoth, kPtsetupStaffGrand,
                                kPtsetupStaffDrums, kPtsetupStaffSingleLine})
            EXPECT_EQ(button(page, id).checkState(), kUnchecked) << id;
        button(page, kPtsetupSequencer).click();  // not read: the chain stops first
        button(dialog, kIdOk).click();
        return true;
    });
    ASSERT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(dialog.record().staffKind(), kStaffKindOrgan);
    EXPECT_EQ(dialog.record().voiceStemMode(), 2);
    // The stem mode would be 2 whether read or not; the part type is what shows that the reading
    // stopped.
    EXPECT_EQ(dialog.record().partType(), ENUM_PART_TYPE_NOTATION);
}

}  // namespace
