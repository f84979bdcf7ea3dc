// A drawn panel in a host view with the dialog layer's edit box and choice
// menu under a private Xvfb: a double click on a number field opens the edit
// box, typed "12.5" and Enter commit 12.5, Escape leaves the value, and a
// pull-down's menu choice reaches the panel.
#include "dialog_window_fixture.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"

#include "graphics/canvas_resources.h"
#include "platform/crash_log.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui-interface/ui_text_editing.h"
#include "ui-interface/ui_toolkit_preferences.h"
#include "ui-win32/dialogs/crash_guard.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/drawn_presenter.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/interface_view_commands.h"
#include "ui-win32/dialogs/qelmessagebox.h"

#include <stdexcept>

using namespace platform::window;

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// the edit box: 533 of 22,000 pixels
constexpr test_support::PixelTolerance kEditBoxTolerance{24, 0.004};

// The pull-down is bound to this integer preference. The tests read it back through the owner's
// preferences to see that a choice was stored and not only displayed.
constexpr std::int32_t kSizePreference = 7;

// A panel with one number field and one pull-down at fixed places. It keeps pointers to both
// controls, so a test can find their bounds and read their state directly.
class Field_panel final : public UI_interface {
public:
    Field_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 220; }
    float preferredHeight() const override { return 100; }
    // Creates both controls, so field and sizes are null until the view has built the panel.
    void buildContents(const void*, Canvas_output* canvas) override
    {
        // The golden host_view_edit.png shows this panel. A change to the colours, the font or the
        // fixed positions below changes the pixels that the first test compares.
        m_layout.m_layout_mode = kLayoutFixed;
        m_layout.m_fill = true;
        m_layout.m_fill_color = {0.93f, 0.93f, 0.92f, 1};
        field = std::make_shared<UI_text_box>(canvas, this);
        field->m_edit_mode = kEditNumber;
        field->m_min_value = 0;
        field->m_max_value = 100;
        // The value range and the user's range are both 0 to 100, so a typed 12.5 is expected back
        // from userValue() as 12.5.
        field->m_value_to_user = {0, 100, 0, 100, 1, {}};
        field->m_unit_suffix = u" dB";
        Canvas_fontspec font;
        font.m_font_family = u"DejaVu Sans";
        font.m_font_size = 10;
        // This text is what the edit box must open with. It has six characters, which is where the
        // end of the selection is expected.
        field->setStyle(canvas, font, {0, 0, 0, 1}, u"3.0 dB", u"000000000");
        field->setValue(3);
        field->setFixedPosition(12, -34);
        m_layout.addArea(field);
        sizes = std::make_shared<UI_control_pulldown>(canvas, kSizePreference, false);
        // An entry's id is one more than its index: "Large" has id 3 and index 2. The preference
        // stores the id, while m_selected_index holds the index, so the two expectations on one
        // choice differ by one.
        sizes->addEntry(u"Small", 1);
        sizes->addEntry(u"Medium", 2);
        sizes->addEntry(u"Large", 3);
        sizes->update(canvas);
        sizes->setFixedPosition(12, -80);
        m_layout.addArea(sizes);
    }
    // Both a committed number and a menu choice arrive here, so the tests compare the count with
    // what earlier steps left behind.
    void onPopupChoice() override { ++choices; }

    std::shared_ptr<UI_text_box> field;
    std::shared_ptr<UI_control_pulldown> sizes;
    int choices = 0;
};

// The least an owner can answer: real preferences and the file chooser, null or nothing for the
// rest. The tests declare it before the view that gets its address, so it is destroyed after that
// view.
struct Panel_owner final : UI_view_owner {
    UI_preferences preferences;
    int messages = 0;
    UI_state* editingState() override { return nullptr; }
    Score_document* document() override { return nullptr; }
    Score_part* currentPartStream() override { return nullptr; }
    UI_preferences* interfacePreferences() override { return &preferences; }
    void publishInterfacePreferences() override {}
    void setCommandArgument(std::int32_t) override {}
    void performAction(std::int32_t, std::int32_t) override {}
    void forwardKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void forwardKeyUp(std::uint32_t) override {}
    void forwardChar(char32_t, std::uint32_t, std::uint32_t) override {}
    void closeView(QelBaseInterfaceView*) override {}
    void viewClosed(QelBaseInterfaceView*) override {}
    void showPanelMessage(const ustring&, const ustring&) override { ++messages; }
    ustring chooseFileTarget(const UI_interface& panel) override { return chooseFileTargetPath(panel); }
    const void* interfaceSettings() override { return nullptr; }
    void loadInterfaceTheme(Canvas_resources&) override {}
    bool flashScreenUpdates() const override { return false; }
    void updateFromState() override {}
};

}  // namespace

TEST_F(DialogWindowTest, HostViewEditsANumberAndChoosesFromAPullDown)
{
    auto owned = std::make_unique<Field_panel>();
    // The reference is taken before the pointer moves into the view. Moving a unique_ptr does not
    // move the panel, so the reference stays good while the view owns it.
    Field_panel& panel = *owned;
    Panel_owner owner;
    QelInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    view.resources().setImageFolder(SCRIVO_RESOURCES_FOLDER_U);
    // The host refers to the view and is declared after it, so it goes first when the test ends.
    QelInterfaceViewHost host(view);
    WindowOptions options;
    options.title = "panel";
    auto window = host.open(*display, options);
    ASSERT_TRUE(window);
    // This setting outlives the test body while the window does not, which is why the last line
    // sets it back to null.
    setDialogActiveWindow(window.get());
    ASSERT_TRUE(display->runUntil([&] { return window->visible(); }, 3000));
    test_support::settle(*display);
    // Gives the middle of a control in window pixels. The bounds are in the panel's own units, so
    // they go through the view's conversion first and the tests need no pixel positions of their
    // own.
    const auto centre = [&](const UI_interface_area& area) {
        const UI_pixel_rect r = view.toPixels(area.m_bounds);
        return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // The X keysyms of printable ASCII characters equal their character codes, so a digit can be
    // tapped as it is. Text outside Latin-1 would need a real mapping.
    const auto typeText = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            input->tap(std::uint32_t(*c == '.' ? 0x2e : *c));
    };

    // The double click opens the box over the field: the value, its suffix,
    // right-aligned and all selected.
    const Point field = centre(*panel.field);
    // The pointer goes over the field before the first picture is taken, so that picture and the
    // later one are both made with the pointer in the same place.
    input->moveToWindow(*window, field.x, field.y);
    test_support::settle(*display);
    // Must be read before the clicks: it is the picture without the edit box, which the
    // counter-check further down compares with the golden.
    auto unopened = window->readPixels();
    ASSERT_TRUE(unopened);
    input->click(Button::left);
    // Nothing waits between the two clicks, because a pause could turn the double click into two
    // single ones.
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return host.editFieldOpen(); }, 3000));
    EXPECT_EQ(host.editFieldText(), u"3.0 dB");
    EXPECT_EQ(host.editBox().line().selectionStart(), 0u);
    // Six is the length of "3.0 dB", so the whole text is selected, suffix included. The first
    // typed character therefore replaces it.
    EXPECT_EQ(host.editBox().line().selectionEnd(), 6u);
    EXPECT_EQ(host.editBox().logFont().weight, 700);
    EXPECT_EQ(host.editBox().logFont().point_size, 9);
    // The box counting as open does not mean that its window is on the screen yet. The picture has
    // to wait for the window and then for the display to settle.
    ASSERT_TRUE(display->runUntil([&] { return host.editBox().window()->visible(); }, 3000));
    test_support::settle(*display);
    EXPECT_TRUE(matchesPicture(*window, "host_view_edit.png", kEditBoxTolerance));
    EXPECT_TRUE(test_support::differsFromGolden(*unopened, testDataFolder() / "host_view_edit.png", kEditBoxTolerance))
        << "guards the edit box: the panel before the double click must not match";
    typeText("12.5");
    // The exact match shows that nothing of "3.0 dB" was left in front of or behind the typed
    // text.
    ASSERT_TRUE(display->runUntil([&] { return host.editFieldText() == u"12.5"; }, 3000));
    // Set by hand so that the check after the commit has a highlight to see cleared; otherwise it
    // could pass without the box doing anything.
    panel.field->m_highlighted = true;  // the pointer left over the box, not the panel
    input->tap(kKeyReturn);
    ASSERT_TRUE(display->runUntil([&] { return !host.editFieldOpen(); }, 3000));
    EXPECT_FLOAT_EQ(panel.field->userValue(), 12.5f);
    EXPECT_FALSE(panel.field->isHighlighted()) << "closing the box deactivates the panel's areas";
    EXPECT_FALSE(panel.m_text_edit) << "the panel's edit record is released";
    EXPECT_EQ(panel.choices, 1) << "the commit tells the panel";

    // Escape closes the box and keeps the value.
    input->click(Button::left);
    // The pointer has not moved since the first double click, so it is still over the field.
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return host.editFieldOpen(); }, 3000));
    ASSERT_TRUE(display->runUntil([&] { return host.editBox().window()->visible(); }, 3000));
    test_support::settle(*display);
    // 99 lies within the field's limits of 0 and 100. If Escape committed by mistake, the value
    // would change and the check below would notice.
    typeText("99");
    ASSERT_TRUE(display->runUntil([&] { return host.editFieldText() == u"99"; }, 3000));
    input->tap(kKeyEscape);
    ASSERT_TRUE(display->runUntil([&] { return !host.editFieldOpen(); }, 3000));
    EXPECT_FLOAT_EQ(panel.field->userValue(), 12.5f);
    EXPECT_EQ(panel.choices, 1) << "a cancelled edit changes nothing";

    // The pull-down: its menu marks the current choice; a click on "Large"
    // selects it and reaches onPopupChoice.
    Menu_tracker* tracker = nullptr;
    // The hook and both script steps are in place before the click, because the menu may run its
    // own loop while the click is handled. The timer then runs the steps inside that loop.
    Menu_tracker_test_access::setShownHook([&](Menu_tracker& t) { tracker = &t; });
    script->then([&] { return tracker != nullptr; });
    script->then([&] {
        display->sync();
        CFlatMenuWindow& menu = *tracker->openMenus().front();
        const auto& items = menu.menu().items();
        EXPECT_EQ(items.size(), 3u);
        // No choice has been made yet, so the mark is on the first entry.
        EXPECT_TRUE(items[0].checked);
        EXPECT_FALSE(items[1].checked);
        EXPECT_EQ(menu.buttonWidth(), 0) << "a pop-up menu has a closed top edge";
        // Item 2 is "Large". Its rectangle is used relative to the menu's own window, so the
        // pointer is moved in that window and not in the panel's.
        const Rect r = menu.itemRect(2);
        input->moveToWindow(*menu.window(), r.x + r.width / 2, r.y + r.height / 2);
        input->click(Button::left);
        return true;
    });
    const Point sizes = centre(*panel.sizes);
    input->moveToWindow(*window, sizes.x, sizes.y);
    input->click(Button::left);
    // The committed number already counted one, so the menu choice shows as a count above one. The
    // script must also be finished, since its steps refer to locals of this test.
    ASSERT_TRUE(display->runUntil([&] { return panel.choices > 1 && script->finished(); }, 5000));
    EXPECT_EQ(panel.sizes->m_selected_index, 2u);
    EXPECT_EQ(panel.choices, 2);
    EXPECT_EQ(owner.preferences.integer(kSizePreference), 3) << "the panel applied its controls";
    // The hook writes to the local tracker variable and must not stay set after the test returns.
    Menu_tracker_test_access::setShownHook(nullptr);
    setDialogActiveWindow(nullptr);
}

TEST_F(DialogWindowTest, AChoiceNoEntryHasKeepsTheChoiceButStillAppliesAndLaysOut)
{
    auto owned = std::make_unique<Field_panel>();
    Field_panel& panel = *owned;
    Panel_owner owner;
    QelInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    // No window is opened here. The panel is built directly and the choices are handed to the view
    // without a menu.
    view.buildPanel();
    ASSERT_TRUE(panel.sizes);
    // No click has given the pull-down the focus, so the test names it as the area that the choice
    // is for.
    panel.m_focus_area = panel.sizes.get();
    // Starts at "Medium", not at the first entry, so a kept choice can be told from one that fell
    // back to index 0.
    panel.sizes->m_selected_index = 1;
    struct Case {
        std::int32_t id;
        std::uint32_t index;
        std::int32_t stored;
    };
    // Id 99 belongs to no entry: index 1 stays and its id 2 is stored. Id 3 is "Large": index 2 is
    // selected and 3 is stored. The second case starts from the state the first one leaves.
    const Case cases[] = {{99, 1, 2}, {3, 2, 3}};
    for (const Case& c : cases) {
        const int choices = panel.choices;
        view.selectMenuChoice(c.id);
        EXPECT_EQ(panel.sizes->m_selected_index, c.index) << c.id;
        EXPECT_EQ(panel.choices, choices + 1) << "the panel is told either way";
        EXPECT_EQ(owner.preferences.integer(kSizePreference), c.stored) << "and its controls applied";
        EXPECT_FALSE(panel.m_want_layout) << "the layout asked for was done";
    }
}

namespace {

// An empty panel whose answers steer the file chooser: the kind of target, the extension, the
// title and the start path.
class Target_panel final : public UI_interface {
public:
    Target_panel(bool folder, ustring start) : UI_interface(false), m_folder(folder), m_start(std::move(start)) {}
    void buildContents(const void*, Canvas_output*) override {}
    ustring fileTargetExtension() const override { return u".wav"; }
    bool choosesFolder() const override { return m_folder; }
    ustring chooserTitle() const override { return u"Export Folder"; }
    ustring chooserStartPath() const override { return m_start; }
    // Collects the paths in a list, so an empty path handed over once can be told from no call at
    // all.
    void setFileTargetPath(const ustring& path) override { handedOver.push_back(path); }

    std::vector<ustring> handedOver;

private:
    bool m_folder;
    ustring m_start;
};

}  // namespace

TEST_F(DialogWindowTest, FileTargetDialogsStartWhereThePanelSaysAndHandOverEmptyWhenCancelled)
{
    installDialogPresenter();
    struct Case {
        bool folder;
        const char16_t* start;
        const char16_t* caption;
        const char16_t* filter;
        const char16_t* name;  // the offered name, null for the folder chooser
    };
    // A start path that names a file is split: "/tmp/Mixdown.wav" opens /tmp and offers
    // "Mixdown.wav". A plain folder opens with no name offered. The folder chooser takes its
    // caption from the panel and shows no filter.
    const Case cases[] = {
        {false, u"/tmp/Mixdown.wav", u"Save As", u"wav File (*.wav)", u"Mixdown.wav"},
        {false, u"/tmp", u"Save As", u"wav File (*.wav)", u""},
        {true, u"/tmp", u"Export Folder", u"", nullptr},
    };
    for (const Case& c : cases) {
        auto owned = std::make_unique<Target_panel>(c.folder, c.start);
        Target_panel& panel = *owned;
        Panel_owner owner;
        QelInterfaceView view(std::move(owned));
        view.setOwner(&owner);
        // The count is compared, not the shown pointer, because that pointer may still refer to
        // the dialog of the case before.
        const int before = shownCount;
        script->then([&] { return shownCount > before; });
        script->then([&] {
            EXPECT_EQ(shown->caption(), c.caption) << toUtf8(c.start);
            EXPECT_EQ(shown->itemText(kFileDialogFilter), c.filter);
            if (c.name != nullptr) {
                EXPECT_EQ(shown->itemText(kFileDialogName), c.name);
            }
            // The cast holds because the chooser opened by this request is a QelFileDialog; Dialog
            // itself is not asked for the folder.
            EXPECT_EQ(static_cast<QelFileDialog*>(shown)->currentFolder(), u"/tmp");
            input->tap(kKeyEscape);
            return true;
        });
        panel.requestCommand(kCommandRetrievePath);
        // Serves the request filed above and stays in the dialog's modal loop until the script's
        // Escape. The script therefore has to be queued before this call.
        view.processRequests();
        EXPECT_TRUE(script->finished());
        // Exactly one empty path is expected: a cancel that told the panel nothing would leave the
        // list empty and fail.
        EXPECT_EQ(panel.handedOver, std::vector<ustring>{u""}) << "the cancel reaches the panel as an empty path";
    }
    // The chooser's folder and the presenter belong to the process, not to this fixture, so both
    // are set back for the tests that follow.
    setFileDialogFolder(u"");
    setDialogPresenter(nullptr);
}

TEST_F(DialogWindowTest, PanelMessageShowsCaptionTextAndOneButton)
{
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        EXPECT_EQ(shown->caption(), u"Audio Export");
        EXPECT_EQ(shown->itemText(kMessageBoxText), u"The file could not be written.");
        // With a single button to show, the first and the third button stay hidden.
        EXPECT_FALSE(shown->control(kMessageBoxButton1)->visible());
        EXPECT_FALSE(shown->control(kMessageBoxButton3)->visible());
        EXPECT_GT(shown->control(kMessageBoxText)->frame().x, 32) << "the text makes room for the warning sign";
        input->tap(kKeyReturn);
        return true;
    });
    // Returns only when the box is closed, which the Return key in the second step does.
    showPanelMessageBox(nullptr, u"Audio Export", u"The file could not be written.");
    EXPECT_TRUE(script->finished());
}

namespace {

// Its first press throws; each press is counted first.
class Faulty_panel final : public UI_interface {
public:
    Faulty_panel() : UI_interface(false) {}
    float preferredWidth() const override { return 120; }
    float preferredHeight() const override { return 60; }
    void buildContents(const void*, Canvas_output*) override {}
    void onPointerDown(float, float, std::int32_t, std::int32_t) override
    {
        if (++downs == 1)
            throw std::runtime_error("faulty panel press 7f3a");
    }
    // Counting releases shows that the release after a failed press still reaches the panel.
    void onPointerUp(float, float, float) override { ++ups; }
    int downs = 0, ups = 0;
};

// Counts the entries that contain the text anywhere, so an entry may carry more than the
// exception's message.
std::size_t logEntriesWith(const std::u16string& text)
{
    std::size_t count = 0;
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        count += entry.text.find(text) != std::u16string::npos ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(DialogWindowTest, AHandlersExceptionIsLoggedOnceAndTheNextEventServed)
{
    auto owned = std::make_unique<Faulty_panel>();
    Faulty_panel& panel = *owned;
    Panel_owner owner;
    QelInterfaceView view(std::move(owned));
    view.setOwner(&owner);
    QelInterfaceViewHost host(view);
    WindowOptions options;
    options.title = "faulty";
    auto window = host.open(*display, options);
    ASSERT_TRUE(window);
    ASSERT_TRUE(display->runUntil([&] { return window->visible(); }, 3000));
    test_support::settle(*display);
    // The log is shared by the whole process and may already hold such entries, for example from a
    // repeated run. The checks therefore use the difference.
    const std::size_t before = logEntriesWith(u"faulty panel press 7f3a");
    input->moveToWindow(*window, 30, 30);
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return panel.downs == 1 && panel.ups == 1; }, 3000));
    EXPECT_EQ(logEntriesWith(u"faulty panel press 7f3a"), before + 1);
    EXPECT_EQ(crash_guard::userMessage(), u"faulty panel press 7f3a");
    input->click(Button::left);
    ASSERT_TRUE(display->runUntil([&] { return panel.downs == 2 && panel.ups == 2; }, 3000))
        << "the view serves the next press";
    // The second press does not throw, so the count must stay where the first press left it.
    EXPECT_EQ(logEntriesWith(u"faulty panel press 7f3a"), before + 1);
}
