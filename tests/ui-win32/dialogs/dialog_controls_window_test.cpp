// The dialog layer's controls in a modeless dialog under a private Xvfb:
// the driver and the value exchange, then list-view check boxes, hit tests
// and drags, a trackbar drag, a combo box's drop-down list and Tab, made by
// the test extension; a radio group's code exchanged in a modal dialog.
#include "dialog_window_fixture.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/window/display_settle.h"

#include "tests/support/pixel_at.h"
#include "tests/ui-win32/dialogs/dialog_controls_test_access.h"
#include "tests/ui-win32/dialogs/dialog_driver.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "ui-win32/dialogs/dialog_exchange.h"
#include "ui-win32/dialogs/dialog_style.h"

#include <utility>
#include <vector>

using namespace platform::window;

namespace {

// The ids must stay distinct, because the dialog, the driver and the exchange functions all look a
// control up by its id. The id 4711 used further down is deliberately not among them.
enum : std::int32_t { kName = 10, kWidth = 11, kRows = 20, kVolume = 30, kKind = 40, kLoop = 50, kUp = 60, kDown = 61 };

// Fills in only what each control here needs; flags such as check_boxes and group keep their
// defaults, so a caller that wants one sets it on the returned copy. The tests take pointer
// positions from frame() and rowRect(), not from these template numbers.
Control_template place(Control_kind kind, std::int32_t id, const char16_t* text, int x, int y, int w, int h)
{
    Control_template t;
    t.kind = kind;
    t.id = id;
    t.text = text;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    return t;
}

// The order of the controls matters: the name field comes first and so gets the initial focus, and
// the width field follows it as the next Tab stop. The Down button must come directly after Up to
// fall into its group.
Dialog_template controlsTemplate()
{
    Dialog_template t;
    t.id = 9200;
    t.caption = u"Controls";
    t.width = 220;
    t.height = 150;
    Control_template rows = place(Control_kind::list_view, kRows, u"", 7, 26, 120, 60);
    rows.check_boxes = true;
    // Only the first button of a group carries the flag. Down has none and joins Up, so checking
    // one clears the other.
    Control_template up = place(Control_kind::radio_button, kUp, u"&Up", 135, 45, 70, 10);
    up.group = true;
    t.controls = {place(Control_kind::edit, kName, u"", 7, 7, 60, 13),
                  place(Control_kind::edit, kWidth, u"", 70, 7, 57, 13),
                  rows,
                  place(Control_kind::trackbar, kVolume, u"", 7, 92, 120, 16),
                  place(Control_kind::combo_box, kKind, u"", 135, 7, 78, 60),
                  place(Control_kind::check_box, kLoop, u"&Loop", 135, 30, 70, 10),
                  up,
                  place(Control_kind::radio_button, kDown, u"&Down", 135, 57, 70, 10),
                  place(Control_kind::default_button, kIdOk, u"OK", 110, 129, 50, 14),
                  place(Control_kind::push_button, kIdCancel, u"Cancel", 163, 129, 50, 14)};
    return t;
}

// Records what the controls report instead of acting on it. The edit field, the buttons and the
// combo box arrive through onCommand, the list and the trackbar through onNotify, so a test must
// look in the matching vector. Entries stay in order of arrival, which makes back() the latest
// report.
class Controls_dialog final : public QelDialogImpl<Controls_dialog> {
public:
    Controls_dialog() : QelDialogImpl<Controls_dialog>(controlsTemplate()) {}
    std::vector<std::pair<std::int32_t, std::int32_t>> commands, notices;

protected:
    // Item values differ from item indexes on purpose (index 1 holds 20 in the combo box and 1002
    // in the list), so a mix-up of the two shows up in the tests. No focus is set here; the first
    // test expects it on the first tab stop.
    bool onInitDialog() override
    {
        auto* rows = controlAs<List_control>(kRows);
        rows->addItem(u"Flute", 1001);
        rows->addItem(u"Oboe", 1002);
        rows->addItem(u"Cello", 1003);
        auto* kind = controlAs<Combo_control>(kKind);
        kind->addItem(u"Staff", 10);
        kind->addItem(u"Tablature", 20);
        kind->addItem(u"Drums", 30);
        controlAs<Trackbar_control>(kVolume)->setRange(0, 127);
        // The group starts with one button on. One test needs it to see Up cleared by Down, the
        // drawing test to have one chosen and one empty ring.
        checkToControl(*this, kUp, true);
        return true;
    }
    void onCommand(std::int32_t id, std::int32_t code) override { commands.emplace_back(id, code); }
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override
    {
        notices.emplace_back(id, code);
        return 0;
    }
};

}  // namespace

// The checks follow each driver call without running the display in between, so they also require
// that the driver's changes and their reports arrive before the call returns.
TEST_F(DialogWindowTest, DriverAndExchangeMoveValuesThroughTheControls)
{
    Controls_dialog dialog;
    ASSERT_TRUE(dialog.create(*display, nullptr));
    Dialog_driver driver(dialog);
    EXPECT_EQ(dialog.focusedControl(), dialog.control(kName)) << "the first tab stop";

    driver.setText(kName, u"Melody");
    EXPECT_EQ(dialog.commands.back(), (std::pair<std::int32_t, std::int32_t>{kName, kEditChange}));
    EXPECT_EQ(textFromControl(dialog, kName), u"Melody");
    driver.setCheck(kLoop, true);
    EXPECT_TRUE(checkFromControl(dialog, kLoop));
    EXPECT_EQ(dialog.commands.back(), (std::pair<std::int32_t, std::int32_t>{kLoop, kButtonClicked}));
    driver.setCheck(kDown, true);
    EXPECT_FALSE(checkFromControl(dialog, kUp)) << "a radio button clears its group";

    std::intptr_t kind = 0;
    EXPECT_FALSE(comboDataFromControl(dialog, kKind, kind)) << "nothing selected";
    driver.select(kKind, 1);
    EXPECT_EQ(dialog.commands.back(), (std::pair<std::int32_t, std::int32_t>{kKind, kSelectionChanged}));
    ASSERT_TRUE(comboDataFromControl(dialog, kKind, kind));
    EXPECT_EQ(kind, 20) << "the item's value, not its label";
    // The exchange searches by value: 30 belongs to the third item, hence index 2.
    comboDataToControl(dialog, kKind, 30);
    EXPECT_EQ(driver.selection(kKind), 2);
    comboDataToControl(dialog, kKind, 99);
    EXPECT_EQ(driver.selection(kKind), -1) << "no item of the value: none selected";

    // 0.125 is one eighth and exact in binary, so the value read back can be compared with ==.
    ASSERT_TRUE(floatToControl(dialog, kWidth, 0.125, 6));
    EXPECT_EQ(textFromControl(dialog, kWidth), u"0.125");
    // Starts at a value other than the expected one, so the read has to overwrite it.
    double width = 7;
    ASSERT_TRUE(floatFromControl(dialog, kWidth, width));
    EXPECT_EQ(width, 0.125);
    // The counter is not tied to this dialog, so only the difference from this starting value is
    // compared.
    const int beeps = Dialog_test_access::beepCount();
    // The focus is put on another field first; otherwise finding it on the width field later would
    // prove nothing.
    dialog.focusControl(kName);
    // The text begins with a digit, so a parser that stops at the first bad character would read
    // 0. The whole text has to be refused.
    driver.setText(kWidth, u"0x");
    EXPECT_FALSE(floatFromControl(dialog, kWidth, width));
    EXPECT_EQ(width, 0.125) << "a refused text leaves the field";
    EXPECT_EQ(Dialog_test_access::beepCount(), beeps + 1);
    EXPECT_EQ(dialog.focusedControl(), dialog.control(kWidth)) << "the focus moves to the field";
    EXPECT_FALSE(textToControl(dialog, 4711, u"text"));
    EXPECT_EQ(Dialog_test_access::beepCount(), beeps + 2);

    // 200 lies above the range 0 to 127 set in onInitDialog and is cut to its upper end.
    driver.setPosition(kVolume, 200);
    EXPECT_EQ(dialog.controlAs<Trackbar_control>(kVolume)->position(), 127);
    EXPECT_EQ(dialog.notices.back(), (std::pair<std::int32_t, std::int32_t>{kVolume, kTrackbarMoved}));
    driver.select(kRows, 2);
    EXPECT_EQ(dialog.notices.back(), (std::pair<std::int32_t, std::int32_t>{kRows, kListViewItemChanged}));
    EXPECT_EQ(dialog.controlAs<List_control>(kRows)->item(2)->data, 1003);
    // onCommand only records the id, so pressing OK does not close this dialog and the lines below
    // can still use its controls.
    EXPECT_TRUE(driver.press(kIdOk));
    EXPECT_EQ(dialog.commands.back(), (std::pair<std::int32_t, std::int32_t>{kIdOk, kButtonClicked}));
    dialog.controlAs<Button_control>(kIdOk)->setEnabled(false);
    EXPECT_FALSE(driver.press(kIdOk)) << "a disabled button cannot be pressed";
    dialog.destroyWindow();
}

// Input goes through the display here, so its effect comes later: each step runs the display until
// the expected state appears before it checks further.
TEST_F(DialogWindowTest, ControlsTakePointerAndKeyInput)
{
    Controls_dialog dialog;
    ASSERT_TRUE(dialog.create(*display, nullptr));
    ASSERT_TRUE(display->runUntil([&] { return dialog.painted(); }, 3000));
    test_support::settle(*display);
    Window& window = *dialog.window();
    auto* rows = dialog.controlAs<List_control>(kRows);

    // A click on the second row's check box checks it and selects the row.
    const Rect row1 = List_control_test_access::rowRect(*rows, 1);
    // Six pixels from the row's left edge falls on the check box; the clicks at 40 pixels further
    // down fall beside it.
    clickAt(window, row1.x + 6, row1.y + row1.height / 2);
    ASSERT_TRUE(display->runUntil([&] { return rows->item(1)->checked; }, 3000));
    EXPECT_EQ(rows->selection(), 1);
    EXPECT_EQ(rows->hitTest(row1.x + 40, List_control_test_access::rowRect(*rows, 2).y + 3), 2);
    // There are only rows 0 to 2. rowRect just calculates, so index 3 gives the place where a
    // fourth row would be.
    EXPECT_EQ(rows->hitTest(row1.x + 40, List_control_test_access::rowRect(*rows, 3).y + 3), -1)
        << "below the last row";

    // A press on the first row dragged a few pixels starts one drag.
    const Rect row0 = List_control_test_access::rowRect(*rows, 0);
    // Drops the reports of the earlier click, so the count covers this drag alone.
    dialog.notices.clear();
    input->moveToWindow(window, row0.x + 40, row0.y + 5);
    input->button(Button::left, true);
    input->moveToWindow(window, row0.x + 50, row0.y + 14);
    input->moveToWindow(window, row0.x + 60, row0.y + 24);
    input->button(Button::left, false);
    const std::pair<std::int32_t, std::int32_t> drag{kRows, kListViewBeginDrag};
    ASSERT_TRUE(
        display->runUntil([&] { return std::count(dialog.notices.begin(), dialog.notices.end(), drag) == 1; }, 3000));
    // The wait above ends at the first report. Settling and counting again catches a second one
    // that the later move might have caused.
    test_support::settle(*display);
    EXPECT_EQ(std::count(dialog.notices.begin(), dialog.notices.end(), drag), 1);

    // The trackbar follows a drag to its right end.
    auto* volume = dialog.controlAs<Trackbar_control>(kVolume);
    const Rect bar = volume->frame();
    input->moveToWindow(window, bar.x + 6, bar.y + bar.height / 2);
    input->button(Button::left, true);
    input->moveToWindow(window, bar.x + bar.width / 2, bar.y + bar.height / 2);
    // The drag ends 20 pixels outside the control, so the trackbar has to keep following the
    // pointer there and stop at 127.
    input->moveToWindow(window, bar.right() + 20, bar.y + bar.height / 2);
    input->button(Button::left, false);
    ASSERT_TRUE(display->runUntil([&] { return volume->position() == 127; }, 3000));

    // The combo box's list drops down and takes a click.
    auto* kind = dialog.controlAs<Combo_control>(kKind);
    const Rect field = kind->frame();
    clickAt(window, field.right() - 6, field.y + field.height / 2);
    ASSERT_TRUE(display->runUntil([&] { return kind->dropped(); }, 3000));
    test_support::settle(*display);
    // Rows of 16 pixels below the field; the third is "Drums".
    input->moveToWindow(window, field.x + 20, field.bottom() + 1 + 2 * 16 + 8);
    // The pointer is 1 + 2 * 16 + 8 = 41 pixels below the field, in the middle of the third row.
    // Another row height would need another offset.
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return !kind->dropped(); }, 3000));
    EXPECT_EQ(kind->selection(), 2);
    EXPECT_EQ(kind->selectedData(), 30);
    EXPECT_EQ(kind->text(), u"Drums");

    // Tab from the name field goes to the width field; Alt+L checks Loop.
    dialog.focusControl(kName);
    input->tap(kKeyTab);
    ASSERT_TRUE(display->runUntil([&] { return dialog.focusedControl() == dialog.control(kWidth); }, 3000));
    // Alt has to be held around the tap, because the focus is in an edit field where a plain l
    // would be text. The & in the label makes L the key for Loop.
    input->key(kKeyAltL, true);
    input->tap('l');
    input->key(kKeyAltL, false);
    ASSERT_TRUE(display->runUntil([&] { return checkFromControl(dialog, kLoop); }, 3000));
    dialog.destroyWindow();
}

// A radio button is a ring with a dot when chosen, not a square: the box's
// corners show the dialog's face; a check box keeps its square frame.
TEST_F(DialogWindowTest, RadioButtonsAreDrawnRoundAndCheckBoxesSquare)
{
    Controls_dialog dialog;
    ASSERT_TRUE(dialog.create(*display, nullptr));
    ASSERT_TRUE(display->runUntil([&] { return dialog.painted(); }, 3000));
    test_support::settle(*display);
    auto pixels = dialog.window()->readPixels();
    ASSERT_TRUE(pixels);
    const Dialog_colors& colors = dialogColors();
    // Drops the alpha byte, so 0xFF102030 and 0x00102030 compare equal.
    const auto rgb = [](std::uint32_t argb) { return argb & 0xFFFFFFu; };
    // All three channels must be below 0x90: 0x404040 is dark, pure red is not.
    const auto dark = [](std::uint32_t argb) {
        return ((argb >> 16) & 0xFF) < 0x90 && ((argb >> 8) & 0xFF) < 0x90 && (argb & 0xFF) < 0x90;
    };
    struct Case {
        std::int32_t id;
        bool round;
        bool chosen;
    };
    for (const Case c : {Case{kUp, true, true}, Case{kDown, true, false}, Case{kLoop, false, false}}) {
        SCOPED_TRACE(c.id);
        const Rect frame = dialog.control(c.id)->frame();
        // The box is 13 pixels wide, flush left and centred in height: in a frame 20 high it
        // starts (20 - 13) / 2 = 3 pixels down. Its last pixel is at offset 12, its centre at 6.
        const int size = 13, x = frame.x, y = frame.y + (frame.height - size) / 2;
        const int cx = x + size / 2, cy = y + size / 2;
        for (const auto& [px, py] : {std::pair{x, y}, std::pair{x + size - 1, y}, std::pair{x, y + size - 1},
                                     std::pair{x + size - 1, y + size - 1}}) {
            EXPECT_EQ(rgb(test_support::pixelAt(*pixels, px, py)), rgb(c.round ? colors.face : colors.frame))
                << "the corner at " << px << "," << py;
        }
        // Corners in the face colour would also be found if no ring were drawn at all; the dark
        // edge midpoints rule that out.
        EXPECT_TRUE(dark(test_support::pixelAt(*pixels, x, cy))) << "the ring's left edge";
        EXPECT_TRUE(dark(test_support::pixelAt(*pixels, cx, y))) << "the ring's top edge";
        if (c.round) {
            EXPECT_EQ(dark(test_support::pixelAt(*pixels, cx, cy)), c.chosen) << "the dot shows the choice";
        }
    }
    dialog.destroyWindow();
}

TEST_F(DialogWindowTest, RadioGroupExchangesItsCode)
{
    Dialog_template t;
    t.id = 9001;
    t.caption = u"Voices";
    t.width = 160;
    t.height = 90;
    auto radio = [](std::int32_t id, int y, bool group) {
        Control_template c;
        c.kind = Control_kind::radio_button;
        c.id = id;
        c.text = u"Voice";
        c.x = 8;
        c.y = y;
        c.width = 80;
        c.height = 12;
        c.group = group;
        return c;
    };
    // Gives ids 4021 to 4024 at y 8, 22, 36 and 50, with the group flag on the first only. The
    // exchange is given just the first id and a count, so the ids must run on without a gap.
    for (int i = 0; i < 4; ++i)
        t.controls.push_back(radio(4021 + i, 8 + 14 * i, i == 0));
    t.controls.push_back(radio(4030, 66, true));  // the next group
    Dialog dialog(t);
    // Codes go with the buttons by position: code 4 is the fourth button, 4024.
    const std::uint8_t codes[] = {1, 2, 3, 4};
    bool checked = false;
    // Queued before runModal, which does not return until the dialog ends. The locals captured by
    // reference outlive that call.
    script->then([&] {
        auto* fourth = dialog.controlAs<Button_control>(4024);
        auto* other = dialog.controlAs<Button_control>(4030);
        // 9 is not in the table, so an unwanted write to the variable would show. The last
        // argument gives the direction: true reads the buttons into code, false sets the buttons
        // from it.
        std::uint8_t code = 9;
        EXPECT_FALSE(exchangeRadioGroup(dialog, 4021, code, codes, 4, true)) << "no button on";
        EXPECT_EQ(code, 9);
        other->setCheckState(kChecked);
        EXPECT_FALSE(exchangeRadioGroup(dialog, 4021, code, codes, 4, true)) << "the next group does not count";
        code = 7;
        EXPECT_FALSE(exchangeRadioGroup(dialog, 4021, code, codes, 4, false)) << "a code not in the table";
        EXPECT_EQ(fourth->checkState(), kUnchecked);
        code = 4;
        EXPECT_TRUE(exchangeRadioGroup(dialog, 4021, code, codes, 4, false));
        EXPECT_EQ(fourth->checkState(), kChecked);
        EXPECT_EQ(other->checkState(), kChecked);
        // Reset so that the 4 can only come from the buttons.
        code = 0;
        EXPECT_TRUE(exchangeRadioGroup(dialog, 4021, code, codes, 4, true));
        EXPECT_EQ(code, 4);
        // The chosen button has index 3, and a count of 3 covers only indexes 0 to 2.
        EXPECT_FALSE(exchangeRadioGroup(dialog, 4021, code, codes, 3, true)) << "number not below count";
        checked = true;
        dialog.endDialog(kIdOk);
        return true;
    });
    dialog.runModal(*display, nullptr);
    // Without this the test would pass even if the script and its checks had never run.
    EXPECT_TRUE(checked);
}
