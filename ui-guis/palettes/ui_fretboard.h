#pragma once
// UI_fretboard: the docked guitar neck of a score window, upright with the
// nut at the top: one column per string of the current part's tuning
// (string 1 at the right), an open-string row and 22 fret rows. It marks the
// notes of the selected object, of the chord held for entry or of the keys
// held on a MIDI keyboard, turns a click into "Fretboard click" with string
// and fret, and carries melody/chord, edit and audition buttons.
// A stored pitch sounds capo semitones higher: a note's mark sits at its
// fret without the capo plus the capo, and a click at row r stores the pitch
// of fret r - capo. Window thread only.

#include "score/records/score_note_items.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_pos.h"
#include "ui-interface/ui_interface.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Score_document;
class Score_part;
struct Score_selection;

class UI_fretboard : public UI_interface {
public:
    // Kinds of mark of cellRect and drawCell.
    static constexpr std::int32_t kFingerMark = -3;
    static constexpr std::int32_t kMutedMark = -1;
    static constexpr std::int32_t kOpenMark = 0;

    UI_fretboard();
    ~UI_fretboard() override;

    void layout(Canvas_output* canvas) override;
    void buildContents(const void* context, Canvas_output* canvas) override;
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass) override;
    void onPointerDown(float x, float y, std::int32_t clicks, std::int32_t mode) override;
    void onPointerUp(float x, float y, float scale) override;
    void onPointerMove(float x, float y, float scale) override;
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    void syncFromState(UI_state* state) override;
    // heldNotesChanged: the notes held on a MIDI keyboard changed; they are
    // shown in place of the others.
    void syncFromState(UI_state* state, bool heldNotesChanged);

    // Adopts the tuning in force at the position; true when it changed or
    // the part is the metapart. False without a part or a canvas.
    bool updateFromPart(Canvas_output* canvas, const Score_part* part, const Score_pos& position);
    // The notes of the one selected "Notes" or "Chord symbol" object.
    void showSelection(const Score_document* document, const std::vector<Score_selection>& selection);
    void showNotesPacket(const Core_packet& packet);
    void clearNotes();
    void setMelodyMode(bool melody);
    UI_rect cellRect(std::int32_t string, std::int32_t row, std::int32_t kind) const;
    void drawCell(Canvas_output* canvas, std::int32_t string, std::int32_t row, std::int32_t kind);
    void invalidateNoteMarks(const Score_note_items& notes);

    // The row a note's mark sits in (capo counted); negative for none.
    std::int32_t markRow(const Score_note_item& note) const;
    // What the last draw put on the neck: (string, row, kind) per mark.
    struct Drawn_mark {
        std::int32_t string, row, kind;
    };
    const std::vector<Drawn_mark>& drawnMarks() const { return m_drawn_marks; }

    std::int32_t m_fret_count = 22;
    const Canvas_image_record* m_mark_image = nullptr;
    const Canvas_image_record* m_muted_image = nullptr;
    const Canvas_image_record* m_open_image = nullptr;
    const Canvas_image_record* m_capo_image = nullptr;
    float m_grid = 0;
    std::vector<std::vector<std::pair<float, float>>> m_cell_points;
    float m_top_inset = 0;
    Score_tab_tuning m_tuning;
    Score_note_items m_shown_notes;
    std::uint8_t m_clicked_string = 0;
    std::uint32_t m_clicked_fret = 0;
    std::shared_ptr<UI_interface_area> m_melody_area, m_chord_area;
    bool m_melody_mode = false;
    std::shared_ptr<UI_interface_area> m_audition_area, m_edit_area;
    Score_note_items m_last_notes;

private:
    float snapGrid(float v) const;
    float columnWidth() const;
    float columnCentre(std::int32_t string) const;
    void buildButtons(Canvas_output* canvas);

    std::vector<Drawn_mark> m_drawn_marks;
    bool m_capo_drawn = false;

public:
    bool capoDrawn() const { return m_capo_drawn; }
};
