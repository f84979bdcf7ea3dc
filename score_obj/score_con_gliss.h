#pragma once
// Score_con_gliss: the straight line of a glissando or portamento from one
// note to the next note of the same voice, with its text along the line;
// made from one "Gliss" packet at the start note's position. The notes are
// found again by object number whenever the line is drawn; an end that was
// not found stands at a position instead. No drag handles. Caller's thread.

#include "core/core_enum_codes.h"
#include "score/layout/score_attach_request.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_layout_types.h"
#include "score/values/score_pitch.h"
#include "text/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>

class Score_layout;
class Score_rhythm_table;
struct Score_rhythm_item;
struct Score_rhythm_measure;

// The rhythm items of one measure of one staff of the connector's part;
// null when there are none.
using Score_rhythm_table_lookup =
    std::function<const Score_rhythm_table*(std::uint32_t marker, std::uint8_t staff_num)>;

// The side a line leaves (at_start) or meets a note on: upward by the line's
// direction, unless the two pitches lie a second apart or on one step, when
// the pitch order decides.
bool lineSideUp(bool upward, const Score_pitch& start_pitch, const Score_pitch& end_pitch, bool at_start);

// The lowest pitch of an item's notes and that note's staff degree.
Score_pitch lowestItemPitch(const Score_rhythm_item& item);
std::int32_t itemStaffDegree(const Score_rhythm_item& item);

// The first frame after measure marker's frame that shows another measure;
// -1 when there is none.
std::int32_t nextMarkedFrameIndex(const Score_system& system, std::uint32_t marker);

// Asks the placed note objnum of the staff for the point where a line end
// meets it, clear of its drawn parts; the context moves to the note's frame,
// box and staff. Page units (frame x and staff centre added); false when the
// system holds no such note.
bool lineEndAtNote(Score_pasteup_ctx& ctx, std::int32_t part_id, std::uint8_t staff_num, std::int32_t objnum,
                   Score_attach_kind kind, Score_attach_end end, bool up, std::int16_t objsub, TPoint& point);

class Score_con_gliss : public Score_connector {
public:
    // Voices 5 to 8 lie on the part's second staff.
    std::uint8_t m_attached_voice = 0;
    std::uint8_t m_end_voice = 0;
    // "Gliss type": 1 none, 2 gliss, 3 portamento.
    std::int32_t m_gliss_type = 1;
    // "Line type": solid unless the packet says dashed, dotted or wavy.
    std::uint16_t m_line_type = ENUM_LINE_TYPE_SOLID;
    ustring m_text;
    std::int32_t m_style_id = 32;
    // The end note's lowest pitch lies below the start note's.
    bool m_gliss_down = false;
    std::int32_t m_gliss_staff_degrees = 0;
    // m_text's box, measured on the first draw (a width of 0: not yet).
    TBounds m_text_bounds;
    // 0: not found.
    std::int32_t m_objnum_start = 0;
    std::int32_t m_objnum_end = 0;
    // Note item asked for at each end (1000 + i: note i; others fall back).
    std::int16_t m_objsub_start = 1000;
    std::int16_t m_objsub_end = 1000;
    Score_pitch m_start_pitch;
    Score_pitch m_end_pitch;
    std::uint8_t m_staff_num_start = 0;
    std::uint8_t m_staff_num_end = 0;
    // Where the ends stand when their notes are not found.
    TPosition_tween m_start_tween;
    TPosition_tween m_end_tween;

    Score_con_gliss() = default;
    ~Score_con_gliss() override;

    // From the packet of measure marker on the staff (part id and staff
    // number as Score_connector::staffKey packs them); the tables are built
    // from the document's part. next_tables: the items of the measure after
    // the system, or null. Null only for a packet whose "Rhythmic divis" is 0
    // (logged); a missing start note is logged and the line kept.
    static std::unique_ptr<Score_con_gliss> build(Score_document& document, const Score_layout& layout,
                                                  const Score_system& system, std::uint64_t staff_key,
                                                  std::uint32_t marker, const Core_packet& packet,
                                                  const Score_rhythm_measure* next_tables);
    // The same over rhythm tables that the caller supplies.
    static std::unique_ptr<Score_con_gliss> build(const Score_system& system, std::uint64_t staff_key,
                                                  std::uint32_t marker, const Core_packet& packet,
                                                  const Score_rhythm_table_lookup& tables,
                                                  const Score_rhythm_measure* next_tables);

    Score_connector* clone() const override;
    const char* typeName() const override;
    void process(Score_pasteup_ctx& ctx, Score_document& document) override;
    void draw(Score_pasteup_ctx& ctx, Score_draw_opts& options) override;

    // The two ends in page units, as draw places them (the end at least 15
    // units right of the start); false without either staff.
    bool endPoints(Score_pasteup_ctx& ctx, TPoint& start, TPoint& end) const;

private:
    Score_con_gliss(const Score_con_gliss&) = default;
};
