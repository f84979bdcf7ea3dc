// The frame window of a score window: its creation, the command bar with the
// menu bar, the score view, the layout of both and the close of the frame.
#include "ui-win32/window/qelscorewindow.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/dialogs/command_bar.h"
#include "ui-win32/dialogs/dialog_thread.h"
#include "ui-win32/dialogs/flat_menu.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/window/qelscoredoc.h"
#include "ui-win32/window/qelscorewindow_theme.h"
#include "ui/app_preferences.h"
#include "util/util_localization.h"
#include "util/window_localization.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace win = platform::window;

namespace {

constexpr char16_t kScoreClientTitle[] = u"score-client";
constexpr win::Rect kDefaultFrame{40, 40, 900, 640};

// Paints the score view's background until the view has painting of its own.
class Score_client_listener final : public win::WindowListener {
public:
    void onPaint(win::Window&, win::PaintContext& paint) override { paint.canvas.clear(kScoreClientBackground); }
};

}  // namespace

// Receives the frame window's events and holds its parts: the window, command bar, menu and
// client. It refers back to the score window that holds it, and decisions about closing are left
// to that owner.
struct QelScoreWindow::Frame final : public win::WindowListener {
    explicit Frame(QelScoreWindow& owner) : m_owner(owner) {}

    // May come while the parts are still being created; UpdateLayout tests each of them for that
    // reason.
    void onResize(win::Window&, win::Size) override { m_owner.UpdateLayout(); }
    // Destroys nothing itself. During setup the wish is only noted in m_close_deferred; with a
    // document the close goes through closeDocument, and without one postClose queues the message
    // that onMessage answers.
    void onCloseRequest(win::Window&) override
    {
        if (m_owner.m_in_setup)
            m_owner.m_close_deferred = true;
        else if (m_owner.hasDocument())
            m_owner.closeDocument(kCloseWindow);
        else
            m_owner.postClose();
    }
    // The document is tested again because the message was queued earlier: if the window has a
    // document by the time it arrives, the windows stay.
    void onMessage(win::Window&, const win::Message& message) override
    {
        if (message.number == kMsgFrameClose && !m_owner.hasDocument())
            destroyWindows();
    }
    // The upper bound keeps the cast to char16_t exact; 0x1F600 would otherwise reach the bar as
    // 0xF600.
    void onKey(win::Window&, const win::KeyEvent& event) override
    {
        if (m_bar && event.down && (event.modifiers & win::kAlt) != 0 && event.character > 0 &&
            event.character < 0x10000)
            m_bar->altKey(static_cast<char16_t>(event.character));
    }

    // The client and the bar go before the frame window they were created in. The Frame object
    // itself stays, so its window pointers read null afterwards, and other methods have to test
    // them as well as m_frame.
    void destroyWindows()
    {
        m_client.reset();
        m_bar.reset();
        m_window.reset();
        m_owner.m_frame_destroyed = true;
    }

    QelScoreWindow& m_owner;
    win::Display* m_display = nullptr;
    std::unique_ptr<win::Window> m_window;
    std::unique_ptr<CCommandBarXPCtrl> m_bar;
    std::shared_ptr<Flat_menu> m_menu;
    std::unique_ptr<win::Window> m_client;
    Score_client_listener m_client_listener;
    QelCommandBarColours m_colours;
};

// The order matters: the bar and the client need the frame window as parent, and the bar takes the
// menu built just before it. A failed frame window or client ends creation with false; a failed
// bar does not, and the client then fills the whole frame. The window stays hidden until
// showFrame.
bool QelScoreWindow::onCreate(win::Display& display)
{
    m_frame = std::make_unique<Frame>(*this);
    m_frame->m_display = &display;
    win::WindowOptions options;
    options.title = toUtf8(productTitle());
    options.frame = kDefaultFrame;
    options.visible = false;
    m_frame->m_window = display.createWindow(options, m_frame.get());
    if (!m_frame->m_window)
        return false;
    setUpMainMenu();
    createCommandBar();
    if (!createViews())
        return false;
    const QelAppPrefs& prefs = appPreferences();
    m_ui_state->m_show_docked_palette = prefs.m_show_docked_palette;
    m_ui_state->m_show_docked_chord_library = prefs.m_show_docked_chord_library;
    m_ui_state->m_show_docked_fretboard = prefs.m_show_docked_fretboard;
    m_ui_state->m_show_docked_drumpad = prefs.m_show_docked_drumpad;
    m_ui_state->m_show_docked_piano = prefs.m_show_docked_piano;
    UpdateLayout();
    return true;
}

// The texts are localized last, when the items and the submenu are in place. The two commands are
// the ones onCommand handles.
void QelScoreWindow::setUpMainMenu()
{
    // The menus that exist so far; the command map brings the rest.
    auto file = std::make_shared<Flat_menu>();
    file->append(u"&Close", kCommandClose);
    file->appendSeparator();
    file->append(u"E&xit", kCommandQuit);
    auto bar = std::make_shared<Flat_menu>();
    bar->appendSubmenu(u"&File", file);
    localizeMenu(*bar, "MainMenu");
    m_frame->m_menu = bar;
}

// The bar is stored only after create succeeds, so a non-null m_bar has been created and has its
// menu and handler. The handler captures this, which holds the bar through m_frame.
bool QelScoreWindow::createCommandBar()
{
    win::Window& frame = *m_frame->m_window;
    auto bar = std::make_unique<CCommandBarXPCtrl>();
    const int depth = 24;
    const bool themed = readCommandBarColours(m_frame->m_colours, appPreferences().m_theme, depth);
    (void)themed;  // the bar takes its palette from the system colours
    if (!bar->create(*m_frame->m_display, frame, frame.size().width, nullptr, depth))
        return false;
    bar->setMenu(m_frame->m_menu);
    bar->onCommand = [this](std::int32_t command) { onCommand(command); };
    m_frame->m_bar = std::move(bar);
    return true;
}

bool QelScoreWindow::createViews()
{
    win::WindowOptions options;
    options.kind = win::WindowKind::child;
    options.parent = m_frame->m_window.get();
    options.title = toUtf8(kScoreClientTitle);
    // A provisional size; onCreate calls UpdateLayout afterwards to fit the client below the bar.
    options.frame = {0, 0, 100, 100};
    m_frame->m_client = m_frame->m_display->createWindow(options, &m_frame->m_client_listener);
    return m_frame->m_client != nullptr;
}

void QelScoreWindow::loadTheme()
{
    // The score view applies the theme once it paints scores; its plain
    // background needs none.
}

// The bar takes the full width at the top and the client the rest, or everything if there is no
// bar. The client height is at least 1: were the bar 30 high in a frame of 20, the difference of
// -10 would become 1.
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
    if (m_frame->m_client) {
        m_frame->m_client->moveTo(0, top);
        m_frame->m_client->resize(size.width, std::max(1, size.height - top));
    }
}

void QelScoreWindow::onCommand(std::int32_t command)
{
    // Commands during setup are dropped, unlike a close request, which is remembered.
    if (m_in_setup)
        return;
    if (command == kCommandClose)
        closeDocument(kCloseKeepLastWindow);
    else if (command == kCommandQuit)
        closeDocument(kCloseWindow);
}

// Null before onCreate and again after destroyWindows, as with the two accessors below. The
// pointer is borrowed; the frame keeps ownership.
win::Window* QelScoreWindow::frameWindow() const
{
    return m_frame ? m_frame->m_window.get() : nullptr;
}

win::Window* QelScoreWindow::scoreClient() const
{
    return m_frame ? m_frame->m_client.get() : nullptr;
}

CCommandBarXPCtrl* QelScoreWindow::commandBar() const
{
    return m_frame ? m_frame->m_bar.get() : nullptr;
}

// The callback gets the caption even when there is no window to carry it.
void QelScoreWindow::applyCaption()
{
    if (m_frame && m_frame->m_window)
        m_frame->m_window->setTitle(toUtf8(m_caption));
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

// The callback runs first and the window is tested after it, so nothing is posted to a window that
// the callback removed. The windows are destroyed only when the posted message reaches
// Frame::onMessage.
void QelScoreWindow::postClose()
{
    if (m_on_post_close)
        m_on_post_close();
    if (m_frame && m_frame->m_window)
        m_frame->m_display->messagePort()->post(m_frame->m_window->id(), win::Message{kMsgFrameClose, 0, 0});
}

void QelScoreWindow::openProgressBox()
{
    if (!m_frame || !m_frame->m_window)
        return;
    auto box = std::make_unique<QelModelessBox>();
    box->m_button2.clear();
    box->m_button3.clear();
    // Kept only if it could be shown; otherwise the new box is dropped and m_progress_box stays as
    // it was.
    if (box->showModeless(*m_frame->m_display, m_frame->m_window.get(), productTitle()))
        m_progress_box = std::move(box);
}

void QelScoreWindow::closeProgressBox()
{
    if (!m_progress_box)
        return;
    // Taken out of the member first, so a nested call during destroyWindow finds no box and
    // returns.
    std::unique_ptr<QelModelessBox> box = std::move(m_progress_box);
    box->destroyWindow();
}

void QelScoreWindow::showProgressText(const ustring& text)
{
    // The message carries a bare pointer into text, which the caller owns, so it is sent and not
    // posted.
    if (m_progress_box)
        m_progress_box->sendMessage(kMessageBoxSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
}

// Waits for the given time while messages are still dispatched; without a window it simply sleeps.
// The wait ends early when dispatch answers false.
void QelScoreWindow::serveMessages(std::uint32_t milliseconds)
{
    if (!m_frame || !m_frame->m_window) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    // A fixed end time keeps a stream of messages from prolonging the wait: of 100 ms, 70 are left
    // after a message at 30.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // The count is cut to whole milliseconds, so a remainder of 0.4 ms gives 0 and is passed
        // as 1.
        if (!m_frame->m_display->dispatch(static_cast<std::uint32_t>(left > 0 ? left : 1)))
            break;
    }
}
