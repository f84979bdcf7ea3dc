// The key signature, time signature, tuplet and articulation dialogs under a
// private Xvfb: the lists in their tables' order, the key's OK rule and the
// all-staves coupling, the texts and choices read back on OK and Cancel.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qelassignarticdlg.h"
#include "ui-win32/dialogs/qeldialogtables.h"
#include "ui-win32/dialogs/qeleditkeysigdlg.h"
#include "ui-win32/dialogs/qeledittimesigdlg.h"
#include "ui-win32/dialogs/qeledittupletdlg.h"

#include <string>
#include <vector>

namespace {

class NotationDialogTest : public DialogWindowTest {
protected:
    // Stops at count or at the end of the list, whichever comes first, so a list that is too short
    // gives a shorter vector and a readable mismatch.
    static std::vector<std::string> labels(const Combo_control& combo, std::int32_t count)
    {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < count && i < combo.count(); ++i)
            out.push_back(toUtf8(combo.item(i)->text));
        return out;
    }
    // The id must belong to a button of this dialog, as the result of the lookup is used directly.
    static bool checked(Dialog& dialog, std::int32_t id)
    {
        return dialog.controlAs<Button_control>(id)->checkState() == kChecked;
    }
    static bool okEnabled(Dialog& dialog) { return dialog.control(kIdOk)->enabled(); }
    // Chooses the row of the combo whose data is code, as the user does.
    static void chooseCode(Dialog& dialog, std::int32_t id, std::intptr_t code)
    {
        // Searches by the data of the items, so the tests do not depend on the row a code stands
        // in. The first match wins.
        auto* combo = dialog.controlAs<Combo_control>(id);
        for (std::int32_t i = 0; i < combo->count(); ++i)
            if (combo->item(i)->data == code) {
                combo->choose(i);
                return;
            }
        // Marks the test as failed but lets the step go on, so the dialog still gets the click
        // that ends its modal run.
        ADD_FAILURE() << "no item " << code << " in " << id;
    }
};

// Tonic codes of the table.
constexpr std::int32_t kTonicC = 2, kCFlat = 1, kCSharp = 3, kDSharp = 6, kFFlat = 10, kASharp = 18, kBFlat = 19;
constexpr std::int32_t kMajor = 1, kMinor = 2;

// The tonic list takes type-ahead: a letter goes to that tonic alone first,
// then on through the tonics that start with it; other keys pass it by.
TEST_F(NotationDialogTest, TonicListTakesTypeAhead)
{
    QelEditKeysigDlg dialog;
    dialog.m_tonic = kTonicC;
    dialog.m_mode = kMajor;
    // Waits for the first paint, when the dialog has its controls; the next step uses them
    // directly.
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* tonic = dialog.controlAs<Combo_control>(kTonicList);
        // Each key starts from the tonic the one before left. From C, "g" goes to G, then G sharp,
        // G flat and round to G again; "b" stops at B and not at a B with a sign. An "x" and a
        // Ctrl+C answer false and leave B in place, so the dialog can use them otherwise.
        const struct {
            char32_t typed;
            platform::window::Modifiers modifiers;
            bool used;
            const char* shown;
        } keys[] = {
            {U'g', 0, true, "G"},
            {U'g', 0, true, "G sharp"},
            {U'g', 0, true, "G flat"},
            {U'g', 0, true, "G"},
            {U'E', platform::window::kShift, true, "E"},
            {U'b', 0, true, "B"},
            {U'x', 0, false, "B"},
            {U'c', platform::window::kControl, false, "B"},
        };
        for (const auto& k : keys) {
            platform::window::KeyEvent event;
            event.keysym = std::uint32_t(k.typed);
            event.character = k.typed;
            event.modifiers = k.modifiers;
            EXPECT_EQ(tonic->key(event), k.used) << char(k.typed);
            EXPECT_EQ(toUtf8(tonic->text()), k.shown) << char(k.typed);
        }
        // Through the keyboard, as the user types it: the dialog's tonic follows.
        dialog.focusControl(kTonicList);
        // The list stands on B here, so "g" is a new letter and goes to plain G.
        input->tap('g');
        return true;
    });
    // The key comes in only after the step that sent it, so OK is pressed once the list shows G;
    // earlier it would have stored B.
    script->then([&] { return toUtf8(dialog.controlAs<Combo_control>(kTonicList)->text()) == "G"; });
    script->then([&] {
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    // The member holds the code of the table, not the row in the list.
    EXPECT_EQ(dialog.m_tonic, 14) << "G";
}

TEST_F(NotationDialogTest, KeySignatureAllowsAtMostSevenSharpsOrFlats)
{
    QelEditKeysigDlg dialog;
    dialog.m_tonic = kBFlat;
    dialog.m_mode = kMajor;
    dialog.m_cancellationNaturals = true;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* tonic = dialog.controlAs<Combo_control>(kTonicList);
        EXPECT_EQ(labels(*tonic, 5), (std::vector<std::string>{"C", "C flat", "C sharp", "D flat", "D"}))
            << "the table's order, not the sort style's";
        EXPECT_EQ(tonic->selectedData(), kBFlat);
        EXPECT_FALSE(checked(dialog, kKeysigNaturals)) << "the naturals start unchecked";
        EXPECT_TRUE(okEnabled(dialog));

        // D sharp major would need 9 sharps, F flat major 8 flats and A sharp major 10 sharps, so
        // OK goes off. C sharp major and A sharp minor have 7 sharps and C flat major 7 flats,
        // which is just allowed. A sharp stands in both modes to show that the mode counts too.
        const struct {
            std::int32_t tonic, mode;
            bool ok;
        } keys[] = {
            {kDSharp, kMajor, false}, {kFFlat, kMajor, false},  {kCSharp, kMajor, true},
            {kCFlat, kMajor, true},   {kASharp, kMajor, false}, {kASharp, kMinor, true},
        };
        for (const auto& key : keys) {
            // Tonic and mode are set one after the other and may pass through a refused key in
            // between, so OK is looked at after both.
            chooseCode(dialog, kTonicList, key.tonic);
            chooseCode(dialog, kModeList, key.mode);
            EXPECT_EQ(okEnabled(dialog), key.ok) << key.tonic << " in mode " << key.mode;
        }

        // Without a tonic the mode changes nothing stored: D sharp major
        // stays, and OK stays off though D sharp minor (6 sharps) would do.
        chooseCode(dialog, kModeList, kMajor);
        chooseCode(dialog, kTonicList, kDSharp);
        EXPECT_FALSE(okEnabled(dialog));
        // Leaves the list without a tonic, so the change of mode below has no complete key to
        // store.
        tonic->setSelection(-1);
        chooseCode(dialog, kModeList, kMinor);
        EXPECT_EQ(dialog.m_tonic, kDSharp);
        EXPECT_EQ(dialog.m_mode, kMajor);
        EXPECT_FALSE(okEnabled(dialog));
        return true;
    });
    script->then([&] {
        // A check box alone does not re-evaluate OK.
        chooseCode(dialog, kTonicList, kDSharp);
        chooseCode(dialog, kModeList, kMajor);
        EXPECT_FALSE(okEnabled(dialog));
        // Turned on by hand against the rule. If the click below applied the rule again, D sharp
        // major would turn it off, so OK staying on shows that it does not.
        dialog.control(kIdOk)->setEnabled(true);
        dialog.controlAs<Button_control>(kKeysigConcertKey)->click();
        EXPECT_TRUE(okEnabled(dialog));
        EXPECT_FALSE(dialog.m_concertKey) << "nor reads the box";

        // All staves checks and greys Concert key; unchecked, it is editable again, still checked.
        auto* concert = dialog.controlAs<Button_control>(kKeysigConcertKey);
        // Cleared first, so the tick seen next can only come from the coupling with All staves.
        concert->setCheckState(kUnchecked);
        dialog.controlAs<Button_control>(kKeysigAllStaves)->click();
        EXPECT_TRUE(checked(dialog, kKeysigConcertKey));
        EXPECT_FALSE(concert->enabled());
        dialog.controlAs<Button_control>(kKeysigAllStaves)->click();
        EXPECT_TRUE(checked(dialog, kKeysigConcertKey));
        EXPECT_TRUE(concert->enabled());

        // C major has no sharps or flats, so the rule itself turns OK on for the last click.
        chooseCode(dialog, kTonicList, kTonicC);
        // The box started unchecked in spite of the member's true, so it is this click that makes
        // m_cancellationNaturals true at the end.
        dialog.controlAs<Button_control>(kKeysigNaturals)->click();
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(dialog.m_tonic, kTonicC);
    EXPECT_EQ(dialog.m_mode, kMajor);
    // Concert key kept the tick that All staves gave it, while All staves was clicked twice and is
    // off again.
    EXPECT_TRUE(dialog.m_concertKey);
    EXPECT_FALSE(dialog.m_allStaves);
    EXPECT_TRUE(dialog.m_cancellationNaturals);
}

TEST_F(NotationDialogTest, TimeSignatureReadsItsTextsWholeOnOk)
{
    QelEditTimesigDlg dialog;
    dialog.m_upper = u"3";
    dialog.m_lower = u"4";
    dialog.m_allStaves = true;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_EQ(dialog.itemText(kTimesigUpper), u"3");
        EXPECT_EQ(dialog.itemText(kTimesigBeaming), u"");
        EXPECT_TRUE(checked(dialog, kTimesigAllStaves));
        dialog.setItemText(kTimesigUpper, u"2+3+2");
        // The dialog does not ask for a number: OK hands back "eight" and "2+3+2" exactly as
        // typed, so the caller has to make sense of them.
        dialog.setItemText(kTimesigLower, u"eight");
        dialog.controlAs<Button_control>(kTimesigCommon)->click();
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(dialog.m_upper, u"2+3+2");
    EXPECT_EQ(dialog.m_lower, u"eight");
    EXPECT_TRUE(dialog.m_commonOrCut);
    // The box started ticked from the member and was not touched, so OK reads back the same value.
    EXPECT_TRUE(dialog.m_allStaves);
}

TEST_F(NotationDialogTest, TupletBracketListAndAnUnknownBracketKept)
{
    QelEditTupletDlg dialog;
    dialog.m_fit = u"3";
    dialog.m_into = u"2";
    // The list has no item for 4, so it shows no choice. OK must then leave the member at 4 and
    // not replace it with a value made from the empty selection, while the texts are read back as
    // usual.
    dialog.m_bracket = 4;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* bracket = dialog.controlAs<Combo_control>(kTupletBracket);
        EXPECT_EQ(labels(*bracket, 3), (std::vector<std::string>{"Auto Bracket", "Show Bracket", "Hide Bracket"}));
        EXPECT_EQ(bracket->item(0)->data, kBracketAuto);
        EXPECT_EQ(bracket->item(2)->data, kBracketHide);
        EXPECT_EQ(bracket->selection(), -1) << "no item has bracket 4";
        EXPECT_EQ(dialog.itemText(kTupletFit), u"3");
        dialog.setItemText(kTupletInto, u"4");
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_EQ(dialog.m_bracket, 4);
    EXPECT_EQ(dialog.m_into, u"4");
}

TEST_F(NotationDialogTest, ArticulationCancelStillReadsTheChoice)
{
    QelAssignArticDlg dialog;
    dialog.m_articulation = kStaccato;
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* list = dialog.controlAs<Combo_control>(kArticulationList);
        EXPECT_EQ(list->count(), 14);
        EXPECT_EQ(toUtf8(list->item(list->selection())->text), "Staccato");
        // The first row stands for no articulation, so the member has to change from staccato to
        // kNoArticulation.
        list->choose(0);
        dialog.controlAs<Button_control>(kIdCancel)->click();
        return true;
    });
    // The choice is stored on Cancel too, so a caller must look at the result before it uses
    // m_articulation.
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdCancel);
    EXPECT_EQ(dialog.m_articulation, kNoArticulation);
}

}  // namespace
