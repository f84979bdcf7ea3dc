// The transpose dialog under a private Xvfb: its opening state, the interval
// pairs the choices give, the refused ones, octaves, diatonic steps and the
// key-signature box.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qeldialogtables.h"
#include "ui-win32/dialogs/qeltransposedlg.h"

#include <string>

namespace {

// Rows of the two lists.
constexpr std::int32_t kMajorRow = 0, kMinorRow = 1, kPerfectRow = 2, kAugmentedRow = 3, kDiminishedRow = 4;
// A row is the interval's number less one, so the octave sits in row 7. Row 5 has no constant
// because no case below uses it.
constexpr std::int32_t kPrime = 0, kSecond = 1, kThird = 2, kFourth = 3, kFifth = 4, kSeventh = 6, kOctave = 7;
// Spelled note names.
constexpr std::int32_t kNoteC = 2, kNoteCSharp = 3, kNoteDFlat = 4, kNoteD = 5, kNoteE = 8, kNoteF = 11, kNoteG = 14;

// The helpers go through the controls by id, as a user's clicks would, and read the outcome back
// from the dialog's public fields.
class TransposeDialogTest : public DialogWindowTest {
protected:
    static List_control& list(QelTransposeDlg& dialog, std::int32_t id) { return *dialog.controlAs<List_control>(id); }
    // A negative quality leaves the quality list alone. The diatonic cases pass -1, because that
    // list is disabled and has no selection there.
    static void choose(QelTransposeDlg& dialog, std::int32_t quality, std::int32_t degree)
    {
        if (quality >= 0)
            list(dialog, kTransposeQuality).userSelect(quality);
        list(dialog, kTransposeInterval).userSelect(degree);
    }
    static bool transposeEnabled(QelTransposeDlg& dialog) { return dialog.control(kIdOk)->enabled(); }
    static bool checked(QelTransposeDlg& dialog, std::int32_t id)
    {
        return dialog.controlAs<Button_control>(id)->checkState() == kChecked;
    }
    // Joining both notes into one text lets a single comparison check the pair and print both
    // halves on failure, such as "2,5" for C to D.
    static std::string pair(const QelTransposeDlg& dialog)
    {
        return std::to_string(dialog.m_fromNote) + "," + std::to_string(dialog.m_toNote);
    }
};

TEST_F(TransposeDialogTest, IntervalsGiveTheirNotePairsAndUnknownOnesAreRefused)
{
    QelTransposeDlg dialog(true);
    // This step gives back whether the dialog has painted, so the checks in the next one wait for
    // it.
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        EXPECT_TRUE(checked(dialog, kTransposeUpButton));
        EXPECT_TRUE(checked(dialog, kTransposeChromatic));
        EXPECT_EQ(dialog.controlAs<Combo_control>(kTransposeOctaves)->selectedData(), 0) << "Same Octave";
        EXPECT_EQ(toUtf8(list(dialog, kTransposeQuality).item(list(dialog, kTransposeQuality).selection())->text),
                  "Major");
        EXPECT_EQ(list(dialog, kTransposeInterval).selection(), kPrime);
        EXPECT_FALSE(transposeEnabled(dialog)) << "no major prime";
        // The item data counts from 1 while the rows count from 0, so row 7 holds 8. That leaves 0
        // free to mean no row.
        EXPECT_EQ(listViewItemData(dialog, kTransposeInterval, 7), 8);
        EXPECT_EQ(listViewItemData(dialog, kTransposeInterval, 8), 0) << "a row past the end";

        choose(dialog, kMajorRow, kSecond);
        EXPECT_TRUE(transposeEnabled(dialog));
        EXPECT_EQ(pair(dialog), std::to_string(kNoteC) + "," + std::to_string(kNoteD));
        // The pair is worked out again on the direction click alone, with no new list choice:
        // "2,5" turns into "5,2".
        dialog.controlAs<Button_control>(kTransposeDownButton)->click();
        EXPECT_EQ(dialog.m_direction, kTransposeDown);
        EXPECT_EQ(pair(dialog), std::to_string(kNoteD) + "," + std::to_string(kNoteC)) << "down reverses the pair";
        dialog.controlAs<Button_control>(kTransposeUpButton)->click();

        // The lower note is not always C: a diminished second runs from C sharp to D flat, "3,4".
        choose(dialog, kDiminishedRow, kSecond);
        EXPECT_EQ(pair(dialog), std::to_string(kNoteCSharp) + "," + std::to_string(kNoteDFlat));

        // A refused pair shows only in the disabled OK button. Prime is refused even as perfect,
        // and the octave is refused when augmented.
        const struct {
            std::int32_t quality, degree;
        } refused[] = {{kPerfectRow, kPrime},
                       {kMajorRow, kPrime},
                       {kPerfectRow, kSecond},
                       {kAugmentedRow, kSeventh},
                       {kAugmentedRow, kOctave}};
        for (const auto& r : refused) {
            choose(dialog, r.quality, r.degree);
            EXPECT_FALSE(transposeEnabled(dialog)) << r.quality << " " << r.degree;
        }
        // Fourths and fifths have no major or minor form, yet those rows are accepted and give the
        // perfect interval. A major or minor fourth both give "2,11".
        const struct {
            std::int32_t quality, degree, to;
        } perfectLike[] = {{kMajorRow, kFourth, kNoteF},
                           {kMinorRow, kFourth, kNoteF},
                           {kMajorRow, kFifth, kNoteG},
                           {kMinorRow, kFifth, kNoteG}};
        for (const auto& p : perfectLike) {
            choose(dialog, p.quality, p.degree);
            EXPECT_TRUE(transposeEnabled(dialog));
            EXPECT_EQ(pair(dialog), std::to_string(kNoteC) + "," + std::to_string(p.to))
                << p.quality << " " << p.degree;
        }

        // The octave interval is kept as a count, not as a note: two octaves chosen plus one from
        // the interval make 3, and the pair stays C to C.
        dialog.controlAs<Combo_control>(kTransposeOctaves)->choose(2);
        choose(dialog, kPerfectRow, kOctave);
        EXPECT_EQ(dialog.m_octaves, 3) << "2 Octaves and the octave itself";
        EXPECT_EQ(pair(dialog), std::to_string(kNoteC) + "," + std::to_string(kNoteC));

        // Diatonic steps have no quality, so the switch clears that selection to -1 as well as
        // disabling the list.
        dialog.controlAs<Button_control>(kTransposeDiatonic)->click();
        EXPECT_TRUE(dialog.m_diatonic);
        EXPECT_EQ(list(dialog, kTransposeQuality).selection(), -1);
        EXPECT_FALSE(list(dialog, kTransposeQuality).enabled());
        choose(dialog, -1, kPrime);
        EXPECT_FALSE(transposeEnabled(dialog)) << "no diatonic prime";
        choose(dialog, -1, kThird);
        EXPECT_TRUE(transposeEnabled(dialog));
        EXPECT_EQ(pair(dialog), std::to_string(kNoteC) + "," + std::to_string(kNoteE));

        // The interval is picked before the switch back and nothing is chosen after it, so the
        // pair checked below comes from the switch itself, which selects Major again.
        choose(dialog, -1, kSecond);
        dialog.controlAs<Button_control>(kTransposeChromatic)->click();
        EXPECT_FALSE(dialog.m_diatonic);
        EXPECT_EQ(list(dialog, kTransposeQuality).selection(), kMajorRow) << "Major again";
        EXPECT_TRUE(list(dialog, kTransposeQuality).enabled());
        EXPECT_EQ(pair(dialog), std::to_string(kNoteC) + "," + std::to_string(kNoteD));
        // OK must come last, since it ends the modal loop that runs this script.
        dialog.controlAs<Button_control>(kTransposeKeySignatures)->click();
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(dialog.m_direction, kTransposeUp);
    // The last interval is a second, which adds no octave, so only the 2 chosen in the box is left
    // of the earlier 3.
    EXPECT_EQ(dialog.m_octaves, 2);
    EXPECT_TRUE(dialog.m_transposeKeySignatures);
    EXPECT_FALSE(dialog.m_diatonic);
}

TEST_F(TransposeDialogTest, KeySignaturesStayOffWithoutEveryStaff)
{
    // With false the key-signature box is disabled and unticked, where the other test passes true
    // and can tick it.
    QelTransposeDlg dialog(false);
    script->then([&] { return dialog.painted(); });
    script->then([&] {
        auto* box = dialog.controlAs<Button_control>(kTransposeKeySignatures);
        EXPECT_FALSE(box->enabled());
        EXPECT_FALSE(checked(dialog, kTransposeKeySignatures));
        // A dialog opens on a major prime, which keeps OK disabled, so a valid interval has to be
        // chosen before the click can close it.
        choose(dialog, kMajorRow, kSecond);
        dialog.controlAs<Button_control>(kIdOk)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    EXPECT_FALSE(dialog.m_transposeKeySignatures);
}

}  // namespace
