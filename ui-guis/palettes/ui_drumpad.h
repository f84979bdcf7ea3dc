#pragma once
// UI_drumpad: the docked drum pad of a score window. Ten pads for the drums
// of the edited percussion instrument, four voice buttons, edit, melody and
// chord buttons, and the drum library: each score file of the user's
// "DrumLibrary" folder is a category whose rehearsal-marked sections are
// patterns to paste. A pad posts "Drum click" with its written pitch; a
// cymbal pad sets the x note head while it is in force. Window thread only;
// the held pads sit under a lock that every drum pad shares.

#include "score/document/score_selection.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class Score_model;

class UI_drumpad : public UI_interface {
    friend struct UI_drumpad_test_access;

public:
    UI_drumpad();
    ~UI_drumpad() override;

    void layout(Canvas_output* canvas) override;
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    std::vector<std::shared_ptr<UI_interface_area>>::iterator areasEnd() override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    void syncFromState(UI_state* state) override;

    // Reads every score of the drum-library folder; an unreadable one is
    // left out with a logged warning naming it.
    void loadDrumLibrary();
    void layoutLibraryPatterns(Canvas_output* canvas);
    void selectCategory(const ustring& name);
    void holdPad(std::int32_t pitch);
    void releasePad(std::int32_t pitch);
    void releaseAllPads();
    void setMelodyMode(bool melody);
    bool isCymbalPitch(std::int32_t pitch) const;
    // The drums the pads offer while the edited part has none: those of the
    // score's first part that has (0: no part has, and the pad pane says how
    // to add a drum set). The panel set sets them before it synchronises.
    void setScoreDrums(std::int32_t instrumentId) { m_score_drum_instrument = instrumentId; }
    // Told after each draw; the test suite's hook that lists the pads.
    static std::atomic<void (*)(const UI_drumpad& pad)> s_drawn_observer;

    std::int32_t m_instrument_id = -1;
    std::vector<std::int32_t> m_assigned_pitches;
    std::shared_ptr<UI_interface_area> m_pencil_button, m_melody_button, m_chord_button;
    bool m_melody_mode = false;
    std::map<std::int32_t, std::shared_ptr<UI_item_image>> m_pad_images;
    std::map<std::int32_t, std::shared_ptr<UI_interface_area>> m_pad_areas;
    std::map<std::int32_t, std::shared_ptr<UI_item_image>> m_voice_images;
    std::map<std::int32_t, std::shared_ptr<UI_interface_area>> m_voice_areas;
    std::map<std::int32_t, std::vector<std::shared_ptr<UI_item>>> m_pad_items;
    std::map<std::int32_t, std::shared_ptr<UI_interface_area>> m_pad_index_areas;
    float m_pad_scale = 1.0f, m_button_scale = 1.0f, m_pad_label_scale = 1.0f, m_button_label_scale = 1.0f;
    std::set<std::int32_t> m_held_pitches;
    std::uint32_t m_voice_pane = 0, m_pad_pane = 0, m_library_pane = 0, m_category_pane = 0;
    std::uint8_t m_saved_note_symbol = 0;
    // Shared with the editing state when a pattern is chosen.
    std::map<ustring, std::shared_ptr<Score_model>> m_library_scores;
    std::map<ustring, std::shared_ptr<UI_interface_area>> m_category_areas;
    std::map<ustring, std::vector<ustring>> m_library_patterns;
    std::map<std::pair<ustring, ustring>, Score_selection> m_pattern_ranges;
    std::map<ustring, UI_interface_area*> m_pattern_areas;
    ustring m_current_category;
    ustring m_current_pattern;
    UI_interface_area* m_hover_pattern_area = nullptr;
    std::int32_t m_voice_count = 4;
    // The x note head of a cymbal press is in force: m_saved_note_symbol
    // holds the note head to go back to.
    bool m_cymbal_override = false;
    std::int32_t m_score_drum_instrument = 0;
    // The hint's pane over the pad pane and its lines, shown while no pad
    // has a drum.
    std::uint32_t m_hint_pane = 0;
    std::vector<std::shared_ptr<UI_item_text>> m_hint_lines;

private:
    void addPad(Canvas_output* canvas, std::int32_t index);
    void addVoiceButton(Canvas_output* canvas, std::int32_t voice);
    void addCategoryButton(Canvas_output* canvas, const ustring& name);
    void addHint(Canvas_output* canvas);
    void showHint(bool shown);
};
