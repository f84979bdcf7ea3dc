// The frame window of a score window: its creation, the command bar with the
// menu bar, the score view, the layout of both, its idle work, its placement,
// full screen and the close of the frame; the window record's constructor and
// destructor, which hold the frame.
#include "ui-win32/qelscorewindow.h"

#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "ui-win32/dialogs/qelprefsdlg.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_interfaces.h"
#include "ui-win32/qelscorewindow_keys.h"
#include "ui-win32/qelscorewindow_menus.h"
#include "ui-win32/qelscorewindow_message_ids.h"
#include "ui-win32/qelscorewindow_theme.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"
#include "util/window_localization.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace win = platform::window;

namespace {

// The code keeps one native frame alive around a score window and routes whatever reaches it.
// Window events arrive at the nested listener, which turns most of them into numbered messages for
// ProcessWindowMessage, the same entry that menu picks use. Creation runs in a fixed order:
// window, menus, command bar, views, toolbar, settings, idle handler, layout. The listener object
// survives the destruction of its windows, so methods test both m_frame and m_frame->m_window. Raw
// pointers to the toolbar and handwriting views are kept outside the frame and are cleared before
// the views go.
constexpr win::Rect kDefaultFrame{40, 40, 900, 640};
constexpr std::int32_t kShowNormal = 1;

// Switches of the editing state that mirror a preference of the same meaning.
struct Mirrored_switch {
    // Pointers to members, so one loop can copy a switch in either direction without naming it.
    bool (UI_modes::*get)() const;
    void (UI_modes::*set)(bool);
    bool QelAppPrefs::*preference;
};

// Both copy methods walk this table, so a new row is enough to have a switch loaded and stored. A
// row takes its getter, its setter and its preference in that order.
constexpr Mirrored_switch kMirroredSwitches[] = {
    {&UI_modes::showDockedPalette, &UI_modes::setShowDockedPalette, &QelAppPrefs::m_show_docked_palette},
    {&UI_modes::showDockedChordLibrary, &UI_modes::setShowDockedChordLibrary,
     &QelAppPrefs::m_show_docked_chord_library},
    {&UI_modes::showDockedFretboard, &UI_modes::setShowDockedFretboard, &QelAppPrefs::m_show_docked_fretboard},
    {&UI_modes::showDockedDrumpad, &UI_modes::setShowDockedDrumpad, &QelAppPrefs::m_show_docked_drumpad},
    {&UI_modes::showDockedPiano, &UI_modes::setShowDockedPiano, &QelAppPrefs::m_show_docked_piano},
    {&UI_modes::showHandwritingPanel, &UI_modes::setShowHandwritingPanel, &QelAppPrefs::m_show_handwriting_area},
    {&UI_modes::metronomeInRecord, &UI_modes::setMetronomeInRecord, &QelAppPrefs::m_metronome_in_record},
    {&UI_modes::metronomeInPlayback, &UI_modes::setMetronomeInPlayback, &QelAppPrefs::m_metronome_in_playback},
    {&UI_modes::preroll, &UI_modes::setPreroll, &QelAppPrefs::m_preroll_in_record},
    {&UI_modes::prerollClick, &UI_modes::setPrerollClick, &QelAppPrefs::m_preroll_click},
};

}  // namespace

// Listens to the native window and owns it together with its child views. It holds a reference to
// its score window, so it must not outlive it.
struct QelScoreWindow::Frame final : public win::WindowListener {
    explicit Frame(QelScoreWindow& owner) : m_owner(owner) {}
    // The display outlives the window (both belong to the window thread).
    ~Frame() override { stopIdle(); }
    // The native window and the idle handler are tied to this one object, so it cannot be copied.
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // This can run while createWindow is still working, before m_window is set; UpdateLayout
    // returns early in that case.
    void onResize(win::Window&, win::Size) override { m_owner.UpdateLayout(); }
    // The close box sends WM_CLOSE, whose handler decides.
    void onCloseRequest(win::Window& window) override
    {
        std::intptr_t result = 0;
        m_owner.ProcessWindowMessage(window.id(), kMsgFrameClose, 0, 0, result);
    }
    void onMessage(win::Window& window, const win::Message& message) override
    {
        // The screenshot request is handled here and does not reach ProcessWindowMessage.
        if (message.number == kMsgTakeScreenshot) {
            m_owner.takeScreenshot();
            return;
        }
        std::intptr_t result = 0;
        m_owner.ProcessWindowMessage(window.id(), message.number, message.first, message.second, result);
    }
    void onFileDrop(win::Window&, const win::FileDrop& drop) override
    {
        // The dropped names' bytes, UTF-8 or not.
        const std::vector<std::filesystem::path> paths(drop.paths.begin(), drop.paths.end());
        // The count of passed-over items goes along with the paths, so the handler knows about
        // drops that are not in the list.
        m_owner.documents().onDropFiles(paths, drop.passed_over);
    }
    void onFocus(win::Window& window, bool focused) override
    {
        // Only gaining the focus is passed on, as kMsgActivate with 1; losing it sends nothing.
        if (!focused)
            return;
        std::intptr_t result = 0;
        m_owner.ProcessWindowMessage(window.id(), kMsgActivate, 1, 0, result);
    }
    void onTimer(win::Window& window, std::uint32_t timerId) override
    {
        if (timerId != kScreenshotTimer) {
            std::intptr_t result = 0;
            m_owner.ProcessWindowMessage(window.id(), kMsgTimer, timerId, 0, result);
            return;
        }
        // The timer is killed before the picture is taken, so the screenshot is taken once per
        // arming.
        window.killTimer(timerId);
        m_owner.takeScreenshot();
    }
    // The key map's accelerators; then Alt and a character open the menu
    // bar's menu.
    void onKey(win::Window&, const win::KeyEvent& platformEvent) override
    {
        const Window_key_event event = windowKeyEvent(platformEvent);
        // An accelerator wins over a menu title that uses the same Alt key.
        if (m_owner.commands().takeAccelerator(event))
            return;
        // altKey takes one UTF-16 unit, so a character such as U+1D11E, which is above 0xFFFF, is
        // dropped here instead of being cut to a wrong letter.
        if (m_bar && event.down && (event.modifiers & win::kAlt) != 0 && event.character > 0 &&
            event.character < 0x10000)
            m_bar->altKey(static_cast<char16_t>(event.character));
    }

    // Can be called repeatedly: the id is set to 0 after removal, so destroyWindows and then the
    // destructor remove the handler once. An id of 0 means that none is registered.
    void stopIdle()
    {
        if (m_idle != 0 && m_display != nullptr)
            m_display->removeIdleHandler(m_idle);
        m_idle = 0;
    }

    // Takes the windows down while the Frame object itself stays. Idle work stops first, the
    // borrowed view pointers are cleared next, and the children go before the window that hosts
    // them. m_display is left set.
    void destroyWindows()
    {
        stopIdle();
        m_owner.m_toolbar_view = nullptr;
        m_owner.m_input->setHandwritingView(nullptr);
        m_handwriting.reset();
        m_toolbar.reset();
        m_view.reset();
        m_bar.reset();
        m_window.reset();
        m_owner.m_frame_destroyed = true;
    }

    QelScoreWindow& m_owner;
    win::Display* m_display = nullptr;
    std::uint32_t m_idle = 0;
    // Declared before the views, so that when the Frame is destroyed without destroyWindows,
    // reverse member order still destroys the children first.
    std::unique_ptr<win::Window> m_window;
    std::unique_ptr<CCommandBarXPCtrl> m_bar;
    std::unique_ptr<QelScoreView> m_view;
    std::unique_ptr<QelDockedInterfaceView> m_toolbar;
    std::unique_ptr<QelDockedInterfaceView> m_handwriting;
    QelCommandBarColours m_colours;
};

// Made and destroyed here, where Frame is complete.
QelScoreWindow::QelScoreWindow()
    : m_ui_state(new UI_state), m_playback(std::make_unique<QelWindowPlayback>(*this)),
      m_panels(std::make_unique<QelWindowPanels>(*this)), m_dialogs(std::make_unique<QelWindowDialogs>(*this)),
      m_popups(std::make_unique<QelWindowPopups>(*this)), m_input(std::make_unique<QelWindowInput>(*this)),
      m_commands(std::make_unique<QelWindowCommands>(*this)), m_documents(std::make_unique<QelWindowDocuments>(*this))
{}

// Helpers that hold on to the document let go of it before releaseDocument and the delete. Members
// held by smart pointers are destroyed after this body, when m_ui_state is already gone, so their
// destructors must not use it.
QelScoreWindow::~QelScoreWindow()
{
    // Its window on the video thread goes with the score window.
    m_playback->closeVideoWindow();
    m_panels->releasePacketEditor();
    m_input->forgetHandwritingDocument();
    m_input->stopRecognizer();
    if (m_doc != nullptr)
        releaseDocument();
    delete m_doc;
    m_doc = nullptr;
    delete m_ui_state;
}

// Builds the frame hidden; showFrame makes it visible later. False means that the window or the
// score view could not be made, and the parts built so far stay in m_frame.
bool QelScoreWindow::onCreate(win::Display& display)
{
    // The listener has to exist before the window, because createWindow takes a pointer to it.
    m_frame = std::make_unique<Frame>(*this);
    m_frame->m_display = &display;
    win::WindowOptions options;
    options.title = toUtf8(productTitle());
    options.frame = kDefaultFrame;
    options.visible = false;
    m_frame->m_window = display.createWindow(options, m_frame.get());
    if (!m_frame->m_window)
        return false;
    // The menus come first because createCommandBar hands menus().bar to the new bar.
    m_commands->setUpMainMenu();
    // The result is not tested: without a bar m_bar stays null, and the layout and key code check
    // for that.
    createCommandBar();
    if (!createViews())
        return false;
    createToolbar();
    copySettingsFromPreferences();
    m_popups->makeOwnSourcesIfNone();
    setUpInterfaces();
    // Registered only after the views and settings exist, so idle work does not meet a half-built
    // window.
    m_frame->m_idle = display.addIdleHandler([this] { return OnIdle(); });
    UpdateLayout();
    return true;
}

bool QelScoreWindow::OnIdle()
{
    // Menu states are gathered as changes come in and written to the bar in one pass here, only
    // when something is dirty.
    if (m_commands->menus().bar && m_commands->menus().states.dirty())
        m_commands->menus().states.applyToAll(*m_commands->menus().bar);
    m_documents->reportEndedPdfJobs();
    return false;
}

void QelScoreWindow::copySettingsFromPreferences()
{
    // One lock covers the whole copy, so the values come from a single state of the preferences.
    const Locked_preferences locked = lockedAppPreferences();
    const QelAppPrefs& prefs = *locked;
    // For the piano row this amounts to modes().setShowDockedPiano(prefs.m_show_docked_piano).
    for (const Mirrored_switch& mirrored : kMirroredSwitches)
        (m_ui_state->modes().*mirrored.set)(prefs.*mirrored.preference);
    m_ui_state->modes().setCountInMeasures(prefs.m_count_in_measures);
    m_documents->setMergeToArrangio(prefs.m_merge_to_arrangio);
}

// The reverse of copySettingsFromPreferences. The count-in and the merge setting are not plain
// switches of the editing modes, so they stand outside the table and must be kept in step in both
// methods by hand.
void QelScoreWindow::copySettingsToPreferences() const
{
    const Locked_preferences locked = lockedAppPreferences();
    QelAppPrefs& prefs = *locked;
    for (const Mirrored_switch& mirrored : kMirroredSwitches)
        prefs.*mirrored.preference = (m_ui_state->modes().*mirrored.get)();
    prefs.m_count_in_measures = m_ui_state->modes().countInMeasures();
    prefs.m_merge_to_arrangio = m_documents->mergeToArrangio();
}

bool QelScoreWindow::createCommandBar()
{
    win::Window& frame = *m_frame->m_window;
    auto bar = std::make_unique<CCommandBarXPCtrl>();
    const int depth = 24;
    // The lock is a temporary that ends with this statement, so the name is copied out and the
    // preferences are not held while the bar is built.
    const ustring theme = lockedAppPreferences()->m_theme;
    const bool themed = readCommandBarColours(m_frame->m_colours, theme, depth);
    (void)themed;  // the bar takes its palette from the system colours
    if (!bar->create(*m_frame->m_display, frame, frame.size().width, nullptr, depth))
        return false;
    bar->setMenu(m_commands->menus().bar);
    // The callbacks capture this score window, which owns the bar through its frame.
    bar->onCommand = [this](std::int32_t command) { onCommand(command); };
    // A closed menu gives the keys back to the score, so typing goes on there.
    bar->onMenuClosed = [this] { returnFocusToScore(); };
    bar->onInitMenuPopup = [this](Flat_menu& menu) { runInitMenuPopup(menu); };
    m_frame->m_bar = std::move(bar);
    return true;
}

bool QelScoreWindow::createViews()
{
    auto view = std::make_unique<QelScoreView>(*this);
    // The rectangle is only a starting size; UpdateLayout, at the end of onCreate, sets the real
    // one.
    if (!view->create(*m_frame->m_display, *m_frame->m_window, win::Rect{0, 0, 100, 100}))
        return false;
    m_frame->m_view = std::move(view);
    // The handwriting panel: a hidden child until the state shows it.
    m_frame->m_handwriting = makeHandwritingView(*this, *m_frame->m_window);
    // The input helper only borrows the view. The frame owns it, and destroyWindows resets this
    // pointer before deleting it.
    m_input->setHandwritingView(m_frame->m_handwriting.get());
    m_input->startRecognizer();
    m_frame->m_window->acceptFileDrops(true);
    armScreenshot();
    return true;
}

// Does nothing when a toolbar exists. makeToolbarView may give null, and then m_toolbar_view stays
// null and the layout leaves no room for a toolbar.
void QelScoreWindow::createToolbar()
{
    if (m_frame->m_toolbar)
        return;
    m_frame->m_toolbar = makeToolbarView(*this, *m_frame->m_window);
    m_toolbar_view = m_frame->m_toolbar.get();
    if (m_toolbar_view != nullptr)
        m_toolbar_view->setVisible(true);
}

void QelScoreWindow::loadTheme()
{
    if (QelScoreView* v = view()) {
        const ustring theme = lockedAppPreferences()->m_theme;
        // Without a document the theme is still applied, with a null model.
        v->applyTheme(m_doc != nullptr ? &m_doc->model() : nullptr, theme);
    }
}

// Stacks bar, toolbar, score and handwriting strip from top to bottom. Take a height of 640, a bar
// of 30, a toolbar of 40 and a strip of 150: top becomes 70, bottom 490, the strip sits at 490 and
// the score gets 420.
void QelScoreWindow::UpdateLayout()
{
    if (!m_frame || !m_frame->m_window)
        return;
    const win::Size size = m_frame->m_window->size();
    int top = 0;
    if (m_frame->m_bar && m_frame->m_bar->window()) {
        m_frame->m_bar->window()->moveTo(0, 0);
        m_frame->m_bar->window()->resize(size.width, CCommandBarXPCtrl::kBarHeight);
        top = CCommandBarXPCtrl::kBarHeight;
    }
    // toolbarWindow gives null for a hidden toolbar, so its height then goes to the score.
    if (win::Window* toolbar = toolbarWindow()) {
        toolbar->moveTo(0, top);
        toolbar->resize(size.width, m_toolbar_view->hostHeight());
        top += m_toolbar_view->hostHeight();
    }
    int bottom = size.height;
    if (QelDockedInterfaceView* handwriting = m_input->handwritingView();
        handwriting != nullptr && handwriting->isVisible()) {
        if (win::Window* strip = handwriting->hostWindow()) {
            const int height = handwriting->hostHeight();
            // Keeps at least one row for the score in a low frame. With top at 70, a height of 200
            // and a strip of 150, bottom is 71 rather than 50, and the strip shrinks to 129.
            bottom = std::max(top + 1, size.height - height);
            strip->moveTo(0, bottom);
            strip->resize(size.width, std::max(1, size.height - bottom));
        }
    }
    if (win::Window* client = scoreClient()) {
        client->moveTo(0, top);
        // The height is kept at 1 or more, as the frame may be lower than its bars.
        client->resize(size.width, std::max(1, bottom - top));
    }
}

// Sends a command down the same path as a posted kMsgCommand. With no frame window the id is 0 and
// the command is still processed.
void QelScoreWindow::onCommand(std::int32_t command)
{
    std::intptr_t result = 0;
    ProcessWindowMessage(frameWindow() != nullptr ? frameWindow()->id() : 0, kMsgCommand, commandParam(command), 0,
                         result);
}

win::Window* QelScoreWindow::frameWindow() const
{
    return m_frame ? m_frame->m_window.get() : nullptr;
}

// Paints the frame and its children at once, but only when their sizes already agree with the
// given size. Every check comes before the first update, so a false result means that nothing was
// painted.
bool QelScoreWindow::paintLaidOutFrame(win::Size serverSize)
{
    if (!m_frame || !m_frame->m_window)
        return false;
    const win::Size size = m_frame->m_window->size();
    if (size.width != serverSize.width || size.height != serverSize.height)
        return false;
    int top = 0;
    win::Window* bar = m_frame->m_bar ? m_frame->m_bar->window() : nullptr;
    if (bar != nullptr) {
        if (bar->size().width != size.width)
            return false;
        top = CCommandBarXPCtrl::kBarHeight;
    }
    win::Window* toolbar = toolbarWindow();
    if (toolbar != nullptr) {
        if (toolbar->size().width != size.width)
            return false;
        top += m_toolbar_view->hostHeight();
    }
    win::Window* client = scoreClient();
    // Repeats the height formula of UpdateLayout, including its minimum of 1; a change there has
    // to be made here too.
    if (client != nullptr &&
        (client->size().width != size.width || client->size().height != std::max(1, size.height - top)))
        return false;
    // The frame is painted before the children that lie on it.
    m_frame->m_window->update();
    if (bar != nullptr)
        bar->update();
    if (toolbar != nullptr)
        toolbar->update();
    if (client != nullptr)
        client->update();
    return true;
}

win::Window* QelScoreWindow::scoreClient() const
{
    return m_frame && m_frame->m_view ? m_frame->m_view->hostWindow() : nullptr;
}

// Adds the same heights that UpdateLayout stacks above the score, so the two must change together.
// It gives 0 when neither bar nor toolbar is there.
int QelScoreWindow::scoreClientTop() const
{
    int top = commandBar() != nullptr && commandBar()->window() != nullptr ? CCommandBarXPCtrl::kBarHeight : 0;
    if (toolbarWindow() != nullptr)
        top += m_toolbar_view->hostHeight();
    return top;
}

win::Window* QelScoreWindow::toolbarWindow() const
{
    return m_toolbar_view != nullptr && m_toolbar_view->isVisible() ? m_toolbar_view->hostWindow() : nullptr;
}

// m_frameless_view serves only a score window that has no Frame at all. Once a Frame exists its
// own view is returned, which may be null.
QelScoreView* QelScoreWindow::view() const
{
    return m_frame ? m_frame->m_view.get() : m_frameless_view;
}

CCommandBarXPCtrl* QelScoreWindow::commandBar() const
{
    return m_frame ? m_frame->m_bar.get() : nullptr;
}

void QelScoreWindow::applyCaption()
{
    if (m_frame && m_frame->m_window)
        m_frame->m_window->setTitle(toUtf8(m_caption));
    // The callback gets the caption even when there is no window to carry it.
    if (m_on_caption)
        m_on_caption(m_caption);
}

void QelScoreWindow::showFrame()
{
    if (m_frame && m_frame->m_window) {
        m_frame->m_window->show();
        setDialogActiveWindow(m_frame->m_window.get());
    }
}

void QelScoreWindow::postClose()
{
    if (m_on_post_close)
        m_on_post_close();
    // The message is queued, not handled here, so the caller returns before the close is carried
    // out. It is the same message that the close box sends.
    if (m_frame && m_frame->m_window)
        m_frame->m_display->messagePort()->post(m_frame->m_window->id(), win::Message{kMsgFrameClose, 0, 0});
}

// A second call returns at the first test, because destroyWindows leaves m_window null while
// m_frame stays.
void QelScoreWindow::destroyFrame()
{
    if (!m_frame || !m_frame->m_window)
        return;
    win::Display* display = m_frame->m_display;
    // The Preferences dialog this frame owns goes first.
    closePreferencesDialogOf(m_frame->m_window.get());
    m_frame->destroyWindows();
    display->quit(0);
}

void QelScoreWindow::openProgressBox()
{
    // At most one progress box exists; a second request leaves the open one as it is.
    if (!m_frame || !m_frame->m_window || m_progress_box)
        return;
    auto box = std::make_unique<QelModelessBox>();
    box->m_button2.clear();
    box->m_button3.clear();
    // The box is kept only if it could be shown, so a set m_progress_box means that it was opened.
    if (box->showModeless(*m_frame->m_display, m_frame->m_window.get(), productTitle()))
        m_progress_box = std::move(box);
}

// Opens a box without buttons and hands it to the caller, who owns it from then on; null means
// that there is no frame or the box could not be shown. An empty stillNeeded sets no poll
// function.
std::unique_ptr<QelModelessBox> QelScoreWindow::openModelessBox(const ustring& text, std::function<bool()> stillNeeded)
{
    if (!m_frame || !m_frame->m_window)
        return nullptr;
    auto box = std::make_unique<QelModelessBox>();
    box->m_message = text;
    box->m_button1.clear();
    box->m_button2.clear();
    box->m_button3.clear();
    // The function is captured by value, so it lives as long as the box that polls it.
    if (stillNeeded)
        box->m_pollFunction = [stillNeeded](QelMessageBox&, std::intptr_t, std::intptr_t) { return stillNeeded(); };
    if (!box->showModeless(*m_frame->m_display, m_frame->m_window.get(), productTitle()))
        return nullptr;
    box->updateNow();
    return box;
}

bool QelScoreWindow::isMainWindow() const
{
    QelAppPublic* app = QelAppCtl::instance();
    return app != nullptr && m_frame && m_frame->m_window &&
           app->mainWindow() == Window_handle(m_frame->m_window->id());
}

void QelScoreWindow::invalidateView()
{
    if (QelScoreView* v = view())
        v->invalidateAll();
}

void QelScoreWindow::invalidateViewRect(float x, float y, float width, float height)
{
    // An empty or negative rectangle is ignored.
    if (width <= 0.0f || height <= 0.0f)
        return;
    if (QelScoreView* v = view())
        v->invalidateScoreRect(TRect{x, y, width, height});
}

void QelScoreWindow::closeProgressBox()
{
    if (!m_progress_box)
        return;
    // The member is emptied before the window is destroyed, so code that runs during the
    // destruction already finds no progress box.
    std::unique_ptr<QelModelessBox> box = std::move(m_progress_box);
    box->destroyWindow();
}

void QelScoreWindow::showProgressText(const ustring& text)
{
    if (m_on_progress_text)
        m_on_progress_text(text);
    if (m_progress_box)
        m_progress_box->setText(text);
}

// Waits for the given time while messages go on being dispatched, so the windows stay responsive.
// With no frame it only sleeps. Handlers run inside this call, so the caller's state may have
// changed when it returns.
void QelScoreWindow::serveMessages(std::uint32_t milliseconds)
{
    if (!m_frame || !m_frame->m_window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        // The count is cut to whole milliseconds: with 0.4 ms left it is 0, and the next line
        // raises that to 1 so that dispatch still gets a real wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (!m_frame->m_display->dispatch(static_cast<std::uint32_t>(left > 0 ? left : 1)))
            break;
    }
}

// Stores edges, not a size: a window at 40, 40 that measures 900 by 640 is saved as 40, 40, 940,
// 680. The name keeps the placements of different windows apart.
void QelScoreWindow::savePlacement(win::Window& window, ustring_view name) const
{
    QelAppPublic* app = QelAppCtl::instance();
    if (app == nullptr)
        return;
    const win::Point at = window.positionOnRoot();
    const win::Size size = window.size();
    QelWindowPlacement placement;
    placement.showCommand = kShowNormal;
    placement.left = at.x;
    placement.top = at.y;
    placement.right = at.x + size.width;
    placement.bottom = at.y + size.height;
    app->saveWindowPlacement(placement, name);
}

void QelScoreWindow::restorePlacement()
{
    win::Window* frame = frameWindow();
    QelAppPublic* app = QelAppCtl::instance();
    if (frame == nullptr || app == nullptr)
        return;
    QelWindowPlacement placement;
    app->initialWindowPlacement(kScoreWindowPlacement, placement);
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    // An empty or inverted rectangle leaves the frame where it was created.
    if (width <= 0 || height <= 0)
        return;
    frame->moveTo(placement.left, placement.top);
    frame->resize(width, height);
}

void QelScoreWindow::showEmptyFrame()
{
    // Shows the frame at most once, and not after its windows have been destroyed.
    if (!m_visible && !m_frame_destroyed) {
        showFrame();
        m_visible = true;
    }
}

void QelScoreWindow::toggleFullScreen()
{
    if (win::Window* frame = frameWindow())
        frame->setFullScreen(!m_full_screen);
    // The flag flips even without a frame window.
    m_full_screen = !m_full_screen;
}

QelMenu* QelScoreWindow::fileMenuEditor()
{
    return m_commands->fileMenuEditor();
}
