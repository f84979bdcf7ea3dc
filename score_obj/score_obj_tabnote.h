#pragma once
// Score_obj_tabnote: the display object of one "Notes" packet on a tablature
// staff. Each note shows as its fret number (an x for a dead note, a diamond
// round the number of a natural harmonic) on the line of its string; the
// chord may carry a stem, flags, dots, a grace slash, parentheses and a
// circle. Nearly everything comes from the packet's rhythm item; the packet
// itself gives only its voice, objnum and grace number.
//
// Files: score_obj_tabnote.cpp (slots, processing, bounds, attach points),
// score_obj_tabnote_draw.cpp, score_obj_tabnote_drag.cpp (the string drag).
// Item positions are in tablature lines from the middle line; widths are
// page units at scale 1. Caller's thread.

#include "score/layout/score_object.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

class Canvas_output;
class Canvas_style_ref;
class Score_tab_tuning;
struct Score_rhythm_item;
struct Score_sys_staff;

class Score_obj_tabnote : public Score_object {
public:
    // One note, or one flag of the chord.
    struct TTabnote_item {
        // The fret in decimal, "?" for a fret below 0; empty for a flag.
        ustring m_digits;
        float m_digits_width = 0.0f;
        // The staff's top line less (string - 1); a flag's own place.
        float m_staff_pos = 0.0f;
        // The note's objsub (1000 + its index in the packet); 1 for a flag.
        std::int16_t m_objsub = 0;
        // "None" (1) for a note, the flag glyph for a flag.
        std::int32_t m_glyph_id = 1;
        // 0 none, 1 x, 5 diamond (the others draw as a plain number).
        std::uint8_t m_note_symbol = 0;
        bool m_tied_back = false;
        // Never set; kept for the archive.
        bool m_tied_forw = false;
        // A bend or a slide.
        bool m_has_pitch_attachment = false;
        bool m_harmonic = false;
        // A harmonic whose string also carries an ordinary note of the chord.
        bool m_artificial_harmonic = false;
        float m_right_shift = 0.0f;
        bool m_is_ghost = false;

        bool isFlagItem() const;
        bool operator==(const TTabnote_item&) const = default;
    };

    Score_obj_tabnote() = default;
    ~Score_obj_tabnote() override;

    Score_object* clone() const override;
    const char* typeName() const override;
    std::int32_t objectKind() const override;
    bool isNoteObject() const override;
    bool isGrace() const override;
    bool hasGraceSlash() const override;
    bool hasStem() const override;
    std::int32_t voice() const override;
    std::int32_t tupletStatus() const override;
    // m_nflags for a beamed chord; 0 otherwise (the object draws its own).
    std::int32_t flagCount() const override;
    std::int32_t stemEndDegree(Score_pasteup_ctx& ctx, bool cross_staff) const override;
    float stemX(Score_pasteup_ctx& ctx) const override;
    float stemBaseY(Score_pasteup_ctx& ctx) const override;
    void process(Score_pasteup_ctx& ctx, const Core_packet& packet, TPosition_info& position) override;
    void draw(Score_pasteup_ctx& ctx, const Score_draw_opts& options) override;
    void getBounds(Score_pasteup_ctx& ctx, TBounds& bounds, bool relative_to_column) override;
    void dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag) override;
    void attachPoint(Score_pasteup_ctx& ctx, const Score_attach_request& request, float& x, float& y) override;
    void getPartBounds(Score_pasteup_ctx& ctx, TBounds& bounds, std::int32_t objsub) override;

    // The items of the notes and m_bounds_width; the canvas measures the
    // numbers (without one they measure 0).
    void buildItems(Score_pasteup_ctx& ctx, const Score_rhythm_item& item, const Score_tab_tuning& tuning);
    // One item per flag glyph of m_nflags, after the notes.
    void addFlagItems(Score_pasteup_ctx& ctx);
    // A filled crescent from (x, y) up to (x, y + h) bulging by w (negative:
    // leftward).
    static void drawParenthesis(Canvas_output& canvas, float x, float y, float w, float h);
    // One half of a circle from (x, y) up to (x, y + h), half-width w.
    static void drawCircleHalf(Canvas_output& canvas, float x, float y, float w, float h);

    // The frame's x of m_rh_count with the grace suborder; 0 without a frame.
    float columnX(Score_pasteup_ctx& ctx) const;
    std::int16_t suborder() const;
    // The "Tab numbers" font, 2 points smaller for a grace note.
    Canvas_style_ref* numbersFont(Score_pasteup_ctx& ctx, Canvas_output& canvas) const;

    std::uint8_t m_nflags = 0;
    std::uint8_t m_ndots = 0;
    // 1..8; not archived.
    std::uint8_t m_voice = 1;
    bool m_has_stem = false;
    bool m_needs_circle = false;
    // Stem and flags are then the beam's.
    bool m_is_beamed = false;
    bool m_is_grace = false;
    bool m_tied_back = false;
    bool m_tied_forw = false;
    bool m_all_tied_back = false;
    bool m_stem_up = false;
    // Drawn in the "Rhythmic error" colour.
    bool m_over_timesig = false;
    // The numbers column, unscaled.
    float m_bounds_width = 0.0f;
    std::int32_t m_tuplet_status = 1;
    std::uint8_t m_items_with_pitch_attachments = 0;
    // The notes in packet order, then the flags.
    std::vector<TTabnote_item> m_items;

protected:
    Score_obj_tabnote(const Score_obj_tabnote&) = default;

private:
    void fillPosition(Score_pasteup_ctx& ctx, const Score_sys_staff& staff, TPosition_info& position);
    // Highest and lowest m_staff_pos over the items (with text only when
    // asked); both 0 when none counts.
    void positionRange(bool text_only, float& p_max, float& p_min) const;
    const TTabnote_item* findItem(std::int32_t objsub) const;
};

using TTabnote_item = Score_obj_tabnote::TTabnote_item;
