#pragma once
// What the score window drives besides its own frame: the docked panel set
// over the score view, the drawn-interface views it owns (the toolbar, the
// handwriting panel), the handwriting recogniser. The issues
// of those panels supply the implementations; without one the window skips
// what it would have fed. Window thread only.

#include "text/ustring.h"
#include "ui/state/ui_state_changes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Canvas_output;
class Canvas_resources;
class Score_layout;
class Score_model;
class UI_interface;
class UI_stroke_list;
class UI_panel_set;
class UI_state;
struct Ply_display;
struct TRect;
namespace platform::window {
class Window;
}

// The docked panel set (its panels lie over the score view).
class QelWindowInterfaces {
public:
    virtual ~QelWindowInterfaces() = default;
    // Every panel, in the order their requests are served.
    virtual std::vector<UI_interface*> panels() = 0;
    // The panel works in view coordinates already (the parts control).
    virtual bool inWindowSpace(const UI_interface* panel) const = 0;
    // A panel point to score units of the view, in place.
    virtual void panelToView(float& x, float& y) const = 0;
    virtual void panelLengthToView(float& dx, float& dy) const = 0;
    // Places every panel for the window's size again.
    virtual void layout() = 0;
    // Shows and hides panels for the state's mode; true when an on-screen
    // instrument came into view.
    virtual bool updateVisibility(UI_state& state) = 0;
    // After every action the window performed, with what the state still
    // records of it.
    virtual void onAction(UI_state& state, std::int32_t action, UI_change_set changes) = 0;
    virtual void onUndoRedo(std::uint32_t mode) = 0;
    virtual void onSelectionChanged(UI_state& state) = 0;
    // Timer 236 and timer 238.
    virtual void onTimer() = 0;
    virtual void refreshVisible(UI_state& state) = 0;
    virtual void rebuildTooltips(Canvas_output* canvas) = 0;
    // The set takes the document again (a new layout was shown).
    virtual void setDocument(Score_model* model) = 0;
    // The document the set took last; null before the first.
    virtual Score_model* document() const = 0;
    // The performance display takes the transport record (forced: shown
    // even when equal to the last); false without one.
    virtual bool showViewInfo(const Ply_display& display, bool force) = 0;
    // A new rehearsal playlist of the model's marks in the set's slot, in
    // place of the one there; false without a set.
    virtual bool openPlaylist(Score_model& model)
    {
        (void)model;
        return false;
    }
    // The open playlist takes the model's marks again; false without one.
    virtual bool reloadPlaylist(Score_model& model)
    {
        (void)model;
        return false;
    }
    // The launch screen takes the recent documents (paths, newest first)
    // and is rebuilt; false without one.
    virtual bool setRecentDocuments(const std::vector<ustring>& paths)
    {
        (void)paths;
        return false;
    }
    // The plug-in manager changed the sound sources: the instrument
    // palettes are built again.
    virtual void rebuildInstrumentPalettes() {}
    // What the actions reach the panels through; none without a set.
    virtual UI_panel_set* panelSet() { return nullptr; }
    // The palette update: the on-screen instruments follow the state and
    // the selection, for instrument_panels, held_notes (the MIDI-held
    // notes) or both.
    virtual void refreshInstrumentPanels(UI_state& /*state*/, UI_change_set /*changes*/) {}
};

// A window that hosts one drawn interface beside the score (toolbar,
// handwriting panel).
class QelDockedInterfaceView {
public:
    virtual ~QelDockedInterfaceView() = default;
    virtual UI_interface* panel() = 0;
    // The panel's requests: repaint, layout, the command it asked for.
    virtual void serviceRequests() = 0;
    // The window's timers: the panel's timer, and its refresh, each
    // followed by serving the panel's requests.
    virtual void tick() = 0;
    virtual void refreshPanel() = 0;
    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    // An item of the panel has the keyboard focus.
    virtual bool hasFocusedItem() const { return false; }
    virtual void beginFocusEditing() {}
    // The typed text goes to the focused item.
    virtual void endFocusEditing() {}
    // The toolbar: the transport display; it repaints only when the record
    // differs from the one it shows, or when forced.
    virtual void showTransport(const Ply_display& display, bool force)
    {
        (void)display;
        (void)force;
    }
    // The handwriting panel shows the layout again.
    virtual void rebuildFor(Score_model& model, Score_layout& layout)
    {
        (void)model;
        (void)layout;
    }
    // The handwriting panel drops its ink and its strip's systems.
    virtual void resetStrip() {}
    // The toolbar takes over the theme the score view has loaded.
    virtual void takeTheme(Canvas_resources& viewResources) { (void)viewResources; }
    // The child window it draws in, laid out by the frame; none without one.
    virtual platform::window::Window* hostWindow() const { return nullptr; }
    // Its height in pixels when shown.
    virtual int hostHeight() const { return 0; }
};

class QelScoreWindow;

// The toolbar's view on a child window of parent, hidden until laid out;
// null when the window cannot be made.
std::unique_ptr<QelDockedInterfaceView> makeToolbarView(QelScoreWindow& window, platform::window::Window& parent);

// The rehearsal playlist's height: the greater of 450 and its rows.
float playlistPanelHeight(std::size_t rows);
// Whether scrolling to a position's bounds is needed: with force always;
// else when the bounds lie outside the visible rectangle (score units) or
// past its first 70 % across.
bool scrollNeededToShow(const TRect& visible, const TRect& bounds, bool force);
