// The Hit Point, Retime and Video dialogs under a private Xvfb: what they
// open with, when OK closes them, and what Attach and Remove put back.
#include "dialog_window_fixture.h"

#include "text/text_convert.h"

#include "ui-win32/dialogs/dialog_controls.h"
#include "ui-win32/dialogs/qelhitpointdlg.h"
#include "ui-win32/dialogs/qelvideosetupdlg.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test fills the dialog's fields, drives the controls from inside the modal loop and reads
// the fields again after it ends.
class VideoDialogTest : public DialogWindowTest {
protected:
    static void click(Dialog& dialog, std::int32_t id) { dialog.controlAs<Button_control>(id)->click(); }
    static std::intptr_t comboValue(Dialog& dialog, std::int32_t id)
    {
        return dialog.controlAs<Combo_control>(id)->selectedData();
    }
    // Runs the dialog modally and calls the step once it has painted. The call blocks until
    // something closes the dialog, so a step has to end with a click that does. The result is the
    // id of the button that closed it.
    int run(Dialog& dialog, const std::function<void()>& step)
    {
        script->then([&] { return dialog.painted(); });
        script->then([step] {
            step();
            return true;
        });
        const int result = dialog.runModal(*display, nullptr);
        EXPECT_TRUE(script->finished());
        return result;
    }
};

TEST_F(VideoDialogTest, HitPointStaysOpenUntilTheFrameIsATimecode)
{
    QelHitpointDlg dialog;
    // Fields set before the run are what the controls show on opening.
    dialog.m_frame = u"00:00:01.12";
    const int result = run(dialog, [&] {
        EXPECT_EQ(dialog.caption(), u"Hit Point");
        EXPECT_EQ(dialog.itemText(kHitpointLabel), u"");
        EXPECT_EQ(dialog.itemText(kHitpointFrame), u"00:00:01.12");
        dialog.setItemText(kHitpointLabel, u"door");
        // These are refused for a one-digit hour, for a hyphen before the frames and for being
        // empty. The dialog must still be running after each OK, or the next text would have no
        // control to go into.
        for (const char16_t* refused : {u"0:00:01.12", u"00:00:01-12", u""}) {
            dialog.setItemText(kHitpointFrame, refused);
            click(dialog, kIdOk);
            EXPECT_TRUE(dialog.modalRunning()) << toUtf8(refused);
        }
        // A semicolon before the frames is accepted just as the dot in the opening text is, and
        // the text comes back as it was typed.
        dialog.setItemText(kHitpointFrame, u"01:02:03;04");
        click(dialog, kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(dialog.m_label, u"door");
    EXPECT_EQ(dialog.m_frame, u"01:02:03;04");
}

TEST_F(VideoDialogTest, RetimeShowsSixTextsAndReadsThemBack)
{
    QelRetimeDlg dialog;
    // The texts stand in the order of kTextIds, and the loop below pairs the two by index.
    dialog.m_texts = {u"00:00:02.00", u"00:00:04.00", u"00:00:02.00", u"00:00:02.00", u"00:00:04.00", u"00:00:02.00"};
    const int result = run(dialog, [&] {
        EXPECT_EQ(dialog.caption(), u"Retime");
        for (std::size_t i = 0; i < QelRetimeDlg::kTextIds.size(); ++i)
            EXPECT_EQ(dialog.itemText(QelRetimeDlg::kTextIds[i]), dialog.m_texts[i]) << i;
        // Only this field is edited, so after OK adjustedEnd() must give the new text while the
        // first text is still the one set above.
        dialog.setItemText(kRetimeAdjustedEnd, u"00:00:06.00");
        click(dialog, kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    EXPECT_EQ(dialog.adjustedEnd(), u"00:00:06.00");
    EXPECT_EQ(dialog.m_texts[0], u"00:00:02.00");
}

TEST_F(VideoDialogTest, VideoRemoveHidesTheStaffAndAttachBringsItBack)
{
    QelVideoSetupDlg dialog;
    dialog.m_path = u"/media/clip.mp4";
    // Both staff choices differ from what Remove leaves behind, so the checks can tell a restored
    // value from one that was just never changed.
    dialog.m_staffViews = 2;
    dialog.m_staffSide = 2;
    dialog.m_frameRate = 5;
    dialog.m_videoStart = u"00:00:10,00";
    dialog.m_scoreStart = u"00:00:00,00";
    dialog.m_volume = 0.5f;
    std::vector<std::string> filters;
    // Stands in for the file chooser. It records the filter name and patterns it was given, joined
    // by a bar, and reports a chosen file by filling in the path and returning true.
    dialog.m_chooseFile = [&](const ustring& name, const ustring& patterns, std::filesystem::path& path) {
        filters.push_back(toUtf8(name + u"|" + patterns));
        path = u"/media/other.mov";
        return true;
    };
    const int result = run(dialog, [&] {
        EXPECT_EQ(dialog.caption(), u"Video");
        EXPECT_EQ(dialog.itemText(kVideoPath), u"/media/clip.mp4");
        EXPECT_EQ(comboValue(dialog, kVideoStaffViews), 2);
        EXPECT_EQ(comboValue(dialog, kVideoStaffSide), 2);
        EXPECT_EQ(comboValue(dialog, kVideoFrameRate), 5);
        EXPECT_EQ(dialog.controlAs<Combo_control>(kVideoFrameRate)->count(), 6);
        // The slider runs in ten-thousandths of full volume: 0.5 stands at 5000.
        EXPECT_EQ(dialog.controlAs<Trackbar_control>(kVideoVolume)->position(), 5000);

        // Remove works on the controls at once, clearing the path and setting the staff choice to
        // 1, which means it is not shown.
        click(dialog, kVideoRemove);
        EXPECT_EQ(dialog.itemText(kVideoPath), u"");
        EXPECT_EQ(comboValue(dialog, kVideoStaffViews), 1);

        // A changed start frame and rate go back to the fields on attach.
        dialog.setItemText(kVideoStartFrame, u"00:00:20,00");
        dialog.controlAs<Combo_control>(kVideoFrameRate)->selectData(3);
        click(dialog, kVideoAttach);
        EXPECT_EQ(dialog.itemText(kVideoPath), u"/media/other.mov");
        // The staff choice returns to the 2 the dialog was opened with, not to the 1 that Remove
        // had just set. The start frame and the rate likewise drop the edits made while no video
        // was attached.
        EXPECT_EQ(comboValue(dialog, kVideoStaffViews), 2);
        EXPECT_EQ(dialog.itemText(kVideoStartFrame), u"00:00:10,00");
        EXPECT_EQ(comboValue(dialog, kVideoFrameRate), 5);

        // The second Remove makes OK store an empty path and a hidden staff.
        click(dialog, kVideoRemove);
        click(dialog, kIdOk);
    });
    EXPECT_EQ(result, kIdOk);
    // A single entry shows that the chooser ran once, for Attach, and for neither Remove.
    EXPECT_EQ(filters, std::vector<std::string>{"Video Files|*.mp4;*.m4v;*.mpg;*.mpeg;*.mov;*.avi;*.wmv"});
    EXPECT_EQ(dialog.m_staffViews, 1) << "Don't show";
    EXPECT_TRUE(dialog.m_path.empty());
    // The volume survives the trip through the slider exactly, and removing the video does not
    // reset it.
    EXPECT_EQ(dialog.m_volume, 0.5f);
}

TEST_F(VideoDialogTest, VideoOpenedWithoutTheStaffAttachesInAllViews)
{
    QelVideoSetupDlg dialog;
    // The dialog opens with the staff hidden, so there is no earlier visible choice for Attach to
    // bring back and it selects 4 instead.
    dialog.m_staffViews = 1;
    dialog.m_videoStart = dialog.m_scoreStart = u"00:00:00.00";
    dialog.m_chooseFile = [](const ustring&, const ustring&, std::filesystem::path& path) {
        path = u"/media/clip.mp4";
        return true;
    };
    const int result = run(dialog, [&] {
        click(dialog, kVideoAttach);
        EXPECT_EQ(comboValue(dialog, kVideoStaffViews), 4);
        // Cancel closes the dialog without needing anything else to be valid or filled in.
        click(dialog, kIdCancel);
    });
    EXPECT_EQ(result, kIdCancel);
}

}  // namespace
