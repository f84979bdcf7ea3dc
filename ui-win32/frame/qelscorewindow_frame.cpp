// The score window's side of its frame: the window record's constructor and
// destructor, its idle work, the preferences it mirrors, the caption, the
// progress and modeless boxes, and the view's invalidation.
#include "ui-win32/window/qelscorewindow.h"

#include "ui-win32/commands/window_commands.h"
#include "ui-win32/documents/window_documents.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/input/window_input.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/window_playback.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window_dialogs/window_dialogs.h"

#include "platform/graphics/gfx_canvas.h"
#include "platform/window/window.h"
#include "text/text_convert.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/commands/qelscorewindow_menus.h"
#include "ui-win32/dialogs/qelmessagebox.h"
#include "ui-win32/dialogs/qelprefsdlg.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/view/qelscoreview.h"
#include "ui-win32/window/qelscorewindow_interfaces.h"
#include "ui-win32/window/qelscorewindow_message_ids.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/util_localization.h"
#include "util/window_localization.h"

#include <utility>

namespace win = platform::window;

// Made and destroyed here, where the parts are complete.
QelScoreWindow::QelScoreWindow()
    : m_ui_state(new UI_state), m_playback(std::make_unique<QelWindowPlayback>(*this)),
      m_panels(std::make_unique<QelWindowPanels>(*this)), m_dialogs(std::make_unique<QelWindowDialogs>(*this)),
      m_popups(std::make_unique<QelWindowPopups>(*this)), m_input(std::make_unique<QelWindowInput>(*this)),
      m_frame(std::make_unique<QelWindowFrame>(*this)), m_commands(std::make_unique<QelWindowCommands>(*this)),
      m_documents(std::make_unique<QelWindowDocuments>(*this))
{}

// The order of the steps matters. The parts made in the constructor are destroyed only after this
// body, when the document and the editing state are already deleted, so whatever still needs
// either must be finished here.
QelScoreWindow::~QelScoreWindow()
{
    // Its window on the video thread goes with the score window.
    m_playback->closeVideoWindow();
    // Panels still open go while the state and document they read stand;
    // each panel and its window hold only each other.
    m_panels->closeToolPanel();
    m_panels->closeOpenPanels();
    m_panels->releasePacketEditor();
    m_input->forgetHandwritingDocument();
    m_input->stopRecognizer();
    // The document is released while m_doc still points to it, then deleted. The pointer is
    // cleared so that later code sees no document instead of a dead one.
    if (m_doc != nullptr)
        releaseDocument();
    delete m_doc;
    m_doc = nullptr;
    // The editing state goes last, after the panels and the document.
    delete m_ui_state;
}

bool QelScoreWindow::onCreate(win::Display& display)
{
    return m_frame->onCreate(display);
}

// Can be null, so the methods below test it before they use the frame.
win::Window* QelScoreWindow::frameWindow() const
{
    return m_frame->frameWindow();
}

win::Window* QelScoreWindow::scoreClient() const
{
    return m_frame->scoreClient();
}

QelScoreView* QelScoreWindow::view() const
{
    return m_frame->view();
}

bool QelScoreWindow::OnIdle()
{
    // Menu states are applied only when something changed them, so several changes between two
    // idle calls cost one pass over the bar.
    if (m_commands->menus().bar && m_commands->menus().states.dirty())
        m_commands->menus().states.applyToAll(*m_commands->menus().bar);
    // Failures of background PDF jobs are shown from here, on the window's thread, and so appear
    // only when the window next goes idle.
    m_documents->reportEndedPdfJobs();
    return false;
}

void QelScoreWindow::loadTheme()
{
    if (QelScoreView* v = view()) {
        // The theme is copied in a statement of its own, so a temporary returned by
        // lockedAppPreferences is gone before the view applies the theme.
        const ustring theme = lockedAppPreferences()->m_theme;
        v->applyTheme(m_doc != nullptr ? &m_doc->model() : nullptr, theme);
    }
}

// Runs the command at once through the same message handling as a menu choice, and drops the
// result. Without a frame the window id is 0, so commands still work.
void QelScoreWindow::onCommand(std::int32_t command)
{
    std::intptr_t result = 0;
    ProcessWindowMessage(frameWindow() != nullptr ? frameWindow()->id() : 0, kMsgCommand, commandParam(command), 0,
                         result);
}

// The close is posted, not carried out here, so the caller returns before the frame handles it.
// Without a frame nothing is posted.
void QelScoreWindow::postClose()
{
    if (win::Window* frame = frameWindow())
        m_frame->display()->messagePort()->post(frame->id(), win::Message{kMsgFrameClose, 0, 0});
}

// The caller owns the box; null means there was no frame or the box could not be shown.
// stillNeeded is copied into the box, so whatever it captures must stay valid as long as the box
// does.
std::unique_ptr<QelModelessBox> QelScoreWindow::openModelessBox(const ustring& text, std::function<bool()> stillNeeded)
{
    win::Window* frame = frameWindow();
    if (frame == nullptr)
        return nullptr;
    auto box = std::make_unique<QelModelessBox>();
    box->m_message = text;
    box->m_button1.clear();
    box->m_button2.clear();
    box->m_button3.clear();
    if (stillNeeded)
        box->m_pollFunction = [stillNeeded](QelMessageBox&, std::intptr_t, std::intptr_t) { return stillNeeded(); };
    if (!box->showModeless(*m_frame->display(), frame, productTitle()))
        return nullptr;
    // Paints the box straight away, so its text is visible even if the caller goes on to block the
    // thread.
    box->updateNow();
    return box;
}

bool QelScoreWindow::isMainWindow() const
{
    QelAppPublic* app = QelAppCtl::instance();
    // Compares window handles, so the answer is false as long as there is no application object or
    // no frame.
    return app != nullptr && frameWindow() != nullptr && app->mainWindow() == Window_handle(frameWindow()->id());
}

void QelScoreWindow::invalidateView()
{
    if (QelScoreView* v = view())
        v->invalidateAll();
}

void QelScoreWindow::invalidateViewRect(float x, float y, float width, float height)
{
    // An empty or negative rectangle is dropped here and causes no redraw.
    if (width <= 0.0f || height <= 0.0f)
        return;
    if (QelScoreView* v = view())
        v->invalidateScoreRect(TRect{x, y, width, height});
}

void QelScoreWindow::showEmptyFrame()
{
    // m_visible makes this work once: a second call does nothing, and a destroyed frame is not
    // shown again.
    if (!m_visible && !m_frame->frameDestroyed()) {
        m_frame->showFrame();
        m_visible = true;
    }
}

QelMenu* QelScoreWindow::fileMenuEditor()
{
    return m_commands->fileMenuEditor();
}
