// The tab dialog, the in-place edit box, the file dialog and the command bar
// with its flat menus under a private Xvfb, driven by the test extension.
#include "dialog_window_fixture.h"
#include "tests/support/fixed_path_lock.h"
#include "tests/support/test_data.h"
#include "tests/support/window/display_settle.h"

#include "platform/graphics/gfx_image.h"
#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/pixel_at.h"
#include "tests/ui-win32/dialogs/command_bar_test_access.h"
#include "tests/ui-win32/dialogs/dialog_controls_test_access.h"
#include "tests/ui-win32/dialogs/dialog_test_access.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/dialog_tab_ctrl.h"
#include "ui-win32/dialogs/drawn_presenter.h"
#include "ui-win32/dialogs/file_dialog.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qeltextedit.h"
#include "util/file_dialogs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform::window;
namespace fs = std::filesystem;

namespace {

// Each golden allows well under the pixels its guarded change makes differ:
// the header of the tab shown: 200 of 73,188 pixels
constexpr test_support::PixelTolerance kTabDialogTolerance{24, 0.0008};
// the name typed over: 974 of 146,250
constexpr test_support::PixelTolerance kFileDialogTolerance{24, 0.002};
// an item lit: 3,340 of 19,360
constexpr test_support::PixelTolerance kFileMenuTolerance{24, 0.004};
// File opened: 75 of 9,240
constexpr test_support::PixelTolerance kOpenBarTolerance{24, 0.0025};
// the check box: 224 of 5,250
constexpr test_support::PixelTolerance kViewMenuTolerance{24, 0.004};
// the underlines: 29 of 19,360
constexpr test_support::PixelTolerance kCuesTolerance{24, 0.0004};
// the chevron for the cut-off Loop: 287 of 3,740
constexpr test_support::PixelTolerance kChevronTolerance{24, 0.004};

// Ties the template's tab control to the lookup in onInitDialog and to the id tested in onNotify.
constexpr std::int32_t kTabsId = 100;

// Both pages use the same dialog and control ids. That works because a page is a Dialog of its own
// and looks its controls up in its own window. The size given here does not decide the page's size
// on screen, since createChild is handed the tab control's display area.
Dialog_template pageTemplate(const char16_t* label, const char16_t* check)
{
    Dialog_template t;
    t.id = 9100;
    t.width = 190;
    t.height = 90;
    t.child = true;
    Control_template text;
    text.kind = Control_kind::static_text;
    text.id = 200;
    text.text = label;
    text.x = 8;
    text.y = 8;
    text.width = 170;
    text.height = 10;
    Control_template box;
    box.kind = Control_kind::check_box;
    box.id = 201;
    box.text = check;
    box.x = 8;
    box.y = 26;
    box.width = 170;
    box.height = 10;
    t.controls = {text, box};
    return t;
}

Dialog_template tabDialogTemplate()
{
    Dialog_template t;
    t.id = 9000;
    t.caption = u"Preferences";
    t.width = 214;
    t.height = 140;
    Control_template tabs;
    tabs.kind = Control_kind::tab_control;
    tabs.id = kTabsId;
    tabs.x = 7;
    tabs.y = 7;
    tabs.width = 200;
    tabs.height = 106;
    Control_template ok;
    // As the default button it is what Return presses, which is how the tab test closes the
    // dialog.
    ok.kind = Control_kind::default_button;
    ok.id = kIdOk;
    ok.text = u"OK";
    ok.x = 157;
    ok.y = 119;
    ok.width = 50;
    ok.height = 14;
    t.controls = {tabs, ok};
    return t;
}

// Two pages on tabs, brought up as the program's tab dialogs do; it can
// forbid leaving the shown page.
class Tab_dialog final : public QelDialogImpl<Tab_dialog> {
public:
    Tab_dialog()
        : QelDialogImpl<Tab_dialog>(tabDialogTemplate()),
          general(pageTemplate(u"General settings", u"Show the launch screen")),
          audio(pageTemplate(u"Audio settings", u"Use the default device"))
    {}

    // The pages are members so that they live as long as the dialog; the tab control is given
    // references to them. The tabs pointer owns nothing and stays null until onInitDialog has
    // found the control.
    Dialog general, audio;
    std::vector<std::int32_t> notices;
    bool veto = false;
    CDialogTabCtrl* tabs = nullptr;

protected:
    // Builds the pages in the order the tab control needs: attach the container, create a page
    // inside the container's window, then add it as a tab. Selecting comes last, when there are
    // pages to show.
    bool onInitDialog() override
    {
        tabs = controlAs<CDialogTabCtrl>(kTabsId);
        if (tabs == nullptr || !tabs->attach())
            return true;
        const Rect area = tabs->displayArea();
        for (auto& [page, title] : {std::pair<Dialog*, const char16_t*>{&general, u"General"}, {&audio, u"Audio"}}) {
            // The container's window already sits at the display area, so a page starts at 0, 0 in
            // it and takes over just the width and height.
            page->createChild(*display(), *tabs->container().window(), {0, 0, area.width, area.height}, this);
            // This platform answers the theme call with "not implemented", and the pages are
            // usable all the same.
            EXPECT_EQ(enableThemeDialogTexture(*page, kThemeTextureEnableTab), kThemeNotImplemented);
            // Using the current count as the index appends the page, so General becomes 0 and
            // Audio 1.
            tabs->addPage(tabs->itemCount(), title, *page);
        }
        // The selected header and the page shown are two separate values, so the header is set
        // first and the page is then brought in line with it. The veto step below catches the two
        // apart.
        tabs->setCurrentSelection(0);
        tabs->selectionChanged();
        return true;
    }
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override
    {
        // The notice is recorded before the answer is worked out, so a refused change still leaves
        // its trace for the test. Answering 1 to kTabSelChanging forbids the change; 0 lets it go
        // on.
        if (id == kTabsId)
            notices.push_back(code);
        return code == kTabSelChanging && veto ? 1 : 0;
    }
    void onCommand(std::int32_t id, std::int32_t) override
    {
        if (id == kIdOk || id == kIdCancel)
            endDialog(id);
    }
};

bool pageShown(const Dialog& page)
{
    // A page whose window has not been created yet counts as not shown.
    return page.window() != nullptr && page.window()->visible();
}

}  // namespace

TEST_F(DialogWindowTest, TabDialogShowsOnePageAndHonoursTheVeto)
{
    Tab_dialog dialog;
    // The count runs on from dialog to dialog, so a new one is recognised by a value above the one
    // taken here.
    const int before = shownCount;
    const auto clickTab = [&](int index) {
        const Rect r = dialog.tabs->tabRect(index);
        clickAt(*dialog.window(), r.x + r.width / 2, r.y + r.height / 2);
    };
    std::size_t noticesBefore = 0;
    // The page is a window of its own inside the dialog, so both have to be painted before
    // pictures or clicks make sense.
    script->then([&] { return shownCount > before && dialog.painted() && dialog.general.painted(); });
    script->then([&] {
        // One notice for the container, two for each of the two pages, then the pair for the first
        // selection: 1 + 4 + 2 = 7.
        EXPECT_EQ(dialog.notices,
                  (std::vector<std::int32_t>{kTabContainerCreated, kTabPageAdded, kTabPageAdded, kTabPageAdded,
                                             kTabPageAdded, kTabSelChanging, kTabSelChange}));
        EXPECT_TRUE(pageShown(dialog.general));
        EXPECT_FALSE(pageShown(dialog.audio));
        clickTab(1);
        return true;
    });
    script->then([&] { return pageShown(dialog.audio); });
    script->then([&] {
        EXPECT_FALSE(pageShown(dialog.general));
        EXPECT_EQ(dialog.tabs->container().current(), 1);
        const Rect area = dialog.tabs->displayArea();
        EXPECT_EQ(dialog.audio.window()->size().width, area.width) << "the page fills the display area";
        EXPECT_EQ(dialog.audio.window()->size().height, area.height);
        noticesBefore = dialog.notices.size();
        clickTab(1);
        return true;
    });
    // A click on the current tab should cause nothing, so there is no effect to wait for. The sync
    // gives the click time to arrive before the next step counts the notices.
    script->then([&] {
        display->sync();
        return true;
    });
    script->then([&] {
        EXPECT_EQ(dialog.notices.size(), noticesBefore) << "the shown tab again tells nobody";
        // The same picture is used again below, where it must not match. The tolerance of 0.0008
        // allows about 58 of 73,188 pixels, and a changed header makes 200 differ.
        EXPECT_TRUE(matchesPicture(*dialog.window(), "tab_dialog.png", kTabDialogTolerance));
        dialog.veto = true;
        clickTab(0);
        return true;
    });
    script->then([&] { return dialog.notices.size() > noticesBefore; });
    script->then([&] {
        EXPECT_EQ(dialog.notices.back(), kTabSelChanging) << "forbidden: no change notice";
        // The veto holds back the page but not the header: the selection is 0 while the container
        // still shows page 1.
        EXPECT_EQ(dialog.tabs->currentSelection(), 0) << "the tab itself moved";
        EXPECT_TRUE(differsFromPicture(*dialog.window(), "tab_dialog.png", kTabDialogTolerance))
            << "guards the current tab's header: the same page under the first tab's header must not match";
        EXPECT_EQ(dialog.tabs->container().current(), 1);
        EXPECT_TRUE(pageShown(dialog.audio)) << "the old page stays";
        EXPECT_FALSE(pageShown(dialog.general));
        // A larger tab control: the page follows its display area.
        Rect frame = dialog.tabs->frame();
        frame.width += 40;
        frame.height += 30;
        dialog.tabs->setFrame(frame);
        return true;
    });
    // The new frame has to pass through the display before the sizes of the container and the page
    // can be compared.
    script->then([&] {
        display->sync();
        return true;
    });
    script->then([&] {
        const Rect area = dialog.tabs->displayArea();
        EXPECT_EQ(dialog.audio.window()->size().width, area.width);
        EXPECT_EQ(dialog.audio.window()->size().height, area.height);
        EXPECT_EQ(dialog.tabs->container().window()->size().width, area.width);
        input->tap(kKeyReturn);
        return true;
    });
    EXPECT_EQ(dialog.runModal(*display, nullptr), kIdOk);
    // The result alone would not show that the checks ran; a finished script does.
    EXPECT_TRUE(script->finished());
}

namespace {

// Keeps the messages in the order they arrive, so a case can look at the first one after clearing
// the list.
struct Edit_parent final : WindowListener {
    std::vector<Message> messages;
    void onMessage(Window&, const Message& message) override { messages.push_back(message); }
};

}  // namespace

TEST_F(DialogWindowTest, TextEditEndsTypingThroughItsParent)
{
    // Declared before the window, which holds a pointer to it, so it is destroyed after the
    // window.
    Edit_parent parent;
    WindowOptions options;
    options.frame = {0, 0, 240, 60};
    auto window = display->createWindow(options, &parent);
    ASSERT_TRUE(window);
    QelTextEdit edit;
    ASSERT_TRUE(edit.create(*display, *window, {10, 10, 200, 22}, false));
    Text_edit_font font;
    font.family = u"Baskerville";
    font.size = 12;
    // The family asked for is replaced by another one, and the size 12 comes out as 9 points,
    // three quarters of it.
    edit.setFont(font, 1);
    EXPECT_EQ(edit.logFont().face, u"Palatino Linotype");
    EXPECT_EQ(edit.logFont().point_size, 9);
    // With this set a plain Space ends the typing, and Shift+Space is the way to type one.
    edit.m_spaceEnds = true;
    edit.setText(u"ab");
    edit.showAndFocus();
    // X refuses the focus to a window that is not viewable yet, so the edit box has to be visible
    // before focus() is called.
    ASSERT_TRUE(display->runUntil([&] { return edit.window()->visible(); }, 3000));
    test_support::settle(*display);
    edit.window()->focus();
    display->sync();

    // One row per key. A message of 0 means the key is to be typed, and then only the text is
    // expected to change.
    struct Case {
        const char* what;
        std::uint32_t key;
        bool shift;
        std::uint32_t message;  // 0: none
        std::intptr_t value;
        const char16_t* text;
    };
    // The rows share one edit box and depend on their order: "ab" becomes "ab " in the first,
    // stays so through the four ending keys, and becomes "ab c" in the last.
    const Case cases[] = {
        {"Shift+Space types a space", ' ', true, 0, 0, u"ab "},
        {"Space ends the typing", ' ', false, kMsgCommitEdit, 32, u"ab "},
        {"Tab accepts", kKeyTab, false, kMsgCommitEdit, 9, u"ab "},
        {"Enter accepts", kKeyReturn, false, kMsgCommitEdit, 13, u"ab "},
        {"Escape cancels", kKeyEscape, false, kMsgCancelEdit, 27, u"ab "},
        {"a letter is typed", 'c', false, 0, 0, u"ab c"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so messages[0] is the answer to this key and not to an earlier
        // one.
        parent.messages.clear();
        if (c.shift)
            input->key(kKeyShiftL, true);
        input->tap(c.key);
        if (c.shift)
            input->key(kKeyShiftL, false);
        display->sync();
        // The two kinds of case wait for different things: an ending key for its message, a typed
        // key for the text. Waiting for a message after a typed key would just run into the time
        // limit.
        if (c.message != 0) {
            ASSERT_TRUE(display->runUntil([&] { return !parent.messages.empty(); }, 3000)) << c.what;
            EXPECT_EQ(parent.messages[0].number, c.message) << c.what;
            // The first value carries the character of the ending key: 32 for Space, 9 for Tab, 13
            // for Enter, 27 for Escape.
            EXPECT_EQ(parent.messages[0].first, c.value) << c.what;
            EXPECT_EQ(parent.messages[0].second, 0) << c.what;
        } else {
            ustring text;
            ASSERT_TRUE(display->runUntil([&] { return edit.getText(text) && text == c.text; }, 3000)) << c.what;
            EXPECT_TRUE(parent.messages.empty()) << c.what;
        }
        ustring text;
        edit.getText(text);
        EXPECT_EQ(text, c.text) << c.what << ": the ending keys are never typed";
    }
}

namespace {

// The folder keeps one name, since the file dialog's picture shows it; its
// lock keeps two test processes from filling and removing it at once.
class File_dialog_folder {
public:
    // The lock is taken while the members are built, so it is held before the body below empties
    // the folder. At the end the destructor's body removes the folder first, and the lock goes
    // with the members after it.
    File_dialog_folder() : m_root(fs::temp_directory_path() / "scrivo-file-dialog-test"), m_lock(m_root)
    {
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Sub");
        // The four files test the listing: Other is made before Etude, so the rows have to be
        // sorted; notes.txt does not fit the filter; and the dot file fits it but is left out as
        // hidden.
        std::ofstream(m_root / "Other.scrivo") << "x";
        std::ofstream(m_root / "Etude.scrivo") << "x";
        std::ofstream(m_root / "notes.txt") << "x";
        std::ofstream(m_root / ".hidden.scrivo") << "x";
        setFileDialogFolder(utf8StringToWide(m_root.string()));
    }
    ~File_dialog_folder()
    {
        // A destructor must not throw, so a failed removal is dropped here.
        std::error_code error;
        fs::remove_all(m_root, error);
        setFileDialogFolder(u"");
    }
    File_dialog_folder(const File_dialog_folder&) = delete;
    File_dialog_folder& operator=(const File_dialog_folder&) = delete;
    ustring path(const char* name) const { return utf8StringToWide((m_root / name).string()); }
    const fs::path& root() const { return m_root; }

private:
    // Must stay above m_lock: members are built in this order, and the lock is made from the path.
    fs::path m_root;
    test_support::FixedPathLock m_lock;
};

// Gives an empty list when the dialog has no file list, so a comparison fails instead of following
// a null pointer.
std::vector<ustring> rowsOf(const Dialog& d)
{
    std::vector<ustring> rows;
    auto* list = d.controlAs<List_control>(kFileDialogList);
    for (std::int32_t i = 0; list != nullptr && i < list->count(); ++i)
        rows.push_back(list->item(i)->text);
    return rows;
}

}  // namespace

TEST_F(DialogWindowTest, FileDialogSavesSongWithTheFiltersExtension)
{
    // The presenter is set for the whole process, not for this test alone, so it is taken away
    // again at the end.
    installDialogPresenter();
    File_dialog_folder folder;
    const TFilter_spec filters[] = {{u"Scrivo Files", u"*.scrivo"}, {u"All Files", u"*.*"}, {}};
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    // An empty step puts one more turn of the script between the dialog's appearance and the first
    // reading of it.
    script->then([&] { return true; });
    script->then([&] {
        Dialog& d = *shown;
        EXPECT_EQ(rowsOf(d), (std::vector<ustring>{u"..", u"Sub/", u"Etude.scrivo", u"Other.scrivo"}));
        EXPECT_EQ(d.itemText(kFileDialogName), u"Untitled.scrivo");
        EXPECT_EQ(d.itemText(kFileDialogFilter), u"Scrivo Files (*.scrivo)");
        EXPECT_TRUE(matchesPicture(*d.window(), "file_dialog.png", kFileDialogTolerance));
        // The name is selected: typing replaces it.
        input->key(kKeyShiftL, true);
        // Shift is held for the first letter alone, so the keys give "Song".
        input->tap('s');
        input->key(kKeyShiftL, false);
        for (std::uint32_t k : {'o', 'n', 'g'})
            input->tap(k);
        return true;
    });
    // The typed letters arrive one after the other; the picture is compared only when the whole
    // name is there.
    script->then([&] { return shown->itemText(kFileDialogName) == u"Song"; });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*shown->window(), "file_dialog.png", kFileDialogTolerance))
            << "guards the name offered: the dialog with the name typed over must not match";
        input->tap(kKeyReturn);
        return true;
    });
    // Starts with a value that the dialog would not produce, so the check below shows that it was
    // written.
    std::filesystem::path path = u"unchanged";
    ASSERT_TRUE(showSaveFileDialog(filters, u"Untitled.scrivo", path));
    // The typed "Song" has no extension and takes the one of the selected filter, *.scrivo.
    EXPECT_EQ(path, folder.path("Song.scrivo"));
    setDialogPresenter(nullptr);
}

TEST_F(DialogWindowTest, FileDialogOpensAListedFileAndCancelLeavesTheOutput)
{
    installDialogPresenter();
    File_dialog_folder folder;
    // Finds the row by its text, because row numbers change with the folder. A missing row is
    // recorded as a failure, and the step still counts as done so that the script does not wait
    // for it.
    const auto doubleClickRow = [&](const ustring& text) {
        Dialog& d = *shown;
        auto* list = d.controlAs<List_control>(kFileDialogList);
        for (std::int32_t i = 0; i < list->count(); ++i)
            if (list->item(i)->text == text) {
                const Rect r = List_control_test_access::rowRect(*list, i);
                input->moveToWindow(*d.window(), r.x + 20, r.y + r.height / 2);
                input->click(Button::left);
                input->click(Button::left);
                return true;
            }
        ADD_FAILURE() << "no row " << toUtf8(text);
        return true;
    };
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] { return doubleClickRow(u"Sub/"); });
    // The rows are filled again when the folder changes, so the next step waits for the folder
    // first. The cast relies on the dialog shown last being the file dialog.
    script->then([&] { return static_cast<QelFileDialog*>(shown)->currentFolder() == folder.path("Sub"); });
    script->then([&] {
        EXPECT_EQ(rowsOf(*shown), (std::vector<ustring>{u".."}));
        return doubleClickRow(u"..");
    });
    // Four rows mean the starting folder is back: "..", "Sub/" and the two scores.
    script->then([&] { return rowsOf(*shown).size() == 4; });
    script->then([&] { return doubleClickRow(u"Other.scrivo"); });
    std::filesystem::path path = u"unchanged";
    ASSERT_TRUE(showOpenFileDialog(u"Scrivo Files", u"*.scrivo", u".scrivo", path));
    EXPECT_EQ(path, folder.path("Other.scrivo"));

    // Queued before the call, because showOpenFileDialog does not return until its dialog has
    // closed.
    tapWhenShown(kKeyEscape);
    EXPECT_FALSE(showOpenFileDialog(u"Scrivo Files", u"*.scrivo", u".scrivo", path));
    EXPECT_EQ(path, folder.path("Other.scrivo")) << "cancel leaves the output";
    // Holds one entry beforehand, so clearing the list on cancel would be noticed as much as
    // adding to it.
    std::vector<std::filesystem::path> paths{u"kept"};
    tapWhenShown(kKeyEscape);
    EXPECT_FALSE(showOpenFilesDialog(u"Scrivo Files", u"*.scrivo", u".scrivo", paths));
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{u"kept"}));
    std::filesystem::path chosenFolder = u"unchanged";
    tapWhenShown(kKeyEscape);
    EXPECT_FALSE(showFolderDialog(u"Choose", folder.path("Sub"), chosenFolder));
    EXPECT_EQ(chosenFolder, u"unchanged");
    setDialogPresenter(nullptr);
}

// Names with bytes that are no UTF-8 show with "?" and are chosen with
// their own bytes: a folder entered, a file opened, an offered name saved.
TEST_F(DialogWindowTest, FileDialogChoosesNamesThatAreNotUtf8ByTheirBytes)
{
    installDialogPresenter();
    File_dialog_folder folder;
    // The bytes 0xFE and 0xFF occur nowhere in UTF-8, so a name turned into text and back would
    // lose them. The paths are built from plain byte strings for that reason.
    const fs::path odd = folder.root() / std::string("Dir-\xfe");
    fs::create_directories(odd);
    std::ofstream(odd / std::string("Song-\xff.scrivo")) << "x";
    // Two clicks enter or open a row, while one click selects it and copies its text to the name
    // field.
    const auto clickRow = [&](const ustring& text, int clicks) {
        Dialog& d = *shown;
        auto* list = d.controlAs<List_control>(kFileDialogList);
        for (std::int32_t i = 0; i < list->count(); ++i)
            if (list->item(i)->text == text) {
                const Rect r = List_control_test_access::rowRect(*list, i);
                input->moveToWindow(*d.window(), r.x + 20, r.y + r.height / 2);
                for (int c = 0; c < clicks; ++c)
                    input->click(Button::left);
                return true;
            }
        ADD_FAILURE() << "no row " << toUtf8(text);
        return true;
    };
    // Every step is queued first: a dialog that stays open fails the step
    // waiting for the next one instead of waiting for ever.
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] { return clickRow(u"Dir-?/", 2); });
    // Compares the real path with its odd byte, not the "Dir-?/" that the row shows.
    script->then([&] { return static_cast<QelFileDialog*>(shown)->currentFolder() == odd; });
    script->then([&] {
        EXPECT_EQ(rowsOf(*shown), (std::vector<ustring>{u"..", u"Song-?.scrivo"}));
        return clickRow(u"Song-?.scrivo", 1);
    });
    // The name field shows the row's text, "?" and all; the file chosen is
    // the listed one.
    script->then([&] { return shown->itemText(kFileDialogName) == u"Song-?.scrivo"; });
    // Return has to choose the listed file behind the shown text. A file literally called
    // "Song-?.scrivo" does not exist here.
    script->then([&] {
        input->tap(kKeyReturn);
        return true;
    });
    // The save dialog, which starts where the open dialog ended.
    script->then([&] { return shownCount > before + 1; });
    script->then([&] {
        EXPECT_EQ(shown->itemText(kFileDialogName), u"New-?.scrivo");
        input->tap(kKeyReturn);
        return true;
    });
    fs::path path;
    ASSERT_TRUE(showOpenFileDialog(u"Scrivo Files", u"*.scrivo", u".scrivo", path));
    // native() compares the stored bytes, where a comparison of converted text could take two
    // different names for the same.
    EXPECT_EQ(path.native(), (odd / std::string("Song-\xff.scrivo")).native());
    const TFilter_spec filters[] = {{u"Scrivo Files", u"*.scrivo"}, {}};
    // The offered path is handed over as bytes and accepted unedited, so it has to come back byte
    // for byte. No such file exists yet, so no question about replacing comes up.
    ASSERT_TRUE(showSaveFileDialog(filters, odd / std::string("New-\xfe.scrivo"), path));
    EXPECT_EQ(path.native(), (odd / std::string("New-\xfe.scrivo")).native());
    setDialogPresenter(nullptr);
}

TEST_F(DialogWindowTest, FileDialogListsNoLeftoverOfACutShortSave)
{
    installDialogPresenter();
    File_dialog_folder folder;
    // A save of Etude.scrivo killed part-way leaves these beside it; a file
    // of the same form with no score beside it is the user's own.
    for (const char* name : {"Etude.scriv~", "Etude.scriv_", "lone~"})
        std::ofstream(toUtf8(folder.path(name))) << "x";
    const int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        // Even under *.* the two leftovers of Etude are missing, while lone~ is listed because
        // there is no score it could belong to. The hidden file stays out too. Capitals sort
        // before small letters, so Other comes before lone~.
        EXPECT_EQ(rowsOf(*shown),
                  (std::vector<ustring>{u"..", u"Sub/", u"Etude.scrivo", u"Other.scrivo", u"lone~", u"notes.txt"}));
        input->tap(kKeyEscape);
        return true;
    });
    std::filesystem::path path;
    EXPECT_FALSE(showOpenFileDialog(u"All Files", u"*.*", u"", path));
    setDialogPresenter(nullptr);
}

namespace {

constexpr std::int32_t kNew = 101, kOpen = 102, kExit = 103, kRecent1 = 104, kRulers = 201, kZoom = 202;

// The tests address the entries by position, so their order matters: in File, 2 is the separator
// and 3 the submenu; in View, 0 is Rulers and 1 is Zoom. The letter after & is the mnemonic that
// Alt+F and Alt+V use, and the text after the tab is the shortcut.
std::shared_ptr<Flat_menu> menuBar()
{
    auto file = std::make_shared<Flat_menu>();
    file->append(u"&New\tCtrl+N", kNew);
    file->append(u"&Open...\tCtrl+O", kOpen);
    file->appendSeparator();
    auto recent = std::make_shared<Flat_menu>();
    recent->append(u"1 Song.scrivo", kRecent1);
    file->appendSubmenu(u"&Recent Files", recent);
    // append hands back the new entry, so its flags can be set on the spot.
    file->append(u"Print Parts...", 0).grayed = true;
    file->append(u"E&xit", kExit);
    auto view = std::make_shared<Flat_menu>();
    view->append(u"&Rulers", kRulers).checked = true;
    view->append(u"&Zoom...", kZoom);
    auto bar = std::make_shared<Flat_menu>();
    bar->appendSubmenu(u"&File", file);
    bar->appendSubmenu(u"&View", view);
    return bar;
}

// The score window's frame: its keys go to its command bar.
struct Frame_window final : WindowListener {
    // Null until the bar exists: the frame comes first because the bar is created inside it.
    CCommandBarXPCtrl* bar = nullptr;
    void onPaint(Window&, PaintContext& paint) override { paint.canvas.clear(0xFFFFFFFF); }
    void onKey(Window&, const KeyEvent& event) override
    {
        if (bar != nullptr)
            bar->handleKey(event);
    }
};

}  // namespace

TEST_F(DialogWindowTest, CommandBarOpensFlatMenusAndReportsTheChoice)
{
    // Declared in the order listener, frame, bar, so destruction runs the other way round and
    // nothing is left pointing at an object already gone.
    Frame_window frameListener;
    WindowOptions options;
    options.title = "score";
    options.frame = {40, 40, 420, 220};
    auto frame = display->createWindow(options, &frameListener);
    ASSERT_TRUE(frame);
    CCommandBarXPCtrl bar;
    frameListener.bar = &bar;
    ASSERT_TRUE(bar.create(*display, *frame, 420));
    bar.setMenu(menuBar());
    std::vector<std::int32_t> commands;
    bar.onCommand = [&](std::int32_t c) { commands.push_back(c); };
    ASSERT_TRUE(display->runUntil([&] { return bar.window()->visible(); }, 3000));
    test_support::settle(*display);
    // Kept from before the first click, as the counterpart that the picture of the opened bar must
    // not match.
    auto closedBar = bar.window()->readPixels();
    ASSERT_TRUE(closedBar);
    const Menu_palette palette = menuPalette();

    Menu_tracker* tracker = nullptr;
    int trackings = 0;
    // The hook runs when a menu tracking begins. It refreshes the pointer, and the counter lets a
    // step wait for the next menu instead of taking the previous one for it.
    Menu_tracker_test_access::setShownHook([&](Menu_tracker& t) {
        tracker = &t;
        ++trackings;
    });
    // The first open menu is the one under the bar; submenus follow it in the list.
    const auto menuWindow = [&]() -> CFlatMenuWindow& { return *tracker->openMenus().front(); };
    const auto clickItem = [&](CFlatMenuWindow& menu, std::size_t index) {
        const Rect r = menu.itemRect(index);
        input->moveToWindow(*menu.window(), r.x + r.width / 2, r.y + r.height / 2);
        input->click(Button::left);
    };
    const auto barButtonsOpened = [&] {
        auto pixels = bar.window()->readPixels();
        int opened = 0;
        for (std::size_t i = 0; i < bar.buttonCount(); ++i) {
            // The sample lies 3 pixels in from the button's left edge at half its height, and an
            // opened button shows the menu's icon column colour there.
            const Rect r = CCommandBarXPCtrl_test_access::buttonRect(bar, i);
            opened += test_support::pixelAt(*pixels, r.x + 3, r.y + r.height / 2) == palette.iconColumn;
        }
        return opened;
    };

    // File: its menu joins the button.
    script->then([&] {
        const Rect r = CCommandBarXPCtrl_test_access::buttonRect(bar, 0);
        clickAt(*bar.window(), r.x + r.width / 2, r.y + r.height / 2);
        return true;
    });
    script->then([&] { return trackings == 1; });
    script->then([&] {
        display->sync();
        CFlatMenuWindow& menu = menuWindow();
        // The menu takes over the button's width as the stretch of its top edge that stays open.
        EXPECT_EQ(menu.buttonWidth(), CCommandBarXPCtrl_test_access::buttonRect(bar, 0).width);
        EXPECT_EQ(menu.itemRect(2).height, kMenuSeparatorHeight);
        auto pixels = menu.window()->readPixels();
        // In row 0 the middle of the button's width shows the icon column, since the edge is open
        // there, and 4 pixels past the width the frame is drawn again.
        EXPECT_EQ(test_support::pixelAt(*pixels, CCommandBarXPCtrl_test_access::buttonRect(bar, 0).width / 2, 0),
                  palette.iconColumn)
            << "open under the button";
        EXPECT_EQ(test_support::pixelAt(*pixels, CCommandBarXPCtrl_test_access::buttonRect(bar, 0).width + 4, 0),
                  palette.menuFrame)
            << "closed beyond it";
        EXPECT_EQ(barButtonsOpened(), 1);
        EXPECT_TRUE(matchesPicture(*menu.window(), "flat_menu_file.png", kFileMenuTolerance));
        EXPECT_TRUE(matchesPicture(*bar.window(), "command_bar_open.png", kOpenBarTolerance));
        EXPECT_TRUE(
            test_support::differsFromGolden(*closedBar, testDataFolder() / "command_bar_open.png", kOpenBarTolerance))
            << "guards the opened look of File: the bar before the click must not match";
        // Over the submenu's item: it opens with a closed top edge.
        const Rect r = menu.itemRect(3);
        // Resting on the item is enough to open its submenu; no click is sent.
        input->moveToWindow(*menu.window(), r.x + 30, r.y + r.height / 2);
        return true;
    });
    script->then([&] { return tracker->openMenus().size() == 2; });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*tracker->openMenus()[0]->window(), "flat_menu_file.png", kFileMenuTolerance))
            << "guards the menu with no item lit: the menu with the submenu's item lit must not match";
        EXPECT_EQ(tracker->openMenus()[1]->buttonWidth(), 0);
        // To View: the bar switches menus.
        const Rect view = CCommandBarXPCtrl_test_access::buttonRect(bar, 1);
        // With a menu open, moving onto another title switches to it without a click. This starts
        // a second tracking, so the tracker is fetched anew afterwards.
        input->moveToWindow(*bar.window(), view.x + view.width / 2, view.y + view.height / 2);
        return true;
    });
    script->then([&] { return trackings == 2; });
    script->then([&] {
        display->sync();
        CFlatMenuWindow& menu = menuWindow();
        // Compares addresses: the window works on the bar's own menu object, which is why changing
        // that object below changes what is drawn.
        EXPECT_EQ(&menu.menu(), bar.menu()->items()[1].submenu.get());
        EXPECT_TRUE(menu.menu().items()[0].checked);
        auto pixels = menu.window()->readPixels();
        // The checked item without image: a box in the selection fill.
        const Rect item = menu.itemRect(0);
        const Menu_metrics& m = menuMetrics();
        // The box is centred in the item's height, so its top is (height - button_cy) / 2; 5
        // pixels further in both ways lies inside the box.
        EXPECT_EQ(test_support::pixelAt(*pixels, item.x + 5, item.y + (item.height - m.button_cy) / 2 + 5),
                  palette.selectionFill);
        EXPECT_TRUE(matchesPicture(*menu.window(), "flat_menu_view.png", kViewMenuTolerance));
        // Its twin: the same menu, the first item unchecked.
        bar.menu()->items()[1].submenu->items()[0].checked = false;
        // Changing the flag does not redraw the window by itself, so a repaint is asked for and
        // the result is read in the next step.
        menu.window()->invalidateAll();
        return true;
    });
    script->then([&] {
        CFlatMenuWindow& menu = menuWindow();
        EXPECT_TRUE(differsFromPicture(*menu.window(), "flat_menu_view.png", kViewMenuTolerance))
            << "guards the check box of the checked item: the menu with it unchecked must not match";
        // The mark is put back before the item is clicked, so the later steps find the menu as it
        // was built.
        bar.menu()->items()[1].submenu->items()[0].checked = true;
        clickItem(menu, 1);
        return true;
    });
    script->then([&] { return commands.size() == 1; });
    script->then([&] {
        // Alt+V reaches the bar through Frame_window::onKey, so the frame needs the keyboard
        // focus.
        frame->focus();
        display->sync();
        return true;
    });
    script->then([&] {
        input->key(kKeyAltL, true);
        input->tap('v');
        input->key(kKeyAltL, false);
        return true;
    });
    script->then([&] { return trackings == 3; });
    script->then([&] {
        EXPECT_EQ(bar.openButton(), 1) << "Alt+V opens View";
        EXPECT_EQ(tracker->openMenus().front()->hot(), 0) << "from the keyboard the first item is lit";
        // Down moves from item 0 to item 1, Zoom, and Return chooses it; this is the second kZoom
        // in the list.
        for (std::uint32_t key : {kKeyDown, kKeyReturn})
            input->tap(key);
        return true;
    });
    script->then([&] { return commands.size() == 2; });
    script->then([&] {
        input->key(kKeyAltL, true);
        input->tap('f');
        input->key(kKeyAltL, false);
        return true;
    });
    script->then([&] { return trackings == 4; });
    script->then([&] {
        input->tap(kKeyEscape);
        return true;
    });
    // There is no modal dialog here, so the test drives the display itself until the script has
    // ended and no title is open, for at most 10 seconds.
    ASSERT_TRUE(display->runUntil([&] { return script->finished() && bar.openButton() < 0; }, 10000));
    EXPECT_EQ(commands, (std::vector<std::int32_t>{kZoom, kZoom})) << "Esc chooses nothing";
    // The hook refers to this test's locals, so it is taken out before they go.
    Menu_tracker_test_access::setShownHook(nullptr);
}

TEST_F(DialogWindowTest, FileDialogAsksBeforeReplacingTheFileTheNameWillBecome)
{
    // "Other" becomes Other.scrivo, which exists: the question comes first;
    // No keeps the dialog open, Yes takes the name.
    installDialogPresenter();
    File_dialog_folder folder;
    const TFilter_spec filters[] = {{u"Scrivo Files", u"*.scrivo"}, {u"All Files", u"*.*"}, {}};
    // The question becomes the dialog shown last, so the file dialog is remembered here to be
    // asked later whether it is still running.
    Dialog* fileDialog = nullptr;
    int before = shownCount;
    script->then([&] { return shownCount > before; });
    script->then([&] {
        fileDialog = shown;
        // Taken again at each stage, so that the next wait is for the next question and not for a
        // dialog already seen.
        before = shownCount;
        const std::uint32_t keys[] = {'o', 't', 'h', 'e', 'r', kKeyReturn};
        for (std::uint32_t k : keys)
            input->tap(k);
        return true;
    });
    script->then([&] { return shownCount > before; });
    script->then([&] {
        // The question names the full path with the extension added, so the check is made on the
        // name that will be written, not on the one typed.
        EXPECT_EQ(shown->itemText(kMessageBoxText),
                  folder.path("other.scrivo") + u" already exists.\nDo you want to replace it?");
        before = shownCount;
        input->tap(kKeyEscape);
        return true;
    });
    // Lets the answer take effect before the next step asks whether the file dialog survived it.
    script->then([&] {
        display->sync();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(fileDialog->modalRunning()) << "No keeps the file dialog";
        // The name is still in its field, so Return alone brings the question up a second time.
        input->tap(kKeyReturn);
        return true;
    });
    script->then([&] { return shownCount > before; });
    script->then([&] {
        input->tap(kKeyReturn);  // Yes, the default
        return true;
    });
    // The name is typed in small letters, and file names here distinguish case, so the folder's
    // Other.scrivo would not raise the question. This file does.
    std::ofstream(fs::path(toUtf8(folder.path("other.scrivo")))) << "x";
    std::filesystem::path path;
    ASSERT_TRUE(showSaveFileDialog(filters, u"Untitled.scrivo", path));
    EXPECT_EQ(path, folder.path("other.scrivo"));
    // The right path could also come from a dialog that never asked; the finished script rules
    // that out.
    EXPECT_TRUE(script->finished()) << "the question was asked and answered";
    setDialogPresenter(nullptr);
}

TEST_F(DialogWindowTest, CommandBarChevronKeyboardCuesAndF10)
{
    Frame_window frameListener;
    WindowOptions options;
    options.title = "score";
    options.frame = {40, 40, 420, 220};
    auto frame = display->createWindow(options, &frameListener);
    ASSERT_TRUE(frame);
    CCommandBarXPCtrl bar;
    frameListener.bar = &bar;
    ASSERT_TRUE(bar.create(*display, *frame, 420));
    bar.setMenu(menuBar());
    std::vector<std::int32_t> commands;
    bar.onCommand = [&](std::int32_t c) { commands.push_back(c); };
    ASSERT_TRUE(display->runUntil([&] { return bar.window()->visible(); }, 3000));
    test_support::settle(*display);
    const Menu_palette palette = menuPalette();

    Menu_tracker* tracker = nullptr;
    int trackings = 0;
    Menu_tracker_test_access::setShownHook([&](Menu_tracker& t) {
        tracker = &t;
        ++trackings;
    });

    // F10 opens the first title from the keyboard: cues on, first item lit.
    script->then([&] {
        frame->focus();
        display->sync();
        return true;
    });
    // Alt alone toggles the titles' underlines.
    const auto titleInk = [&] {
        // Counts the pixels of exactly the text colour in File's button. The letters stay the
        // same, so a higher count means the underline was added.
        auto pixels = bar.window()->readPixels();
        const Rect r = CCommandBarXPCtrl_test_access::buttonRect(bar, 0);
        int ink = 0;
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x)
                ink += test_support::pixelAt(*pixels, x, y) == palette.buttonText;
        return ink;
    };
    // Lives outside the steps because a later step compares with the value stored by an earlier
    // one.
    int plainInk = 0;
    script->then([&] {
        plainInk = titleInk();
        input->tap(kKeyAltL);
        return true;
    });
    // Waits for both the flag and the drawing, since the bar repaints some time after the flag has
    // changed.
    script->then([&] { return bar.keyboardCues() && titleInk() > plainInk; });
    script->then([&] {
        input->tap(kKeyAltL);
        return true;
    });
    script->then([&] { return !bar.keyboardCues() && titleInk() == plainInk; });
    script->then([&] {
        input->tap(CCommandBarXPCtrl::kKeyF10);
        return true;
    });
    script->then([&] { return trackings == 1; });
    script->then([&] {
        EXPECT_EQ(bar.openButton(), 0);
        EXPECT_TRUE(bar.keyboardCues());
        EXPECT_TRUE(tracker->keyboardCues);
        EXPECT_EQ(tracker->openMenus().front()->hot(), 0);
        EXPECT_TRUE(matchesPicture(*tracker->openMenus().front()->window(), "flat_menu_cues.png", kCuesTolerance));
        // Its twin: the same menu without the cues.
        tracker->keyboardCues = false;
        // The flag is read while painting, so the open menu has to be drawn again before its
        // counterpart can be compared.
        tracker->openMenus().front()->window()->invalidateAll();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(differsFromPicture(*tracker->openMenus().front()->window(), "flat_menu_cues.png", kCuesTolerance))
            << "guards the mnemonic underlines: the menu without them must not match";
        tracker->keyboardCues = true;
        input->tap(kKeyEscape);
        return true;
    });
    script->then([&] { return bar.openButton() < 0; });
    // A click opens without cues.
    script->then([&] {
        EXPECT_FALSE(bar.keyboardCues()) << "the cues go with the menu";
        const Rect r = CCommandBarXPCtrl_test_access::buttonRect(bar, 1);
        clickAt(*bar.window(), r.x + r.width / 2, r.y + r.height / 2);
        return true;
    });
    script->then([&] { return trackings == 2; });
    script->then([&] {
        EXPECT_FALSE(tracker->keyboardCues);
        // Nothing is lit after a click, hence -1, whereas opening from the keyboard lights item 0.
        EXPECT_EQ(tracker->openMenus().front()->hot(), -1);
        input->tap(kKeyEscape);
        return true;
    });
    script->then([&] { return bar.openButton() < 0; });
    // A narrow bar: what does not fit is in the chevron's menu. Its twin is
    // the wide bar cut to that width, where View is cut off.
    std::unique_ptr<platform::gfx::RasterSurface> wideBar;
    // Room for File, the chevron and 7 pixels more, which is too little for View.
    const int narrow = CCommandBarXPCtrl_test_access::buttonRect(bar, 0).right() + CCommandBarXPCtrl::kChevronWidth + 7;
    script->then([&] {
        // The wide bar is read before the width changes, since afterwards its View title is gone
        // from the window.
        wideBar = bar.window()->readPixels();
        bar.setWidth(narrow);
        display->sync();
        return true;
    });
    script->then([&] {
        EXPECT_TRUE(bar.chevronShown());
        EXPECT_EQ(bar.shownButtons(), 1u) << "File fits, View does not";
        const Rect c = bar.chevronRect();
        // The chevron sits flush with the bar's right edge, not directly after the last title.
        EXPECT_EQ(c.right(), narrow);
        EXPECT_TRUE(matchesPicture(*bar.window(), "command_bar_chevron.png", kChevronTolerance));
        EXPECT_TRUE(wideBar);
        if (wideBar) {
            // Cut to the narrow width so that both pictures have the same size and the comparison
            // turns on the pixels, not the dimensions.
            const auto cut = test_support::croppedPicture(*wideBar, 0, 0, narrow, wideBar->height());
            EXPECT_TRUE(
                test_support::differsFromGolden(*cut, testDataFolder() / "command_bar_chevron.png", kChevronTolerance))
                << "guards the chevron in place of the buttons that do not fit: the wide bar cut to the width "
                   "must not match";
        }
        clickAt(*bar.window(), c.x + c.width / 2, c.y + c.height / 2);
        return true;
    });
    script->then([&] { return trackings == 3; });
    script->then([&] {
        CFlatMenuWindow& menu = *tracker->openMenus().front();
        EXPECT_EQ(menu.buttonWidth(), 0) << "a chevron's menu keeps its top edge closed";
        const auto& items = menu.menu().items();
        EXPECT_EQ(items.size(), 1u);
        if (!items.empty()) {
            // Equal pointers: the chevron's menu shares View's submenu instead of holding a copy,
            // so its marks and grayed entries stay in step.
            EXPECT_EQ(items[0].submenu, bar.menu()->items()[1].submenu) << "View, with its menu";
            EXPECT_FALSE(items[0].grayed);
        }
        input->tap(kKeyEscape);
        return true;
    });
    // Waits for the bar to have no open title as well as for the script, because the last Esc is
    // still on its way when the final step ends.
    ASSERT_TRUE(display->runUntil([&] { return script->finished() && bar.openButton() < 0; }, 10000));
    EXPECT_TRUE(commands.empty()) << "Esc chooses nothing";
    Menu_tracker_test_access::setShownHook(nullptr);
}
