// What of the score the engine is told before it reads a stroke group: the
// staff, the clef and key in force, and the notation in the group's measures
// (noteheads, accidentals, stems, dots, ledger lines, articulations, rests,
// barlines, beams, tuplets, slurs and ties, some expressions and pauses), in
// the engine's coordinates. The layout is read under its lock and not changed.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "core/core_enum_codes.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_part_maps.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_con_slur.h"
#include "score_obj/score_con_tie.h"
#include "score_obj/score_con_tuplet.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_expression.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_pause.h"
#include "score_obj/score_obj_rest.h"
#include "text/text_convert.h"

#include <algorithm>

namespace hw = platform::handwriting;

namespace {

// The music document's context items.
constexpr std::uint32_t kAddStaff = 1, kAddDecoration = 3, kAddBarline = 4, kAddClef = 5, kAddAccidental = 6,
                        kAddNotehead = 8, kAddStem = 9, kAddDots = 11, kAddSlur = 12, kAddLedgerLine = 13,
                        kAddBeam = 10, kAddRest = 14, kAddText = 15, kAddArpeggio = 21, kAddTupletBracket = 22;

// Both ends count, so a caller whose range stops where the next one begins passes that next base
// less one.
bool inRange(std::int32_t code, std::int32_t first, std::int32_t last)
{
    return code >= first && code <= last;
}

// 5 to 8 are the second staff's voices 1 to 4.
std::int32_t foldedVoice(std::int32_t voice)
{
    // Voice 6 becomes 2; 0 and anything above 8 pass through unchanged. The callers that filter by
    // voice treat a result of 0 as belonging to whichever voice was asked for.
    return voice >= 5 && voice <= 8 ? voice - 4 : voice;
}

// With y upwards, a rectangle's y is its lower edge. {0, 0, 2, 2} and {5, 1, 1, 4} give {0, 0, 6,
// 5}. An all-zero rectangle is not ignored but counts as a point at the origin, so callers start
// from a real rectangle instead of an empty one.
TRect unite(const TRect& a, const TRect& b)
{
    const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

// The rectangle around outline points; all zero without one.
TRect aroundPoints(const std::vector<TPoint>& points)
{
    if (points.empty())
        return {0, 0, 0, 0};
    // Starting from the first point, not from zero, keeps the origin out of the result when the
    // outline lies away from it.
    float left = points[0].x, right = left, bottom = points[0].y, top = bottom;
    for (const TPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    // A single point, or a straight level or upright line, gives a zero width or height here;
    // nothing widens it.
    return {left, bottom, right - left, top - bottom};
}

// An articulation glyph's decoration kinds, upper first.
std::vector<std::int64_t> articulationKinds(std::int32_t glyph)
{
    // Each entry serves two neighbouring glyph codes, so the 12 entries cover the 24 codes from
    // 115 to 138. The order inside an entry matters: addNotes hands out slices of the glyph from
    // the top down in that order.
    static const std::vector<std::int64_t> kKinds[] = {{5},    {4},    {6}, {4, 5}, {3},    {3, 5},
                                                       {3, 4}, {3, 6}, {7}, {7, 5}, {7, 4}, {7, 6}};
    // This test is what keeps the table index within 0 to 11. A glyph outside the range gets an
    // empty list, and addNotes then sends nothing for it.
    if (glyph < 115 || glyph > 138)
        return {};
    // Integer division pairs the codes: 121 and 122 both give index 3, which is {4, 5}, and 138
    // gives index 11.
    return kKinds[(glyph - 115) / 2];
}

// The engine's numbers do not run in glyph order, hence a case for each. An unlisted glyph gives
// 255 and addNotes still sends the item, whereas addKeysig drops glyphs it has no number for.
std::int64_t accidentalKind(std::int32_t glyph)
{
    switch (glyph) {
    case 48:
        return 0;
    case 49:
        return 3;
    case 50:
        return 1;
    case 51:
        return 4;
    case 52:
        return 2;
    default:
        return 255;
    }
}

// How much one flag glyph adds to a note's flag count; addNotes sums these over the note's flag
// regions. A glyph that weighs 0 adds nothing to the count, but its rectangle is still joined to
// the stem's.
std::int64_t flagWeight(std::int32_t glyph)
{
    if (glyph == 75 || glyph == 76)
        return 2;
    return glyph == 73 || glyph == 74 || glyph == 77 || glyph == 78 ? 1 : 0;
}

}  // namespace

// Lives for one call of addLayoutToDocument, which builds it while holding the layout's lock. It
// keeps references, so it must not outlast that call. It is filled by a brace list in member
// order, so reordering the members means changing that list too. Being nested, it may use the
// recognizer's non-public members.
struct UI_myscript_recognizer::Context_writer {
    UI_myscript_recognizer& recognizer;
    // Borrowed: nothing here releases it, unlike the strings and charsets that addTuplet creates.
    hw::Object_handle document;
    Score_layout& layout;
    const RecognizerStrokeKey& key;
    // Not drawn on directly here; it is passed on to boxContext when a drawing context is made.
    Canvas_output* canvas;

    // An item: its numbers, then its floats.
    void addPlain(std::uint32_t op, std::vector<std::int64_t> numbers, std::vector<float> floats)
    {
        hw::Engine_call call;
        call.interface_id = hw::kInterfaceMusicDocument;
        call.operation = op;
        call.objects = {document};
        call.numbers = std::move(numbers);
        call.xs = std::move(floats);
        recognizer.m_api->call(recognizer.m_engine, call);
    }

    // The floats end with a rectangle of the layout (y upwards) in the
    // engine's space: the negated upper edge, then width and height.
    void add(std::uint32_t op, std::vector<std::int64_t> numbers, std::vector<float> leading, const TRect& rect)
    {
        // The engine's y grows downwards, so its top edge is the negated upper edge: {10, 20, 5,
        // 8} is sent as 10, -28, 5, 8. The four values go after any leading floats, and the clef
        // and beam items rely on that order.
        for (const float v : {rect.x, -(rect.y + rect.height), rect.width, rect.height})
            leading.push_back(v);
        addPlain(op, std::move(numbers), std::move(leading));
    }

    // The result is relative to the object's box. Callers must add the frame's x and the staff's
    // centre before sending it.
    TRect bounds(Score_pasteup_ctx& ctx, Score_object& object) const
    {
        TBounds b;
        object.getBounds(ctx, b, true);
        return {b.left, b.below, b.right - b.left, b.above - b.below};
    }

    // Runs the object's own drawing with region collection on, so the engine is told the same
    // parts and places that drawing works out. Like bounds, the rectangles still need the frame's
    // x and the staff's centre.
    std::vector<Score_draw_region> elements(Score_pasteup_ctx& ctx, Score_object& object) const
    {
        Score_draw_opts options;
        options.m_collect_regions = true;
        object.draw(ctx, options);
        return options.m_regions;
    }

    void addClef(Score_pasteup_ctx& ctx, Score_obj_clef& clef, const Score_sys_staff& staff, float dx)
    {
        // Two numbers describe a clef: its symbol (0 for the treble family, 1 for bass, 2 for
        // soprano, alto and tenor) and its octave shift, where 15ma is 2 and 8vb is -1.
        std::int64_t symbol = 0, octave = 0;
        switch (clef.m_clef_type) {
        case ENUM_CLEF_TYPE_TREBLE:
            break;
        case ENUM_CLEF_TYPE_TREBLE_8VA:
            octave = 1;
            break;
        case ENUM_CLEF_TYPE_TREBLE_8VB:
            octave = -1;
            break;
        case ENUM_CLEF_TYPE_TREBLE_15MA:
            octave = 2;
            break;
        // These three share one symbol; what sets them apart for the engine is the height sent as
        // the leading float below.
        case ENUM_CLEF_TYPE_SOPRANO:
        case ENUM_CLEF_TYPE_ALTO:
        case ENUM_CLEF_TYPE_TENOR:
            symbol = 2;
            break;
        case ENUM_CLEF_TYPE_BASS:
            symbol = 1;
            break;
        case ENUM_CLEF_TYPE_BASS_8VB:
            symbol = 1;
            octave = -1;
            break;
        default:
            // Percussion, block and tablature clefs are not told.
            return;
        }
        TRect rect = bounds(ctx, clef);
        rect.x += dx;
        rect.y += staff.m_center;
        // The leading float is the height of the clef's reference position, negated like the
        // rectangles. m_staffpos counts in half staff spaces from the centre: position 2 with a
        // space of 10 and a centre at 100 gives -(2 * 0.5 * 10 + 100) = -110.
        add(kAddClef, {symbol, octave}, {-(float(clef.m_staffpos) * 0.5f * staff.m_spc + staff.m_center)}, rect);
    }

    void addKeysig(Score_pasteup_ctx& ctx, Score_obj_keysig& keysig, const Score_sys_staff& staff, float dx)
    {
        // There is no item for a whole key signature: each of its accidentals is sent as an
        // accidental of its own, with its own rectangle.
        for (const Score_draw_region& region : elements(ctx, keysig)) {
            if (!inRange(region.m_objsub, 1250, 1499))
                continue;
            // Key signatures use other glyph codes than notes do, but the numbers sent are those
            // of accidentalKind. A glyph that is none of the three gives -1 and is skipped.
            const std::int64_t kind = region.m_code == 59 ? 0 : region.m_code == 60 ? 3 : region.m_code == 61 ? 1 : -1;
            if (kind < 0)
                continue;
            TRect rect = region.m_rect;
            rect.x += dx;
            rect.y += staff.m_center;
            add(kAddAccidental, {kind}, {}, rect);
        }
    }

    // One pass over the note's drawn regions. Heads, accidentals, articulations and arpeggios are
    // sent as they are met; the stem, flags, dots and ledger lines are held back, since the stem
    // needs all the flags and the dots go as one item.
    void addNotes(Score_pasteup_ctx& ctx, Score_obj_notes& notes, const Score_sys_staff& staff, float dx)
    {
        const auto place = [&](TRect rect) {
            // A region without width is made one unit wide. This also means a stem that was found
            // has a width above zero, which is how the test after the loop tells it from the
            // all-zero starting value.
            if (rect.width <= 0)
                rect.width = 1;
            rect.x += dx;
            rect.y += staff.m_center;
            return rect;
        };
        const std::int64_t below = notes.m_info.has(Notes_flag::ArticAbove) ? 1 : 0;
        TRect stem{0, 0, 0, 0};
        std::vector<TRect> flags, dots, ledgers;
        std::int64_t flagCount = 0;
        for (const Score_draw_region& region : elements(ctx, notes)) {
            const std::int32_t code = region.m_objsub, glyph = region.m_code;
            const TRect rect = place(region.m_rect);
            if (inRange(code, kObjsubHead, kObjsubHead + kObjsubRangeSize - 1)) {
                add(kAddNotehead, {glyph == 24 || glyph == 25 ? 1 : 0}, {}, rect);
            } else if (inRange(code, kObjsubAccidental, kObjsubAccidental + kObjsubRangeSize - 1)) {
                add(kAddAccidental, {accidentalKind(glyph)}, {}, rect);
            } else if (code == kObjsubArticulation) {
                // One glyph can stand for two articulations, but the engine takes one decoration
                // an item, so the glyph's rectangle is shared out among its kinds.
                const std::vector<std::int64_t> kinds = articulationKinds(glyph);
                // Equal slices from the upper edge down, one a kind.
                const float slice = rect.height / float(std::max<std::size_t>(1, kinds.size()));
                // With a height of 12 and two kinds, the slice is 6: the first part starts at
                // rect.y + 6 and the second at rect.y. For an unknown glyph the list is empty and
                // the loop sends nothing; the maximum with 1 above merely avoids dividing by zero.
                for (std::size_t i = 0; i < kinds.size(); ++i) {
                    const TRect part{rect.x, rect.y + rect.height - float(i + 1) * slice, rect.width, slice};
                    add(kAddDecoration, {kinds[i], below}, {}, part);
                }
            } else if (code == kObjsubArpeggio) {
                add(kAddArpeggio, {glyph == 183 ? 1 : glyph == 184 ? 2 : 0}, {}, rect);
            } else if (code == kObjsubStem) {
                stem = rect;
            } else if (inRange(code, kObjsubFlag, kObjsubHead - 1)) {
                flags.push_back(rect);
                // Rectangles and weights are kept apart because one flag glyph may count for two.
                flagCount += flagWeight(glyph);
            } else if (inRange(code, kObjsubDot, kObjsubLedger - 1)) {
                dots.push_back(rect);
            } else if (inRange(code, kObjsubLedger, kObjsubLedger + kObjsubRangeSize - 1)) {
                ledgers.push_back(rect);
            }
        }
        for (const TRect& ledger : ledgers)
            add(kAddLedgerLine, {}, {}, ledger);
        // Flags have no item of their own. They widen the stem's rectangle and raise its number,
        // so flags without a stem region are not told.
        if (stem.width > 0 || stem.height > 0) {
            for (const TRect& flag : flags)
                stem = unite(stem, flag);
            // The number holds both direction and flags: 0 to 4 for stem up, 5 to 9 for stem down.
            // Glyphs 75 and 73 together weigh 3, so a downward stem sends 8. The cap at 4 keeps an
            // upward count from running into the downward numbers.
            const std::int64_t count = std::min<std::int64_t>(flagCount, 4);
            add(kAddStem, {notes.isStemUp() ? count : 5 + count}, {}, stem);
        }
        // All the dots go as one item around them. The number is the note's own dot count, not the
        // number of regions: a chord that draws two dot regions with m_info.dots at 1 sends 1.
        if (!dots.empty()) {
            TRect all = dots[0];
            for (const TRect& dot : dots)
                all = unite(all, dot);
            add(kAddDots, {notes.m_info.dots}, {}, all);
        }
    }

    void addRest(Score_pasteup_ctx& ctx, Score_obj_rest& rest, const Score_sys_staff& staff, float dx)
    {
        std::vector<TRect> dots;
        for (const Score_draw_region& region : elements(ctx, rest)) {
            TRect rect = region.m_rect;
            rect.x += dx;
            rect.y += staff.m_center;
            // Code 906 marks the rest's glyph; any other region is taken for a dot without a
            // further check, so a new kind of region in a rest's drawing would be counted among
            // the dots.
            if (region.m_objsub == 906) {
                const std::int32_t glyph = region.m_code;
                // Glyph 43 is sent as 3. Glyphs 39 and 40 both become 0, and another glyph under
                // this code sends nothing.
                if (glyph >= 41 && glyph <= 46)
                    add(kAddRest, {glyph - 40}, {}, rect);
                else if (glyph == 39 || glyph == 40)
                    add(kAddRest, {0}, {}, rect);
            } else {
                dots.push_back(rect);
            }
        }
        if (!dots.empty()) {
            TRect all = dots[0];
            for (const TRect& dot : dots)
                all = unite(all, dot);
            add(kAddDots, {rest.m_dot_count}, {}, all);
        }
    }

    // One object of a box; dx is the frame's x (or the key signature's
    // offset in the continuous header).
    void addObject(Score_pasteup_ctx& ctx, Score_object& object, const Score_sys_staff& staff, float dx)
    {
        // The object's type picks the writer, and types not listed here are passed over. There is
        // no voice test in this method: addSystem makes it beforehand, while the search for an
        // earlier clef or key calls in without one.
        if (auto* clef = dynamic_cast<Score_obj_clef*>(&object)) {
            addClef(ctx, *clef, staff, dx);
        } else if (auto* keysig = dynamic_cast<Score_obj_keysig*>(&object)) {
            addKeysig(ctx, *keysig, staff, dx);
        } else if (auto* notes = dynamic_cast<Score_obj_notes*>(&object)) {
            addNotes(ctx, *notes, staff, dx);
        } else if (auto* rest = dynamic_cast<Score_obj_rest*>(&object)) {
            addRest(ctx, *rest, staff, dx);
        } else if (auto* expression = dynamic_cast<Score_obj_expression*>(&object)) {
            // Pairs of a glyph and the decoration kind it is told as. The glyphs are all
            // different, so an expression sends at most one item, and one with another glyph sends
            // none.
            static constexpr std::pair<std::int32_t, std::int64_t> kKinds[] = {
                {141, 15}, {142, 13}, {147, 14}, {170, 8}, {178, 12}};
            for (const auto& [glyph, kind] : kKinds)
                if (expression->m_glyph_id == glyph) {
                    TRect rect = bounds(ctx, object);
                    rect.x += dx;
                    rect.y += staff.m_center;
                    add(kAddDecoration, {kind, 0}, {}, rect);
                }
        } else if (auto* pause = dynamic_cast<Score_obj_pause*>(&object)) {
            // Both pause glyphs are told as the same decoration, kind 0.
            if (pause->m_glyph_id == 149 || pause->m_glyph_id == 150) {
                TRect rect = bounds(ctx, object);
                rect.x += dx;
                rect.y += staff.m_center;
                add(kAddDecoration, {0, 0}, {}, rect);
            }
        }
    }

    void addConnector(Score_pasteup_ctx& ctx, Score_connector& connector, std::uint8_t voice)
    {
        // Collects the connector's outline without painting it and reduces it to a rectangle.
        // Nothing is added to it, unlike a box object's. An empty outline gives an all-zero
        // rectangle, which is still sent.
        const auto outline = [&]() {
            Score_draw_opts options;
            options.m_outline_only = true;
            connector.draw(ctx, options);
            return aroundPoints(options.m_outline);
        };
        // Barlines are sent ahead of the staff, measure and voice tests below, so those tests do
        // not hold back any barline of a system that addSystem visits.
        if (auto* barline = dynamic_cast<Score_con_barline*>(&connector)) {
            // The order decides when several flags are set: final wins over double, and double
            // over the repeats. A barline that ends one repeat and starts another gives kind 3
            // here and repeat 2 below.
            const std::int64_t kind = barline->m_finalbar       ? 3
                                      : barline->m_doublebar    ? 2
                                      : barline->m_repeat_end   ? 3
                                      : barline->m_repeat_start ? 4
                                                                : 0;
            const std::int64_t repeat = barline->m_repeat_end ? 2 : barline->m_repeat_start ? 1 : 0;
            add(kAddBarline, {kind, repeat}, {}, outline());
            return;
        }
        // The starting measure alone decides. For measures 5 to 8, a slur from 8 to 9 is told and
        // one from 4 to 6 is not. A start marker of 0 passes whatever the measures are.
        const std::uint32_t start = connector.m_start.cp_pos.m_marker;
        const std::int32_t connectorVoice = foldedVoice(connector.voice());
        if (connector.m_staff_idx != key.staff_idx ||
            !(start == 0 || (start >= key.first_measure && start <= key.last_measure)) ||
            !(connectorVoice == 0 || connectorVoice == voice))
            return;
        if (auto* beam = dynamic_cast<Score_con_beam*>(&connector)) {
            addBeam(ctx, *beam);
        } else if (auto* tuplet = dynamic_cast<Score_con_tuplet*>(&connector)) {
            addTuplet(ctx, *tuplet);
        } else if (auto* tie = dynamic_cast<Score_con_tie*>(&connector)) {
            // A tie without both its ends is not told.
            if (tie->m_objnum_start != 0 && tie->m_objnum_end != 0)
                add(kAddSlur, {connector.m_conn_above ? 0 : 1}, {}, outline());
        } else if (dynamic_cast<Score_con_slur*>(&connector) != nullptr) {
            // Slurs and ties go as the same item, so the engine is not told which of the two it
            // is; the number gives the side, 0 above and 1 below.
            add(kAddSlur, {connector.m_conn_above ? 0 : 1}, {}, outline());
        }
    }

    // The object a beam's position names; null outside the system.
    static Score_object* objectAt(Score_system& system, const Score_connector::Pos& at)
    {
        // The indices are checked from the outside in, each before it is used. The slot found may
        // itself be empty, so a null result is possible inside the system too. The pointer stays
        // owned by its box.
        if (at.cp_nframe >= system.m_frames.size())
            return nullptr;
        Score_frame& frame = system.m_frames[at.cp_nframe];
        if (at.cp_staff_idx >= frame.m_boxes.size() || at.cp_nobj >= frame.m_boxes[at.cp_staff_idx].m_objects.size())
            return nullptr;
        return frame.m_boxes[at.cp_staff_idx].m_objects[at.cp_nobj].get();
    }

    // Connectors draw in layout coordinates.
    std::vector<Score_draw_region> connectorElements(Score_pasteup_ctx& ctx, Score_connector& connector) const
    {
        Score_draw_opts options;
        options.m_collect_regions = true;
        connector.draw(ctx, options);
        return options.m_regions;
    }

    void addBeam(Score_pasteup_ctx& ctx, Score_con_beam& beam)
    {
        std::vector<TRect> segments;
        for (const Score_draw_region& region : connectorElements(ctx, beam)) {
            // Stems drawn by the beam are sent at once, with no flags: 0 for up, 5 for down,
            // matching the numbers addNotes uses. Segments wait until they can be matched with
            // notes.
            if (region.m_objsub == kBeamStemRecord)
                add(kAddStem, {beam.m_conn_above ? 0 : 5}, {}, region.m_rect);
            else if (region.m_objsub == kBeamSegmentsRecord)
                segments.push_back(region.m_rect);
        }
        // The positions name objects by index within a system, so without one the segments cannot
        // be matched; the stems have already been sent by now.
        if (ctx.m_system == nullptr)
            return;
        // Which end lies higher: 0 for a level beam, 1 when the end value is the greater, 2 when
        // the start value is.
        const std::int64_t slope = beam.m_start_qspc == beam.m_end_qspc  ? 0
                                   : beam.m_end_qspc > beam.m_start_qspc ? 1
                                                                         : 2;
        const float spacing = layout.glyphSet(beam.m_is_small).m_beam_spacing;
        const auto isNote = [](const Score_object* object) {
            return object != nullptr && object->isNoteObject() && !object->isGrace();
        };
        // The last position is left out because a segment runs from one note to the next. Writing
        // the test as i + 1 also keeps an empty list from wrapping around.
        for (std::size_t i = 0; i + 1 < beam.m_conn_positions.size(); ++i) {
            Score_object* object = objectAt(*ctx.m_system, beam.m_conn_positions[i]);
            // Segments are matched by position, so a rest or grace note still uses up its index:
            // skipping it must not shift the segments after it.
            if (!isNote(object) || i >= segments.size())
                continue;
            // The next note's flags; 0 when rests end the beam.
            std::int64_t next = 0;
            // For a note with 1 flag, a rest and a note with 2 flags, the first turn looks past
            // the rest and sends 1 and 2 with segment 0; the second turn is skipped.
            for (std::size_t j = i + 1; j < beam.m_conn_positions.size(); ++j)
                if (Score_object* later = objectAt(*ctx.m_system, beam.m_conn_positions[j]); isNote(later)) {
                    next = later->flagCount();
                    break;
                }
            add(kAddBeam, {beam.m_conn_above ? 0 : 1, object->flagCount(), next, slope}, {spacing}, segments[i]);
        }
    }

    void addTuplet(Score_pasteup_ctx& ctx, Score_con_tuplet& tuplet)
    {
        for (const Score_draw_region& region : connectorElements(ctx, tuplet)) {
            if (region.m_objsub == kTupletTextRecord) {
                // One text item a byte of the text, each on its strip.
                const std::string text = toUtf8(tuplet.m_tuplet_text);
                // A text of three bytes on a width of 12 gives strips of 4, starting at 0, 4 and 8
                // from the region's x. The maximum with 1 avoids dividing by zero for an empty
                // text, which sends nothing.
                const float strip = region.m_rect.width / float(std::max<std::size_t>(1, text.size()));
                for (std::size_t i = 0; i < text.size(); ++i) {
                    const hw::Object_handle string =
                        recognizer.m_api->createObject(recognizer.m_engine, hw::kTypeString);
                    if (string == 0)
                        continue;
                    // The name is padded with zeros to eight bytes and all eight are passed, since
                    // the size given is that of the array.
                    static constexpr char kCharset[8] = {'U', 'T', 'F', '-', '8', 0, 0, 0};
                    const hw::Object_handle charset = recognizer.m_api->createObjectEx(
                        recognizer.m_engine, hw::kTypeCharset, kCharset, sizeof kCharset);
                    hw::Engine_call set;
                    set.interface_id = hw::kInterfaceString;
                    set.operation = 1;
                    set.objects = {string, charset};
                    set.text = std::string(1, text[i]);
                    set.xs = {1.0f};
                    recognizer.m_api->call(recognizer.m_engine, set);
                    // Each handle created here is released after the last call that names it: the
                    // charset once the string has its text, the string once the item is added.
                    // Releasing either earlier would leave a call with a dead handle.
                    recognizer.release(charset);
                    hw::Engine_call item;
                    item.interface_id = hw::kInterfaceMusicDocument;
                    item.operation = kAddText;
                    item.objects = {document, string};
                    const TRect rect{region.m_rect.x + float(i) * strip, region.m_rect.y, strip, region.m_rect.height};
                    // The same conversion as in add, written out because this item names a second
                    // object, the string, and add passes the document alone.
                    item.xs = {rect.x, -(rect.y + rect.height), rect.width, rect.height};
                    recognizer.m_api->call(recognizer.m_engine, item);
                    recognizer.release(string);
                }
            } else if (region.m_objsub == kTupletLeftBracketRecord || region.m_objsub == kTupletRightBracketRecord) {
                // 0 and 1 are the left and right bracket above the notes, 2 and 3 the same pair
                // below.
                const std::int64_t kind =
                    (region.m_objsub == kTupletLeftBracketRecord ? 0 : 1) + (tuplet.m_conn_above ? 0 : 2);
                add(kAddTupletBracket, {kind}, {}, region.m_rect);
            }
        }
    }

    void addSystem(Score_system& system, std::uint8_t voice)
    {
        if (key.staff_idx >= system.m_staves.size())
            return;
        const Score_sys_staff& staff = system.m_staves[key.staff_idx];
        for (Score_frame& frame : system.m_frames) {
            const std::uint32_t marker = std::uint32_t(frame.m_marker);
            // Stopping here relies on the frames being in rising measure order.
            if (marker > key.last_measure)
                break;
            // Marker 0 is passed over as not belonging to a measure. The box count is tested frame
            // by frame, because the staff check above covers the system's staves and not each
            // frame's boxes.
            if (marker == 0 || marker < key.first_measure || key.staff_idx >= frame.m_boxes.size())
                continue;
            Score_pasteup_ctx ctx = system.boxContext(canvas, layout, frame, key.staff_idx);
            for (const auto& object : frame.m_boxes[key.staff_idx].m_objects) {
                if (!object)
                    continue;
                // Objects are folded but the caller's voice is not, so it has to come in as 1 to
                // 4. An object in voice 6 then matches voice 2, and an object in voice 0 is told
                // for any voice.
                const std::int32_t objectVoice = foldedVoice(object->voice());
                if (objectVoice == 0 || objectVoice == voice)
                    addObject(ctx, *object, staff, frame.m_x);
            }
        }
        // The connectors borrow the first frame's context, so there has to be one: front() on an
        // empty list is undefined.
        if (system.m_frames.empty())
            return;
        Score_pasteup_ctx ctx = system.boxContext(canvas, layout, system.m_frames.front(), key.staff_idx);
        for (const auto& connector : system.m_connectors)
            if (connector)
                addConnector(ctx, *connector, voice);
    }
};

namespace {

// The start of the segment of a map in force at the measure's start; false
// when none is.
template <class Map>
bool segmentStart(const Map& map, std::uint32_t measure, Score_pos& start)
{
    // The earliest position in the measure. A change at exactly this point counts as in force, one
    // later in the same measure does not. With entries at the starts of measures 1, 5 and 9,
    // measure 7 gives 5. The early stop needs the entries in rising order, and start is left
    // untouched when false is returned.
    const Score_pos at(measure, 0, 1, 0);
    bool found = false;
    for (const auto& [position, value] : map.entries()) {
        if (at < position)
            break;
        start = position;
        found = true;
    }
    return found;
}

}  // namespace

void UI_myscript_recognizer::addLayoutToDocument(hw::Object_handle document, const Score_document& score,
                                                 Score_layout& layout, const RecognizerStrokeKey& key,
                                                 Canvas_output* canvas, std::uint8_t voice)
{
    // Held until the function returns, because system, staff and the writer all refer into the
    // layout.
    const Score_layout_lock held = layout.lock("UI_myscript_recognizer::addLayoutToDocument");
    const bool continuous = layout.isContinuous();
    if (!continuous && key.system_idx >= layout.m_systems.size())
        return;
    // A continuous layout takes its staff from the header system, so key.system_idx is checked
    // above just for the other case, where it is used as an index.
    Score_system& system = continuous ? layout.continuousHeaderSystem() : layout.m_systems[key.system_idx];
    if (key.staff_idx >= system.m_staves.size())
        return;
    Context_writer writer{*this, document, layout, key, canvas};
    const Score_sys_staff& staff = system.m_staves[key.staff_idx];
    // The staff goes first, before any notation placed on it. A negative line count is sent as 0.
    // The first float is the negated height of the top line: a top staffline of 2 with a line
    // spacing of 10 and a centre at 100 gives -120; the second is the staff space.
    writer.addPlain(kAddStaff, {std::int64_t(std::max(0, staff.m_staffline_count))},
                    {-(staff.m_top_staffline * staff.m_line_spc + staff.m_center), staff.m_spc});

    // What is in force at the start.
    if (continuous) {
        for (Score_frame& frame : system.m_frames) {
            if (key.staff_idx >= frame.m_boxes.size())
                continue;
            Score_pasteup_ctx ctx = system.boxContext(canvas, layout, frame, key.staff_idx);
            // Empty slots need no test of their own: a dynamic_cast of a null pointer gives null,
            // and both branches are passed over.
            for (const auto& object : frame.m_boxes[key.staff_idx].m_objects) {
                if (auto* clef = dynamic_cast<Score_obj_clef*>(object.get()))
                    writer.addClef(ctx, *clef, staff, 0.0f);
                else if (auto* keysig = dynamic_cast<Score_obj_keysig*>(object.get()))
                    writer.addKeysig(ctx, *keysig, staff, 30.0f);
            }
        }
    } else if (const Score_part* part = score.findPart(std::int32_t(key.part_id));
               part != nullptr && key.staff_num >= 1 && key.staff_num <= part->maps().clef_maps.size()) {
        // A clef or key drawn before the group's measures: the last one of
        // the system's frames before them.
        const auto lastBefore = [&](auto isWanted) {
            // Keeps overwriting its find, so the last match before the group's first measure wins.
            // The frame is remembered with the object because its x and its box context are needed
            // to place it. If nothing matches, nothing is sent.
            Score_object* last = nullptr;
            Score_frame* lastFrame = nullptr;
            for (Score_frame& frame : system.m_frames) {
                if (std::uint32_t(frame.m_marker) >= key.first_measure)
                    break;
                if (key.staff_idx >= frame.m_boxes.size())
                    continue;
                for (const auto& object : frame.m_boxes[key.staff_idx].m_objects)
                    if (object && isWanted(*object)) {
                        last = object.get();
                        lastFrame = &frame;
                    }
            }
            if (last != nullptr) {
                Score_pasteup_ctx ctx = system.boxContext(canvas, layout, *lastFrame, key.staff_idx);
                writer.addObject(ctx, *last, staff, lastFrame->m_x);
            }
        };
        // A change at the system's first measure is drawn at the system's
        // start, before the measure's own frame, so it is looked for there.
        const bool systemStart = key.first_measure == std::uint32_t(system.m_first_marker);
        Score_pos start;
        // A clef is looked for among the earlier frames unless the change falls in the group's own
        // first measure and that measure does not open the system. In that case addSystem meets it
        // in the measure's frame. For a group starting at measure 5, a change at 3 is looked for
        // here, one at 5 in mid-system is not.
        if (!segmentStart(part->maps().clefMap(key.staff_num), key.first_measure, start) ||
            start.m_marker < key.first_measure || systemStart)
            lastBefore([](Score_object& o) { return dynamic_cast<Score_obj_clef*>(&o) != nullptr; });
        // Keys have one more case than clefs: a key that starts at the first measure of the score
        // is looked for among the earlier frames as well.
        const std::uint32_t firstOfScore = score.metapart().firstMarker();
        // The key maps are counted separately because the outer test covered the clef maps alone.
        // The search for the clef may have left its own position in start, but it is read here
        // after a successful lookup has overwritten it.
        if (key.staff_num <= part->maps().keysig_maps.size() &&
            (!segmentStart(part->maps().keysigMap(key.staff_num), key.first_measure, start) ||
             start.m_marker < key.first_measure || start.m_marker == firstOfScore || systemStart))
            lastBefore([](Score_object& o) { return dynamic_cast<Score_obj_keysig*>(&o) != nullptr; });
    }

    // Goes over all the systems, not just the one in the key, since the group's measures can run
    // across a system break. Stopping at the first later system relies on their being in measure
    // order.
    for (Score_system& each : layout.m_systems) {
        const std::uint32_t first = std::uint32_t(each.m_first_marker), last = std::uint32_t(each.m_last_marker);
        if (first > key.last_measure)
            break;
        const auto inside = [&](std::uint32_t m) { return m >= key.first_measure && m <= key.last_measure; };
        // Three ways to overlap: for measures 5 to 6, a system of 1 to 5 ends inside, one of 6 to
        // 9 starts inside, and one of 4 to 8 encloses them, which neither end test would notice.
        if (inside(first) || inside(last) || (first < key.first_measure && last > key.last_measure))
            writer.addSystem(each, voice);
    }
}
