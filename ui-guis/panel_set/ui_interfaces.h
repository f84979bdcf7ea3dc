#pragma once
// UI_interfaces: the panel set of a score window. It owns the panels drawn
// over the score view (the docked and the floating notation palette, the
// link palette and the parts control of the parts-control mode, and two
// shadow bands), places them for the window size, shows and hides
// them by mode, routes the view's pointer events to them in view
// coordinates and refreshes them after actions and selection changes. The
// window services each panel's requests. Window thread only.

#include "ui-interface/ui_interface.h"
#include "ui/actions/ui_panel_set.h"
#include "ui/state/ui_state_changes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Score_model;
class Score_tab_tuning;
class UI_background;
class UI_chords;
class UI_drumpad;
class UI_fretboard;
class UI_piano;
class UI_instrument_palette;
class UI_launch_screen;
class UI_mode_popup;
class UI_perform_hud;
class UI_playlist;
class UI_text_format;
class UI_palette;
class UI_parts_ctl;
class UI_playlink_palette;
class UI_pref_record;
class UI_state;
struct Ply_display;

class UI_interfaces : public UI_panel_set {
public:
    UI_interfaces();
    ~UI_interfaces() override;

    // Creates the missing panels and, the first time, builds their contents.
    void build(const void* preferences, Canvas_output* canvas);
    // Every panel's tooltips, shown above the pointer.
    void rebuildTooltips(Canvas_output* canvas);
    void setSize(float width, float height);
    void layout();
    // The view's visible rectangle (view units) and its zoom.
    void setViewTransform(float left, float top, float width, float height, float zoom);
    void placeMarginShadow(float x);
    void drawPanels(Canvas_output* canvas, const UI_rect& dirty, bool overlayPass);
    void panelToView(float& x, float& y) const;
    void panelLengthToView(float& dx, float& dy) const;
    // A view point in the panel space of every panel but the window-space ones.
    void viewToPanel(float& x, float& y) const;

    bool hitTest(float x, float y);
    void pointerDown(float x, float y, std::int32_t clicks, std::int32_t mode);
    void pointerUp(float x, float y);
    void pointerMove(float x, float y);
    void pointerLeave();
    void onTimer();
    // Every shown panel's refresh; the performance display's clock runs on
    // and, with "ShowHUD" 2, it follows playback.
    void refreshVisible(UI_state& state);
    // The window's transport record to the performance display.
    void showViewInfo(const Ply_display& record, bool force);
    void setKeyModifiers(bool shift, bool control, bool alt);

    // True when an on-screen instrument came into view: the instruments
    // are to follow the state.
    bool updateVisibility(UI_state& state);
    // changes: what the state still records of the action.
    void onAction(UI_state& state, std::int32_t command, UI_change_set changes);
    void onSelectionChanged(UI_state& state);
    // After an undo or redo: in the parts-control mode the control is
    // rebuilt from the changed score.
    void onUndoRedo(std::uint32_t mode);
    void showFloatingPalette(bool show, float x, float y);
    // Hides the text-format bar, or places it at the view's lower right
    // corner, shows it and has it rebuilt.
    void showTextFormatBar(bool show);
    // The score the parts control shows and changes.
    void setDocument(Score_model* document);
    // The window's palette update: the current instrument into the state
    // (the chord library picks its library by it), then the fretboard, drum
    // pad and piano that are shown refreshed from the state and the
    // selection. changes: instrument_panels, held_notes (the MIDI-held
    // notes), or both.
    void refreshInstrumentPanels(UI_state& state, Canvas_output* canvas, UI_change_set changes);

    // ---- UI_panel_set: the parts control
    std::int32_t selectedGap() const override;
    bool hasSelection() const override;
    void deletePart(std::uint32_t partId) override;
    void deleteSelectedParts() override;
    void moveSelectedParts() override;
    void requestHostRelayout() override;
    // ---- UI_panel_set: the text-format bar
    bool textFormatFont(UI_font_record& font) const override;
    void hideTextFormatBar() override { showTextFormatBar(false); }
    // ---- UI_panel_set: the rehearsal playlist
    bool markerOfCurrentRow(std::uint32_t& marker) const override;
    bool currentRehearsalCut(std::uint32_t& marker, bool& cut) override;
    // ---- UI_panel_set: the instrument palette of the link palette's kind
    bool addInstrumentPart(std::uint32_t entry, std::int32_t insertIndex) override;
    // ---- UI_panel_set: the piano's held keys and the drum pad's held pads,
    // each left alone while the pointer holds it down.
    void releaseAllKeys() override;
    void releaseAllPads() override;

    // A new playlist of the score's marks in the slot, in place of the one
    // there; false without a score.
    bool openPlaylist(Score_model* document);
    // The open playlist reloads the score's marks; false without one.
    bool reloadPlaylist(Score_model* document);

    // Creates the instrument palettes once, one per kind the link palette
    // can list.
    void buildInstrumentPalettes();
    // After the plug-in manager changed the sound sources: the shown
    // instrument palette asks to be rebuilt.
    void rebuildInstrumentPalettes();
    // Shows the instrument palette of the kind, hides the others.
    void showInstrumentPalette(std::int32_t kind);

    std::vector<std::unique_ptr<UI_interface>> m_panels;
    bool m_needs_build = true;
    float m_width = 0, m_height = 0;
    std::vector<UI_interface*> m_pointer_panels;
    UI_palette* m_palette = nullptr;
    UI_palette* m_floating_palette = nullptr;
    UI_playlink_palette* m_playlink_palette = nullptr;
    UI_parts_ctl* m_parts_ctl = nullptr;
    Score_model* m_document = nullptr;
    std::map<std::int32_t, UI_instrument_palette*> m_instrument_palettes;
    bool m_instrument_palettes_built = false;
    bool m_floating_shown = false;
    // The tier a mode pinned (the durations in step entry), 0 without.
    std::int32_t m_mode_pinned_tier = 0;
    UI_background* m_top_shadow = nullptr;
    UI_background* m_margin_shadow = nullptr;
    UI_interface* m_pointer_owner = nullptr;
    float m_view_left = 0, m_view_top = 0, m_view_width = 0, m_view_height = 0;
    float m_zoom = 1.0f;
    std::set<const UI_interface*> m_window_space;
    bool m_parts_mode = false;
    UI_fretboard* m_fretboard = nullptr;
    UI_piano* m_piano = nullptr;
    UI_drumpad* m_drumpad = nullptr;
    UI_chords* m_chords = nullptr;

    UI_mode_popup* m_mode_popup = nullptr;
    UI_pref_record* m_pref_record = nullptr;
    UI_perform_hud* m_perform_hud = nullptr;
    // The rehearsal playlist's slot: none until the window opens one.
    UI_playlist* m_playlist = nullptr;
    UI_text_format* m_text_format = nullptr;
    UI_launch_screen* m_launch_screen = nullptr;

private:
    // The fretboard, chord library, piano and drum pad, hidden.
    void buildInstrumentPanels();
    // The docked chord library, piano and drum pad along the lower edge, the
    // fretboard at the right; the docked palette on the last of them shown.
    void layoutInstrumentPanels();
    // True when one came into view.
    bool updateInstrumentPanelVisibility(UI_state& state, bool docked);
    // The chord library's chord: the one selected chord symbol, or the entry chord.
    void showChordOfSelection(UI_state& state);
    // After an action: the chord library forgets its diagram choice when the
    // mode left chord entry, the drum pad follows the entry voice.
    void onInstrumentPanelAction(UI_state& state, std::int32_t command, UI_change_set changes);
    // The mode strip and the recording panel, shown afresh for the mode.
    void updateModePanels(UI_state& state);
    // The point a panel is tested and fed with.
    void pointFor(const UI_interface* panel, float& x, float& y) const;
    bool panelHit(UI_interface* panel, float x, float y) const;
    // The link palette's choice (kCommandPaletteSetPlaylink) is the set's own: it never reaches
    // the window's dispatcher.
    void takePlaylinkChoice(UI_interface* panel);
};
