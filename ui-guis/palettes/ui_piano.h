#pragma once
// UI_piano: the docked piano keyboard of a score window. 108 keys (MIDI 12
// to 119, octaves 1 to 9) beside a column of buttons: melody and chord mode,
// step entry, audition and the two octave buttons. A key shows pressed while
// it is held (clicked on the palette or held on a MIDI keyboard) or blocked
// (outside the instrument's range). A click posts "Piano click" with the
// key's note; every release posts "Piano release". Window thread only; the
// held and blocked sets sit under a lock that every keyboard shares.

#include "ui-interface/ui_interface.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class Score_document;
struct Score_selection;

class UI_piano : public UI_interface {
    friend struct UI_piano_test_access;

public:
    UI_piano();
    ~UI_piano() override;

    bool hitTest(float x, float y) override;
    std::vector<std::shared_ptr<UI_interface_area>>::iterator areasEnd() override;
    void setFrame(float x, float y, float width, float height) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    void syncFromState(UI_state* state) override;
    // heldNotesChanged: the notes held on a MIDI keyboard changed; their keys
    // are pressed in place of the others.
    void syncFromState(UI_state* state, bool heldNotesChanged);

    // Shows the key pressed; unless shownOnly, it also joins the held keys.
    void pressKey(std::int32_t note, bool shownOnly);
    // A blocked key stays pressed.
    void releaseKey(std::int32_t note);
    void releaseAllKeys();
    // Objects were selected: every held key is let go and the state told.
    void showSelection(const Score_document* document, const std::vector<Score_selection>& selection);
    void setMelodyMode(bool melody);
    // Hides the octaves below the first visible one.
    void showOctaves();
    // Pages to the instrument's range once the keys and the frame are measured.
    void followRange(float width);
    // Octaves that fit beside the button column in the current width; 0
    // while no octave has a width (the key images are missing).
    std::int32_t octavesThatFit() const;
    // The same for a frame of the given width.
    std::int32_t octavesThatFit(float width) const;

    std::int32_t m_controls_width = 110;
    std::vector<std::int32_t> m_key_pitches;
    std::map<std::int32_t, std::vector<std::shared_ptr<UI_item>>> m_key_items;
    std::map<std::int32_t, std::vector<std::shared_ptr<UI_interface_area>>> m_key_areas;
    std::set<std::int32_t> m_held_keys;
    std::set<std::int32_t> m_blocked_keys;
    float m_key_scale = 0.5f;
    std::int32_t m_first_octave = 1;
    bool m_follow_pending = false;
    // The octaves that fitted when the range was last followed; -1 once the
    // user pages by hand.
    std::int32_t m_followed_fit = -1;
    float m_octave_width = 0;
    std::uint8_t m_range_high = 0, m_range_low = 0;
    std::shared_ptr<UI_interface_area> m_melody_area, m_chord_area;
    bool m_melody_mode = false;
    std::shared_ptr<UI_interface_area> m_edit_area, m_audition_area;
    std::int32_t m_first_top_index = 0, m_first_bottom_index = 0;

private:
    void createKey(Canvas_output* canvas, std::int32_t note, std::int32_t pitchClass, bool topRow, std::int32_t octave);
    const Canvas_image_record* keyImage(Canvas_output* canvas, bool topRow, bool pressed, std::int32_t pitchClass,
                                        std::int32_t octave) const;
    void buildButtons(Canvas_output* canvas);
    void invalidateKey(std::int32_t note);
    // Flushes, as overlay rectangles, the key areas invalidated since the
    // last flush: the keys a sync changed, not every overlay area.
    void flushKeyOverlays();

    // Per note, the pressed-image areas under its key areas.
    std::map<std::int32_t, std::vector<std::shared_ptr<UI_interface_area>>> m_pressed_areas;
    // Per note, the pressed images that a normal image covers: drawn only
    // while the key shows pressed, as nothing of them shows otherwise.
    std::map<std::int32_t, std::vector<std::shared_ptr<UI_item>>> m_covered_pressed_items;
    // MIDI notes whose key areas were invalidated and not flushed yet, in
    // the order they were, and as a set.
    std::vector<std::int32_t> m_unflushed_notes;
    std::bitset<128> m_unflushed_keys;
};
