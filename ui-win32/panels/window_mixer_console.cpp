// The floating panels' mixer console: its window shown, hidden and fed with
// the document and the load report's error set, the commands its strips
// post, and the report of what loading the playback found missing.
#include "platform/window/window.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui-guis/console/ui_mixer_console.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/documents/qelscoredoc.h"
#include "ui-win32/frame/window_frame.h"
#include "ui-win32/panels/window_panels.h"
#include "ui-win32/playback/qeleffectwindow.h"
#include "ui-win32/playback/qelvstwindow.h"
#include "ui-win32/popups/window_popups.h"
#include "ui-win32/window/qelscorewindow.h"
#include "ui-win32/window/qelscorewindow_prompts.h"
#include "ui-win32/window/qelscorewindow_screenshot.h"
#include "ui/prefs/app_preferences.h"
#include "ui/state/ui_state.h"
#include "util/log.h"
#include "util/util_localization.h"

namespace win = platform::window;

namespace {

constexpr char kMixerSource[] = "qelscorewindow";
// The key the mixer's placement is stored and looked up under. onPanelClosed saves to the same
// name written out as a literal, so the two must change together or a reopened mixer no longer
// finds where it was closed.
constexpr char16_t kMixerPlacement[] = u"MixerWindow";

// The stored placement, when there is one, onto the window.
void applyPlacement(win::Window& window)
{
    // Without an application object or a stored placement the window stays where it is.
    QelAppPublic* app = QelAppCtl::instance();
    QelWindowPlacement placement;
    if (app == nullptr || !app->storedWindowPlacement(kMixerPlacement, placement))
        return;
    // The record holds edges, the window takes a size: left 100, top 80, right 900, bottom 480
    // gives 800 by 400 at (100, 80). An empty or inverted rectangle is passed over, position
    // included.
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width > 0 && height > 0) {
        window.moveTo(placement.left, placement.top);
        window.resize(width, height);
    }
}

}  // namespace

bool QelPanelView::mixerSwitches(bool& showBuses, bool& showMaster) const
{
    const auto* console = dynamic_cast<const UI_mixer_console*>(panel());
    // On false both arguments keep the caller's values. onPanelClosed relies on the panel still
    // standing when it asks, and writes the preferences only on true.
    if (console == nullptr)
        return false;
    showBuses = console->showBuses();
    showMaster = console->showMaster();
    return true;
}

UI_mixer_console* QelWindowPanels::mixerConsole() const
{
    // Null both when no mixer is tracked and when the tracked view holds some other panel. The
    // pointer is borrowed from the view and dies with it, so fetch it again for each use rather
    // than keeping it.
    return mixerView() != nullptr ? dynamic_cast<UI_mixer_console*>(mixerView()->panel()) : nullptr;
}

void QelWindowPanels::showMixerCommand()
{
    if (m_window.document() == nullptr)
        return;
    // A hidden mixer is still tracked and comes back through this branch, with its console as it
    // was. A tracked view that has no window is forgotten, and a new one is made below.
    if (mixerView() != nullptr) {
        if (win::Window* window = mixerView()->window()) {
            applyPlacement(*window);
            window->show();
            window->raise();
            return;
        }
        setMixerView(nullptr);
    }
    // The console is set up before openPanel takes ownership of it; after the move this pointer is
    // empty.
    auto console = std::make_unique<UI_mixer_console>();
    console->setDocument(&m_window.document()->model());
    console->setErrorTracks(m_window.uiState().modes().loadReport().m_mixer_errors);
    bool onTop = false;
    {
        // The braces end the preferences lock before openPanel runs. The two switches read here
        // are written back by onPanelClosed.
        const Locked_preferences prefs = lockedAppPreferences();
        console->setShowBuses(prefs->m_mixer_show_buses);
        console->setShowMaster(prefs->m_mixer_show_master);
        onTop = prefs->m_keep_mixer_on_top;
    }
    // Centred, and not exclusive, so an open tool panel stays. With onTop set the window is a
    // transient of the frame, otherwise a normal window with no parent. The stored placement then
    // overrides the centring.
    QelPanelView* view = openPanel(std::move(console), true, false, onTop);
    if (view == nullptr)
        return;
    setMixerView(view);
    if (win::Window* window = view->window())
        applyPlacement(*window);
}

void QelWindowPanels::toggleMixerCommand()
{
    if (m_window.document() == nullptr)
        return;
    if (mixerView() != nullptr) {
        if (win::Window* window = mixerView()->window(); window != nullptr && window->visible()) {
            // Saved while the window is still on screen, because showMixerCommand applies the
            // stored placement again when it brings the window back.
            m_window.frame().savePlacement(*window, kMixerPlacement);
            window->hide();
            return;
        }
    }
    showMixerCommand();
}

void QelWindowPanels::refreshMixerConsole()
{
    UI_mixer_console* console = mixerConsole();
    if (console == nullptr)
        return;
    // A window without a document hands over null, so the console does not go on holding the model
    // of the previous one.
    console->setDocument(m_window.document() != nullptr ? &m_window.document()->model() : nullptr);
    console->setErrorTracks(m_window.uiState().modes().loadReport().m_mixer_errors);
    console->requestHostRelayout();
    console->applyVisibility();
    console->requestAreaUpdate();
    console->requestLayout();
    // The view handles the requests made above at once instead of at the next fast timer tick.
    // mixerView() cannot be null here, since mixerConsole() found its console through it.
    mixerView()->serviceRequests();
}

void QelWindowPanels::refreshMixerMeters()
{
    if (UI_mixer_console* console = mixerConsole()) {
        console->refresh();
        mixerView()->serviceRequests();
    }
}

void QelWindowPanels::showMixerErrorsCommand()
{
    const UI_load_report& report = m_window.uiState().modes().loadReport();
    ustring text = translate(u"Plug-ins/Instruments missing or disabled.", kMixerSource);
    text += u"\r\n";
    text += report.missingItemsText();
    // The box writes its answer to a local copy, so the preferences are not locked while the user
    // reads. The stored setting only presets the box here: this command shows the text even when
    // the alert is off.
    bool always = lockedAppPreferences()->m_alert_mixer_errors;
    windowPrompts().showWarningWithBox(text, productTitle(), always);
    lockedAppPreferences()->m_alert_mixer_errors = always;
}

void QelWindowPanels::mixerInsertSlotCommand()
{
    UI_mixer_console* console = mixerConsole();
    if (console == nullptr || m_window.document() == nullptr)
        return;
    const UI_mixer_strips& strips = console->m_strips;
    // The command carries no arguments: track and slot are what the strips recorded at their last
    // hit.
    const auto track = std::uint32_t(strips.m_hit_track);
    const std::int32_t slot = strips.m_hit_slot;
    // A slot's plug-in instance or built-in effect opens its editor.
    const QelEditorKey key{m_window.document()->model().documentId(), std::int32_t(track), slot};
    // A modified hit skips the editor and gets the menu even on a filled slot. An empty slot gets
    // the menu either way.
    if (!strips.m_hit_modified &&
        (isVstInstance(key) || isBuiltinEffectSlot(m_window.document()->model(), track, slot))) {
        m_window.popups().openEffectEditor(track, slot);
        return;
    }
    m_window.popups().showInsertEffectMenu(track, slot);
}

void QelWindowPanels::mixerTrackOutputsCommand()
{
    if (UI_mixer_console* console = mixerConsole())
        m_window.popups().showTrackOutputsMenu(std::uint32_t(console->m_strips.m_hit_track));
}

// ---- the load report

void QelWindowPanels::notePluginWarnings(const std::vector<ustring>& messages)
{
    ustring& warnings = m_window.uiState().modes().mutableLoadReport().m_plugin_warnings;
    // The test is for a substring of the whole text gathered so far, so repeated loads do not
    // repeat a message, and an empty one adds nothing. Messages are joined without a separator.
    for (const ustring& message : messages)
        if (warnings.find(message) == ustring::npos)
            warnings += message;
}

void QelWindowPanels::noteMissingInstruments(const Ply_play_options& options)
{
    if (m_window.document() == nullptr)
        return;
    UI_load_report& report = m_window.uiState().modes().mutableLoadReport();
    bool added = false;
    // Tracks already in the error set are passed over. With 3 in the set and 3 and 5 reported,
    // only 5 is noted; with 3 alone reported, added stays false and the message is not appended a
    // second time.
    for (const std::int32_t ref : options.missing_tracks) {
        const auto track = std::uint32_t(ref);
        if (report.m_mixer_errors.count(track) != 0)
            continue;
        Score_instrument instrument;
        // A track whose instrument cannot be found is still noted, with an empty name.
        const ustring name =
            getInstrument(m_window.document()->model(), track, instrument) ? instrument.labelWithRef() : ustring();
        report.noteMissingTrack(track, name);
        added = true;
    }
    report.m_missing_instruments.insert(options.missing_instruments.begin(), options.missing_instruments.end());
    if (added && !options.message.empty()) {
        report.m_detail_text += options.message;
        // back() has a character to read because a non-empty message was just appended. The line
        // end is added only where the message lacks one, so the next message starts on its own
        // line.
        if (report.m_detail_text.back() != u'\n')
            report.m_detail_text += u"\r\n";
    }
    // The first headline stands through later calls. The toolbar shows it as its info text.
    if (report.hasErrors() && report.m_headline.empty())
        report.m_headline = translate(u"Plug-ins/Instruments missing or disabled.", kMixerSource);
}

void QelWindowPanels::showLoadWarnings()
{
    const UI_load_report& report = m_window.uiState().modes().loadReport();
    const ustring caption = productTitle();
    if (report.hasErrors() && lockedAppPreferences()->m_alert_mixer_errors) {
        const ustring text = report.m_headline + u"\r\n" + report.m_detail_text;
        // A screenshot run logs the text instead, as a box would wait for an answer.
        if (screenshotRequested()) {
            logMessage(kLogErrors, u"%s", text.c_str());
        } else {
            // Starts true because this branch is reached only with the alert switched on; the
            // box's answer becomes the new setting.
            bool always = true;
            windowPrompts().showWarningWithBox(text, caption, always);
            lockedAppPreferences()->m_alert_mixer_errors = always;
        }
    }
    // Independent of the block above, with its own preference: one load can bring up both boxes,
    // one after the other.
    if (report.hasPluginWarnings() && lockedAppPreferences()->m_alert_plugin_warnings) {
        if (screenshotRequested()) {
            logMessage(kLogErrors, u"%s", report.m_plugin_warnings.c_str());
        } else {
            bool always = true;
            windowPrompts().showWarningWithBox(report.m_plugin_warnings, caption, always);
            lockedAppPreferences()->m_alert_plugin_warnings = always;
        }
    }
}
