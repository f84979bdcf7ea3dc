// The score window's frame: its window with the command bar, the score view
// and the toolbar, their layout, full screen, placement and the close.
#include "ui-win32/frame/window_frame.h"

#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/application/app_public.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/commands/window_commands.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_keys.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui-win32/window/qelscorewindow_theme.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace win = platform::window;

namespace {

constexpr win::Rect kDefaultFrame{40, 40, 900, 640};
constexpr std::int32_t kShowNormal = 1;

// Switches of the editing state that mirror a preference of the same meaning.
struct Mirrored_switch {
    bool (UI_modes::*get)() const;
    void (UI_modes::*set)(bool);
    bool QelAppPrefs::*preference;
};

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

struct QelWindowFrame::Frame final : public win::WindowListener {
    Frame(QelScoreWindow& owner, QelWindowFrame& part) : m_owner(owner), m_part(part) {}
    // The display outlives the window (both belong to the window thread).
    ~Frame() override { stopIdle(); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void onResize(win::Window&, win::Size) override { m_part.UpdateLayout(); }
    // The close box sends WM_CLOSE, whose handler decides.
    void onCloseRequest(win::Window& window) override
    {
        std::intptr_t result = 0;
        m_owner.ProcessWindowMessage(window.id(), kMsgFrameClose, 0, 0, result);
    }
    void onMessage(win::Window& window, const win::Message& message) override
    {
        if (message.number == kMsgTakeScreenshot) {
            m_part.takeScreenshot();
            return;
        }
        std::intptr_t result = 0;
        m_owner.ProcessWindowMessage(window.id(), message.number, message.first, message.second, result);
    }
    void onFileDrop(win::Window&, const win::FileDrop& drop) override
    {
        // The dropped names' bytes, UTF-8 or not.
        const std::vector<std::filesystem::path> paths(drop.paths.begin(), drop.paths.end());
        m_owner.documents().onDropFiles(paths, drop.passed_over);
    }
    void onFocus(win::Window& window, bool focused) override
    {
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
        window.killTimer(timerId);
        m_part.takeScreenshot();
    }
    // The key map's accelerators; then Alt and a character open the menu
    // bar's menu.
    void onKey(win::Window&, const win::KeyEvent& platformEvent) override
    {
        const Window_key_event event = windowKeyEvent(platformEvent);
        if (m_owner.commands().takeAccelerator(event))
            return;
        if (m_bar && event.down && (event.modifiers & win::kAlt) != 0 && event.character > 0 &&
            event.character < 0x10000)
            m_bar->altKey(static_cast<char16_t>(event.character));
    }

    void stopIdle()
    {
        if (m_idle != 0 && m_display != nullptr)
            m_display->removeIdleHandler(m_idle);
        m_idle = 0;
    }

    void destroyWindows()
    {
        stopIdle();
        m_owner.setToolbarView(nullptr);
        m_owner.input().setHandwritingView(nullptr);
        m_handwriting.reset();
        m_toolbar.reset();
        m_view.reset();
        m_bar.reset();
        m_window.reset();
        m_part.m_frame_destroyed = true;
    }

    QelScoreWindow& m_owner;
    QelWindowFrame& m_part;
    win::Display* m_display = nullptr;
    std::uint32_t m_idle = 0;
    std::unique_ptr<win::Window> m_window;
    std::unique_ptr<CCommandBarXPCtrl> m_bar;
    std::unique_ptr<QelScoreView> m_view;
    std::unique_ptr<QelDockedInterfaceView> m_toolbar;
    std::unique_ptr<QelDockedInterfaceView> m_handwriting;
    QelCommandBarColours m_colours;
};

bool QelWindowFrame::onCreate(win::Display& display)
{
    m_frame = std::make_unique<Frame>(m_window, *this);
    m_frame->m_display = &display;
    win::WindowOptions options;
    options.title = toUtf8(productTitle());
    options.frame = kDefaultFrame;
    options.visible = false;
    m_frame->m_window = display.createWindow(options, m_frame.get());
    if (!m_frame->m_window)
        return false;
    m_window.commands().setUpMainMenu();
    createCommandBar();
    if (!createViews())
        return false;
    createToolbar();
    copySettingsFromPreferences();
    m_window.popups().makeOwnSourcesIfNone();
    m_window.setUpInterfaces();
    m_frame->m_idle = display.addIdleHandler([this] { return m_window.OnIdle(); });
    UpdateLayout();
    return true;
}

bool QelWindowFrame::createCommandBar()
{
    win::Window& frame = *m_frame->m_window;
    auto bar = std::make_unique<CCommandBarXPCtrl>();
    const int depth = 24;
    const ustring theme = lockedAppPreferences()->m_theme;
    const bool themed = readCommandBarColours(m_frame->m_colours, theme, depth);
    (void)themed;  // the bar takes its palette from the system colours
    if (!bar->create(*m_frame->m_display, frame, frame.size().width, nullptr, depth))
        return false;
    bar->setMenu(m_window.commands().menus().bar);
    bar->onCommand = [this](std::int32_t command) { m_window.onCommand(command); };
    bar->onMenuClosed = [this] { m_window.panels().returnFocusToScore(); };
    bar->onInitMenuPopup = [this](Flat_menu& menu) { m_window.runInitMenuPopup(menu); };
    m_frame->m_bar = std::move(bar);
    return true;
}

bool QelWindowFrame::createViews()
{
    auto view = std::make_unique<QelScoreView>(m_window);
    if (!view->create(*m_frame->m_display, *m_frame->m_window, win::Rect{0, 0, 100, 100}))
        return false;
    m_frame->m_view = std::move(view);
    // The handwriting panel: a hidden child until the state shows it.
    m_frame->m_handwriting = makeHandwritingView(m_window, *m_frame->m_window);
    m_window.input().setHandwritingView(m_frame->m_handwriting.get());
    m_window.input().startRecognizer();
    m_frame->m_window->acceptFileDrops(true);
    armScreenshot();
    return true;
}

void QelWindowFrame::createToolbar()
{
    if (m_frame->m_toolbar)
        return;
    m_frame->m_toolbar = makeToolbarView(m_window, *m_frame->m_window);
    m_window.setToolbarView(m_frame->m_toolbar.get());
    if (m_window.toolbarView() != nullptr)
        m_window.toolbarView()->setVisible(true);
}

void QelWindowFrame::UpdateLayout()
{
    if (!m_frame || !m_frame->m_window)
        return;
    const win::Size size = m_frame->m_window->size();
    int top = 0;
    if (CCommandBarXPCtrl* bar = commandBar(); bar != nullptr && bar->window() != nullptr) {
        bar->window()->moveTo(0, 0);
        // Titles that no longer fit go to the chevron.
        bar->setWidth(size.width);
        top = CCommandBarXPCtrl::kBarHeight;
    }
    if (win::Window* toolbar = toolbarWindow()) {
        toolbar->moveTo(0, top);
        toolbar->resize(size.width, m_window.toolbarView()->hostHeight());
        top += m_window.toolbarView()->hostHeight();
    }
    int bottom = size.height;
    if (QelDockedInterfaceView* handwriting = m_window.input().handwritingView();
        handwriting != nullptr && handwriting->isVisible()) {
        if (win::Window* strip = handwriting->hostWindow()) {
            const int height = handwriting->hostHeight();
            bottom = std::max(top + 1, size.height - height);
            strip->moveTo(0, bottom);
            strip->resize(size.width, std::max(1, size.height - bottom));
        }
    }
    if (win::Window* client = scoreClient()) {
        client->moveTo(0, top);
        client->resize(size.width, std::max(1, bottom - top));
    }
}

win::Window* QelWindowFrame::frameWindow() const
{
    return m_frame ? m_frame->m_window.get() : nullptr;
}

bool QelWindowFrame::paintLaidOutFrame(win::Size serverSize)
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
        top += m_window.toolbarView()->hostHeight();
    }
    win::Window* client = scoreClient();
    if (client != nullptr &&
        (client->size().width != size.width || client->size().height != std::max(1, size.height - top)))
        return false;
    m_frame->m_window->update();
    if (bar != nullptr)
        bar->update();
    if (toolbar != nullptr)
        toolbar->update();
    if (client != nullptr)
        client->update();
    return true;
}

win::Window* QelWindowFrame::scoreClient() const
{
    return m_frame && m_frame->m_view ? m_frame->m_view->hostWindow() : nullptr;
}

win::Window* QelWindowFrame::toolbarWindow() const
{
    return m_window.toolbarView() != nullptr && m_window.toolbarView()->isVisible()
               ? m_window.toolbarView()->hostWindow()
               : nullptr;
}

QelScoreView* QelWindowFrame::view() const
{
    return m_frame ? m_frame->m_view.get() : m_frameless_view;
}

CCommandBarXPCtrl* QelWindowFrame::commandBar() const
{
    return m_frame ? m_frame->m_bar.get() : nullptr;
}

void QelWindowFrame::showFrame()
{
    if (m_frame && m_frame->m_window) {
        m_frame->m_window->show();
        setDialogActiveWindow(m_frame->m_window.get());
    }
}

void QelWindowFrame::destroyFrame()
{
    if (!m_frame || !m_frame->m_window)
        return;
    win::Display* display = m_frame->m_display;
    // The Preferences dialog this frame owns goes first.
    closePreferencesDialogOf(m_frame->m_window.get());
    m_frame->destroyWindows();
    display->quit(0);
}

void QelWindowFrame::serveMessages(std::uint32_t milliseconds)
{
    if (!m_frame || !m_frame->m_window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        if (!m_frame->m_display->dispatch(static_cast<std::uint32_t>(left > 0 ? left : 1)))
            break;
    }
}

void QelWindowFrame::savePlacement(win::Window& window, ustring_view name) const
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

void QelWindowFrame::restorePlacement()
{
    win::Window* frame = frameWindow();
    QelAppPublic* app = QelAppCtl::instance();
    if (frame == nullptr || app == nullptr)
        return;
    QelWindowPlacement placement;
    app->initialWindowPlacement(kScoreWindowPlacement, placement);
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width <= 0 || height <= 0)
        return;
    frame->moveTo(placement.left, placement.top);
    frame->resize(width, height);
}

void QelWindowFrame::toggleFullScreen()
{
    if (win::Window* frame = frameWindow())
        frame->setFullScreen(!m_full_screen);
    m_full_screen = !m_full_screen;
}

QelWindowFrame::QelWindowFrame(QelScoreWindow& window) : m_window(window) {}

// Here, where Frame is complete.
QelWindowFrame::~QelWindowFrame() = default;

win::Display* QelWindowFrame::display() const
{
    return m_frame ? m_frame->m_display : nullptr;
}

void QelWindowFrame::copySettingsFromPreferences()
{
    const Locked_preferences locked = lockedAppPreferences();
    const QelAppPrefs& prefs = *locked;
    for (const Mirrored_switch& mirrored : kMirroredSwitches)
        (m_window.uiState().modes().*mirrored.set)(prefs.*mirrored.preference);
    m_window.uiState().modes().setCountInMeasures(prefs.m_count_in_measures);
    m_window.documents().setMergeToArrangio(prefs.m_merge_to_arrangio);
}

void QelWindowFrame::copySettingsToPreferences() const
{
    const Locked_preferences locked = lockedAppPreferences();
    QelAppPrefs& prefs = *locked;
    for (const Mirrored_switch& mirrored : kMirroredSwitches)
        prefs.*mirrored.preference = (m_window.uiState().modes().*mirrored.get)();
    prefs.m_count_in_measures = m_window.uiState().modes().countInMeasures();
    prefs.m_merge_to_arrangio = m_window.documents().mergeToArrangio();
}

void QelWindowFrame::openProgressBox()
{
    win::Window* frame = frameWindow();
    if (frame == nullptr || m_progress_box)
        return;
    auto box = std::make_unique<QelModelessBox>();
    box->m_button2.clear();
    box->m_button3.clear();
    if (box->showModeless(*m_frame->m_display, frame, productTitle()))
        m_progress_box = std::move(box);
}

void QelWindowFrame::closeProgressBox()
{
    if (!m_progress_box)
        return;
    std::unique_ptr<QelModelessBox> box = std::move(m_progress_box);
    box->destroyWindow();
}

void QelWindowFrame::showProgressText(const ustring& text)
{
    if (m_on_progress_text)
        m_on_progress_text(text);
    if (m_progress_box)
        m_progress_box->setText(text);
}

void QelWindowFrame::applyCaption(const ustring& caption)
{
    if (win::Window* frame = frameWindow())
        frame->setTitle(toUtf8(caption));
    if (m_on_caption)
        m_on_caption(caption);
}

void QelWindowFrame::bringToFront()
{
    if (frameWindow() != nullptr) {
        frameWindow()->raise();
        frameWindow()->focus();
    }
    if (m_on_bring_to_front)
        m_on_bring_to_front();
}
