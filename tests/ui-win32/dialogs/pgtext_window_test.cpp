// The title, header and footer dialog under a private Xvfb: its start
// values, the one checked place, a kind's defaults, and "Add".
#include "dialog_window_fixture.h"

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qelpgtextdlg.h"

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// the checked place: 60 of 97,812 pixels
constexpr test_support::PixelTolerance kPgtextTolerance{24, 0.0002};

class PgtextDialogTest : public DialogWindowTest {
protected:
    bool checked(QelPgtextDlg& dialog, std::int32_t id)
    {
        return dialog.controlAs<Button_control>(id)->checkState() == kChecked;
    }
    std::vector<std::int32_t> checkedPlaces(QelPgtextDlg& dialog)
    {
        std::vector<std::int32_t> out;
        for (std::int32_t id = kPgtextTopLeft; id <= kPgtextBottomRight; ++id)
            if (checked(dialog, id))
                out.push_back(id);
        return out;
    }
    std::intptr_t selected(QelPgtextDlg& dialog, std::int32_t id)
    {
        return dialog.controlAs<Combo_control>(id)->selectedData();
    }
};

TEST_F(PgtextDialogTest, OnePlaceStaysCheckedKindsResetAndAddEndsIt)
{
    QelPgtextDlg dialog;
    // The picture shows the focused Style box, so wait for the keyboard too.
    script->then([&] { return dialog.painted() && dialog.keyboardFocus(); });
    script->then([&] {
        // The dialog at its start: "Title", top centre, first page only,
        // both pages, linked to metadata; the page picture with its six
        // boxes above and below, "Add" and "Cancel".
        EXPECT_TRUE(matchesPicture(*dialog.window(), "pgtext_dialog.png", kPgtextTolerance));
        EXPECT_EQ(selected(dialog, kPgtextKind), 2);
        EXPECT_EQ(selected(dialog, kPgtextShowOn), 2);
        EXPECT_EQ(selected(dialog, kPgtextEvenOdd), 1);
        EXPECT_TRUE(checked(dialog, kPgtextLink));
        EXPECT_EQ(checkedPlaces(dialog), std::vector<std::int32_t>{4088});

        dialog.controlAs<Button_control>(4088)->click();
        EXPECT_EQ(checkedPlaces(dialog), std::vector<std::int32_t>{4088}) << "the checked box stays checked";
        dialog.controlAs<Button_control>(4087)->click();
        EXPECT_EQ(checkedPlaces(dialog), std::vector<std::int32_t>{4087}) << "the check moves";
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*dialog.window(), "pgtext_dialog.png", kPgtextTolerance))
            << "guards the place checked at the start: the dialog with the check moved must not match";

        auto* kind = dialog.controlAs<Combo_control>(kPgtextKind);
        kind->choose(7);  // "Page number"
        EXPECT_EQ(checkedPlaces(dialog), std::vector<std::int32_t>{4091});
        EXPECT_EQ(selected(dialog, kPgtextShowOn), 3);

        dialog.controlAs<Combo_control>(kPgtextEvenOdd)->choose(2);
        dialog.controlAs<Button_control>(kPgtextLink)->click();
        kind->choose(3);  // "Composer/Lyricist"
        EXPECT_EQ(selected(dialog, kPgtextEvenOdd), 1) << "a kind resets Even/odd";
        EXPECT_EQ(checkedPlaces(dialog), std::vector<std::int32_t>{4089});
        EXPECT_FALSE(checked(dialog, kPgtextLink)) << "the link keeps its state";
        dialog.controlAs<Button_control>(kPgtextAdd)->click();
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kPgtextAdd);
    EXPECT_TRUE(script->finished());
    EXPECT_EQ(dialog.choice().kind, 5);
    EXPECT_TRUE(dialog.choice().places[2]);
    EXPECT_FALSE(dialog.choice().link_to_metadata);
}

}  // namespace
