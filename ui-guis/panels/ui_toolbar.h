#pragma once
// The transport toolbar across the top of a score window: the timeline, undo
// and redo, the transport section (rehearsal marks, step time, tempo
// recording, metronome, rewind, stop, play, record, the time counter, the
// master meter), the performance-mode or ReWire button and the buttons of the
// docked panels, score setup and the mixer. Its clicks become command numbers
// for the window; it reads the window's editing state to show the modes.
// Window thread only.

#include "playback/dispatcher/ply_display.h"
#include "text/ustring.h"
#include "ui-guis/console/ui_mixer_strips.h"
#include "ui-interface/ui_interface.h"
#include "ui/state/ui_load_report.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Score_model;
class UI_timeline;

// Commands of the toolbar's buttons.
inline constexpr std::int32_t kToolbarUndo = 34;
inline constexpr std::int32_t kToolbarRedo = 35;
inline constexpr std::int32_t kToolbarPlay = 165;
inline constexpr std::int32_t kToolbarStop = 169;
inline constexpr std::int32_t kToolbarRewind = 171;
inline constexpr std::int32_t kToolbarRecord = 223;
inline constexpr std::int32_t kToolbarStepTime = 225;
inline constexpr std::int32_t kToolbarTempoRecord = 227;
inline constexpr std::int32_t kToolbarPerformMode = 232;
inline constexpr std::int32_t kToolbarReWire = 233;
inline constexpr std::int32_t kToolbarScoreSetup = 261;
inline constexpr std::int32_t kToolbarRehearsalMarks = 263;
inline constexpr std::int32_t kToolbarMetronome = 264;
inline constexpr std::int32_t kToolbarGoTo = 265;
inline constexpr std::int32_t kToolbarHandwriting = 273;
inline constexpr std::int32_t kToolbarHandwritingZoom = 274;
inline constexpr std::int32_t kToolbarFretboard = 276;
inline constexpr std::int32_t kToolbarPiano = 277;
inline constexpr std::int32_t kToolbarDrumPad = 278;
inline constexpr std::int32_t kToolbarChordLibrary = 279;
inline constexpr std::int32_t kToolbarJumpToMarker = 301;
inline constexpr std::int32_t kToolbarMixer = 847;
inline constexpr std::int32_t kToolbarMeter = 853;

// Below these widths the time counter, then the meter, are hidden.
inline constexpr float kToolbarCounterMinWidth = 1060;
inline constexpr float kToolbarMeterMinWidth = 965;
// The strip's height in a window: the transport pane's.
inline constexpr float kToolbarHeight = 40;

// A title over 30 characters: its first 10, "..." and its last 27.
ustring shortenedTitle(const ustring& title);
// Field 0 hours, 1 minutes, 2 seconds, 3 frames, at a frame-rate kind.
ustring counterFieldText(std::int32_t field, std::uint32_t value, std::uint32_t frame_rate_kind);

class UI_toolbar : public UI_interface {
public:
    UI_toolbar();
    ~UI_toolbar() override;

    // ---- what the window pushes in
    void setDocument(Score_model* document) { m_document = document; }
    // The name of the current part (empty for none).
    void setPartName(const ustring& name);
    void setMasterVolume(float decibels) { m_master_volume = decibels; }
    // The toolbar's own copy of what loading the playback found missing.
    void setLoadReport(const UI_load_report& report) { m_load_report = report; }
    const UI_load_report& loadReport() const { return m_load_report; }
    void setTitle(const ustring& title);
    // Shown over the timeline pane while not empty.
    void setInfoText(const ustring& text);
    // A record with both tempos 0 is ignored.
    void setViewInfo(const Ply_display& record, bool force);
    void setTimelineMarkers(std::vector<std::int32_t> markers, std::vector<ustring> labels);
    void setTimelinePositions(std::int32_t current, std::int32_t first, std::int32_t last);
    // The surface's meter colours: 0 unlit, 1..63 the gradient.
    void prepareCanvas(Canvas_output* canvas) override;

    // ---- the panel
    float preferredHeight() const override { return kToolbarHeight; }
    void layout(Canvas_output* canvas) override;
    void refresh() override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    // The information text as a badge over the timeline pane, before the
    // transport; part of draw.
    void drawInfoText(Canvas_output* canvas);
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    // The clicked timeline marker into the state.
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    // The time counter from the current record.
    void updateAreas(Canvas_output* canvas) override;
    // The buttons show the state's modes and panels.
    void syncFromState(UI_state* state) override;

    const ustring& titleText() const { return m_title; }
    const ustring& partName() const { return m_part_name; }
    const ustring& infoText() const { return m_info_text; }
    std::int32_t clickedMarker() const { return m_clicked_marker; }
    bool hasRecord() const { return m_has_record; }
    const Ply_display& currentRecord() const { return m_current; }

    Score_model* m_document = nullptr;
    UI_mixer_strips m_master;
    std::shared_ptr<UI_timeline> m_timeline;
    std::shared_ptr<UI_interface_area> m_rehearsal_button, m_step_button, m_tempo_button, m_metronome_button,
        m_rewind_button, m_stop_button, m_play_button, m_record_button;
    std::array<std::shared_ptr<UI_interface_area>, 4> m_counter;
    std::shared_ptr<UI_mixer_meter> m_meter;
    std::shared_ptr<UI_interface_area> m_perform_button, m_hand_zoom_button, m_hand_button, m_piano_button,
        m_drumpad_button, m_fretboard_button, m_chordlib_button, m_setup_button, m_mixer_button;
    std::int32_t m_transport_pane = -1;
    std::int32_t m_perform_pane = -1;
    std::int32_t m_panel_pane = -1;

private:
    std::shared_ptr<UI_interface_area> makeImageButton(UI_interface_layout& pane, Canvas_output* canvas,
                                                       std::int32_t command, const char16_t* normal,
                                                       const char16_t* selected, const char16_t* highlighted,
                                                       const char16_t* selected_highlighted);
    std::shared_ptr<UI_interface_area> makeTextArea(UI_interface_layout& pane, Canvas_output* canvas,
                                                    const ustring& text, const Canvas_fontspec& font,
                                                    const Canvas_color& color);
    void buildTransport(Canvas_output* canvas);
    void buildPanelButtons(Canvas_output* canvas);
    void setCounterField(Canvas_output* canvas, std::int32_t field, std::uint32_t value, std::uint32_t frame_rate_kind);
    void placePanes(Canvas_output* canvas);

    Ply_display m_current{};
    Ply_display m_shown{};
    bool m_has_record = false;
    double m_record_time = 0;
    std::int32_t m_clicked_marker = 0;
    ustring m_title, m_part_name, m_info_text;
    bool m_force = true;
    float m_master_volume = 0;
    UI_load_report m_load_report;
    Canvas_color m_counter_field_color{0, 0, 0, 1};
    Canvas_fontspec m_counter_font;
    // What syncFromState saw, for the counter that runs between records.
    bool m_state_playing = false;
    bool m_state_play_waiting = false;
};
