// The score window's private messages from the application object and its
// own close: WM_CLOSE, the hand-over of a path (WM_USER+6, +7) and the
// close of the document (WM_USER+16). Window thread only.
#include "ui-win32/qelscorewindow.h"

#include "platform/window/uri_list.h"
#include "platform/window/window.h"
#include "playback/dispatcher/ply_app_signals.h"
#include "text/text_convert.h"
#include "ui-win32/qelappctl.h"
#include "ui-win32/qelscoredoc.h"
#include "ui-win32/qelscorewindow_prompts.h"
#include "util/util_localization.h"

#include <algorithm>

namespace win = platform::window;

namespace {

// Key for both saving and restoring; the two must use the same name or the window never finds its
// saved place.
constexpr char16_t kPlacementName[] = u"ScoreWindow";
constexpr std::int32_t kShowNormal = 1;
constexpr char kMessagesSource[] = "qelscorewindow";
// A refused path is named up to this many units.
constexpr std::size_t kMaxShownPath = 260;

}  // namespace

// Keeps one path and flag until kMsgOpenHandedOver is handled. There is a single slot, so a second
// hand-over before that message replaces the first.
void QelScoreWindow::takeHandOver(const ustring& path, bool takePending)
{
    m_pending_open_path = path;
    m_pending_open_flag = takePending;
}

// Returns true when the message was dealt with here and false for numbers it does not know.
bool QelScoreWindow::onWindowMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t /*lParam*/)
{
    QelAppPublic* app = QelAppCtl::instance();
    switch (message) {
    case kMsgFrameClose: {
        // During setup the close is only noted in m_close_deferred; nothing is torn down under the
        // code still running.
        if (m_in_setup) {
            m_close_deferred = true;
            return true;
        }
        // With a document open, the close is posted as kMsgCloseDocument, so closeDocument runs
        // from a later message and not inside this one. Without a document the frame is torn down
        // directly below.
        if (hasDocument()) {
            // The close path decides whether the window goes.
            if (win::Window* frame = frameWindow())
                frame->display().messagePort()->post(frame->id(),
                                                     win::Message{kMsgCloseDocument, kCloseWindow, 0});
            return true;
        }
        // The placement is read from the live frame, so this has to come before destroyFrame.
        if (win::Window* frame = frameWindow())
            savePlacement(*frame, kPlacementName);
        copySettingsToPreferences();
        if (app != nullptr && m_app_window != nullptr)
            app->unregisterWindow(m_app_window);
        destroyFrame();
        return true;
    }
    case kMsgOpenHandedOver: {
        if (hasDocument())
            resetForReopen();
        // Both members are copied and cleared before openDocument, so a new hand-over stored while
        // the document opens is not wiped afterwards.
        const ustring path = m_pending_open_path;
        const bool pending = m_pending_open_flag;
        m_pending_open_path.clear();
        m_pending_open_flag = false;
        openDocument(path, pending, wParam != 0);
        return true;
    }
    case kMsgCloseDocument:
        closeDocument(static_cast<int>(wParam));
        return true;
    default:
        // The play position, playback state and MIDI input messages are
        // served once the window acts on them.
        return false;
    }
}

// Readable files go to the application one by one; refused ones are collected and reported in a
// single warning at the end. Empty paths are skipped without a report, and passedOver counts
// entries the caller had already left out.
void QelScoreWindow::onDropFiles(const std::vector<ustring>& paths, std::size_t passedOver)
{
    QelAppPublic* app = QelAppCtl::instance();
    // The drop comes from any client of the display: only what names a
    // readable regular file here is opened.
    std::vector<ustring> refused;
    for (const ustring& path : paths) {
        if (path.empty())
            continue;
        if (!win::isReadableRegularFile(toUtf8(path)))
            refused.push_back(path);
        else if (app != nullptr)
            app->openFile(path, nullptr, false);
    }
    if (refused.empty() && passedOver == 0)
        return;
    ustring text;
    // With seven refused paths, five are named and the general sentence is added once for the
    // rest.
    constexpr std::size_t kNamesShown = 5;
    for (std::size_t i = 0; i < refused.size() && i < kNamesShown; ++i) {
        text += fillPlaceholder(translate(u"\"%1%\" is not a file that can be opened.", kMessagesSource),
                                refused[i].substr(0, kMaxShownPath));
        text += u"\r\n";
    }
    if (passedOver > 0 || refused.size() > kNamesShown) {
        text += translate(u"Only files on this computer can be dropped on a score.", kMessagesSource);
        text += u"\r\n";
    }
    windowPrompts().showWarning(text, productTitle());
}

// Stores edges, not a size: a window at x 100 that is 800 wide is saved as left 100, right 900.
// restorePlacement subtracts them again.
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
    app->initialWindowPlacement(kPlacementName, placement);
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    // A placement without area, such as left 100 and right 100, leaves the frame where it is.
    if (width <= 0 || height <= 0)
        return;
    frame->moveTo(placement.left, placement.top);
    frame->resize(width, height);
}

// Shows the frame at most once: m_visible makes later calls do nothing, and a destroyed frame is
// not shown again.
void QelScoreWindow::showEmptyFrame()
{
    if (!m_visible && !m_frame_destroyed) {
        showFrame();
        m_visible = true;
    }
}
