// Reads back what the page shows of an engraving fixture.
#include "tests/tools/engraving_notes_shown.h"

#include "core/core_enum_codes.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_box.h"
#include "score/layout/score_connector.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_beam.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_instrument.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_rest.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engraving_notes {

namespace {

// The glyph ids of the key-signature natural and flat.
constexpr std::int32_t kKeyNaturalGlyph = 59;
constexpr std::int32_t kKeyFlatGlyph = 60;

// Walks every system, frame, box and object of the layout and appends plain values to the page.
// Nothing put into the page points back into the layout, so it stays usable after the layout is
// gone. Horizontal values become page x by adding the frame's m_x, vertical ones page y by adding
// the staff's m_center.
void readSystems(Canvas_output& surface, Score_layout& layout, Shown_page& page)
{
    // Markers are gathered from all systems before anything else is read, because measurePlace
    // looks them up in page.markers. Filled during the main walk instead, the list would lack the
    // markers of later frames.
    for (Score_system& system : layout.m_systems)
        for (const Score_frame& frame : system.m_frames)
            if (frame.m_is_measure)
                page.markers.push_back(frame.m_marker);
    for (std::size_t s = 0; s < layout.m_systems.size(); ++s) {
        Score_system& system = layout.m_systems[s];
        // One entry is added per system, even one without staves, so staff_lines can be indexed by
        // the system number stored in chords, clefs and connectors.
        page.staff_lines.emplace_back();
        for (const Score_sys_staff& staff : system.m_staves) {
            // Half the height between the outer lines: five lines spaced 6 apart give 4 * 6 / 2 =
            // 12, so the lines lie 12 above and below the center. The max keeps a staff of one
            // line or none at height 0 instead of a negative one.
            const float half = static_cast<float>(std::max(staff.m_staffline_count, 1) - 1) * staff.m_line_spc / 2.0f;
            page.staff_lines.back().emplace_back(staff.m_center + half, staff.m_center - half);
        }
        for (Score_frame& frame : system.m_frames) {
            // The box index k doubles as the staff index: it is stored as staff_idx and used
            // unchecked in system.m_staves[k], so a frame must not hold more boxes with rests or
            // notes than the system has staves.
            for (std::size_t k = 0; k < frame.m_boxes.size(); ++k) {
                Score_pasteup_ctx ctx = system.boxContext(&surface, layout, frame, k);
                for (const std::unique_ptr<Score_object>& object : frame.m_boxes[k].m_objects) {
                    // Keys in frames that are not measures are left out here; those in a system's
                    // trailer are taken further down.
                    if (const auto* key = dynamic_cast<const Score_obj_keysig*>(object.get());
                        key != nullptr && frame.m_is_measure) {
                        Shown_key shown{measurePlace(page, frame.m_marker), k, {}};
                        // Adds one letter per drawn item, so two naturals followed by a flat read
                        // "nnb". Any glyph other than the natural and the flat counts as a sharp.
                        for (const TKeysig_draw_item& item : key->m_draw_items)
                            shown.glyphs += item.glyph_id == kKeyNaturalGlyph ? "n"
                                            : item.glyph_id == kKeyFlatGlyph  ? "b"
                                                                              : "#";
                        TBounds bounds;
                        object->getBounds(ctx, bounds, false);
                        shown.left = frame.m_x + bounds.left;
                        shown.right = frame.m_x + bounds.right;
                        page.keys.push_back(shown);
                    }
                    // Only the staff is recorded for a trailer key: its measure stays 0, its
                    // glyphs empty and its extent 0.
                    if (dynamic_cast<const Score_obj_keysig*>(object.get()) != nullptr && frame.m_is_system_trailer)
                        page.trailer_keys.push_back({0, k, {}});
                    if (auto* clef = dynamic_cast<Score_obj_clef*>(object.get())) {
                        TBounds bounds;
                        clef->getBounds(ctx, bounds, false);
                        // The measure is 0 for any frame that is not a measure; the header and
                        // trailer flags then tell where the clef stands.
                        page.clefs.push_back({s, frame.m_is_measure ? measurePlace(page, frame.m_marker) : 0, k,
                                              clef->clefType(), frame.m_is_system_header, frame.m_is_system_trailer,
                                              frame.m_x + bounds.left, frame.m_x + bounds.right});
                    }
                    if (const auto* change = dynamic_cast<const Score_obj_instrument*>(object.get());
                        change != nullptr && change->m_object_visible)
                        page.instrument_labels.push_back(toUtf8(change->m_instrument_text));
                    if (auto* rest = dynamic_cast<Score_obj_rest*>(object.get())) {
                        // The entry is pushed with its identity first, and the measured values are
                        // filled in through back(), so no other rest may be pushed in between.
                        page.rests.push_back(
                            {measurePlace(page, frame.m_marker), k, rest->m_voice, rest->m_staff_deg, rest->glyphId()});
                        TBounds bounds;
                        rest->getBounds(ctx, bounds, false);
                        const Score_sys_staff& staff = system.m_staves[k];
                        // The column comes from stemX, not from the glyph's bounds, so it can be
                        // compared with the stem_x of chords.
                        page.rests.back().x = frame.m_x + rest->stemX(ctx);
                        page.rests.back().low = staff.m_center + bounds.below;
                        page.rests.back().high = staff.m_center + bounds.above;
                        page.rests.back().left = frame.m_x + bounds.left;
                        page.rests.back().right = frame.m_x + bounds.right;
                        page.rests.back().space = staff.m_spc;
                    }
                    auto* notes = dynamic_cast<Score_obj_notes*>(object.get());
                    // Everything below is for notes only. Reading another kind of object has to
                    // happen above this point.
                    if (notes == nullptr)
                        continue;
                    Shown_chord chord;
                    chord.system = s;
                    chord.measure = measurePlace(page, frame.m_marker);
                    chord.staff_idx = k;
                    chord.count = notes->m_rh_count;
                    chord.lcm = frame.m_rhythmic_lcm;
                    chord.grace = notes->m_grace_num;
                    chord.voice = notes->voice();
                    // Heads and articulations are sorted into pairs of parallel lists: degrees[i]
                    // belongs to head_staves[i], and artic_degrees[i] to artic_staves[i]. The
                    // staff comes from the item, so a head may name another staff than the chord's
                    // box. Other item types are skipped.
                    for (const TNoteobj_item& item : notes->m_items) {
                        if (item.item_type == kNoteItemArticulation) {
                            chord.artic_staves.push_back(item.staffidx);
                            chord.artic_degrees.push_back(item.staffdeg);
                        }
                        if (item.item_type != kNoteItemHead)
                            continue;
                        chord.degrees.push_back(item.staffdeg);
                        chord.head_staves.push_back(item.staffidx);
                    }
                    chord.grace_flag = notes->isGrace();
                    // A stem that exists but is hidden counts as no stem. The stem's x and ends
                    // are still filled in below, so check this flag before relying on them.
                    chord.stem = notes->hasStem() && !notes->m_info.has(Notes_flag::StemHidden);
                    chord.stem_up = notes->isStemUp();
                    chord.slash = notes->hasGraceSlash();
                    chord.beamed = notes->m_info.has(Notes_flag::Beamed);
                    chord.flags = notes->flagCount();
                    chord.draws_flags = notes->drawsFlags(ctx);
                    chord.x = frame.m_x + notes->columnX(ctx);
                    chord.stem_x = frame.m_x + notes->stemX(ctx);
                    float start = 0.0f;
                    float end = 0.0f;
                    notes->stemExtent(ctx, start, end, true);
                    const Score_sys_staff& staff = system.m_staves[k];
                    // The extent is in line spaces from the staff's center, and min and max put
                    // the lower end first whichever way the stem points. With center 100 and line
                    // spacing 6, an extent from 1 to -2.5 gives low 85 and high 106.
                    chord.stem_low = staff.m_center + std::min(start, end) * staff.m_line_spc;
                    chord.stem_high = staff.m_center + std::max(start, end) * staff.m_line_spc;
                    page.chords.push_back(chord);
                }
            }
        }
        for (const std::unique_ptr<Score_connector>& connector : system.m_connectors) {
            Shown_connector shown;
            shown.system = s;
            shown.type = connector->typeName();
            shown.staff_idx = connector->m_staff_idx;
            shown.start = connector->m_start.cp_pos;
            shown.end = connector->m_end.cp_pos;
            // Only beams fill in the grace and tremolo flags, the anchors and the edges; for other
            // connectors these keep their defaults.
            if (const auto* beam = dynamic_cast<const Score_con_beam*>(connector.get())) {
                shown.grace = beam->m_is_grace;
                shown.tremolo = beam->m_is_trem;
                for (const Score_connector::Pos& anchor : beam->m_conn_positions)
                    shown.anchor_staves.push_back(anchor.cp_staff_idx);
                // A staff index outside the system leaves both edges at 0.
                if (shown.staff_idx < system.m_staves.size()) {
                    const Score_sys_staff& staff = system.m_staves[shown.staff_idx];
                    // Beam heights are in quarter spaces from the staff's center: 6 on a staff
                    // with a space of 8 lies 6 * 8 / 4 = 12 above it.
                    shown.start_edge = staff.m_center + beam->m_start_qspc * staff.m_spc / 4.0f;
                    shown.end_edge = staff.m_center + beam->m_end_qspc * staff.m_spc / 4.0f;
                }
            }
            // If the system has no frame for the barline's index, x stays 0.
            if (const auto* barline = dynamic_cast<const Score_con_barline*>(connector.get())) {
                // A single barline stands at its frame's right edge, the others in a frame of their own.
                if (const Score_frame* frame = system.getFrame(static_cast<std::int32_t>(barline->m_frame_idx)))
                    shown.x = frame->m_x + (barline->isSingleBar() ? frame->actualWidth() : 0.0f);
            }
            page.connectors.push_back(shown);
        }
    }
}

}  // namespace

// With markers 10, 20, 30, marker 20 gives 2. An unknown marker gives 0, which no measure has, and
// a repeated one gives its first place.
std::int32_t measurePlace(const Shown_page& page, std::int32_t marker)
{
    const auto it = std::find(page.markers.begin(), page.markers.end(), marker);
    return it == page.markers.end() ? 0 : static_cast<std::int32_t>(it - page.markers.begin()) + 1;
}

Shown_page showFixture(const std::string& name, const std::function<void(Score_model&)>& adjust)
{
    Shown_page page;
    Score_model model;
    Convert_outcome outcome;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
    // import is therefore reported and the steps below still run.
    EXPECT_TRUE(readScoreForConvert(Temp_folder::widePath(kNotesFixtures / (name + ".musicxml")), model, outcome))
        << toUtf8(outcome.m_message);
    // The change is made before the page view and the layout, so both see it. An empty function is
    // skipped, since calling it would throw.
    if (adjust)
        adjust(model);
    std::vector<ustring> warnings;
    const std::int32_t view = ensurePageView(model, warnings);
    EXPECT_GE(view, 0);
    // A negative view would turn into a huge index in the cast below, so the caller gets an empty
    // page and a reported failure.
    if (view < 0)
        return page;
    ustring error;
    // The page is read inside the callback, where the surface and the layout are at hand. The
    // error text is only converted when the expectation fails, after the call has had its chance
    // to fill it.
    EXPECT_TRUE(
        pasteupViewForPrint(model, static_cast<std::uint32_t>(view), error,
                            [&](Canvas_output& surface, Score_layout& layout) { readSystems(surface, layout, page); }))
        << toUtf8(error);
    return page;
}

// Takes the chords of all staves and voices, grace notes included, so callers filter by staff_idx,
// voice or grace_flag. A measure without chords gives an empty list.
std::vector<Shown_chord> chordsIn(const Shown_page& page, std::int32_t measure)
{
    std::vector<Shown_chord> out;
    for (const Shown_chord& chord : page.chords)
        if (chord.measure == measure)
            out.push_back(chord);
    // The sort is not stable: chords at the same x, such as two voices in one column, come in no
    // fixed order.
    std::sort(out.begin(), out.end(), [](const Shown_chord& a, const Shown_chord& b) { return a.x < b.x; });
    return out;
}

// Copies the connectors whose type name matches exactly, in layout order: system by system, not
// sorted by position. Callers that need musical order sort the result themselves.
std::vector<Shown_connector> connectorsOf(const Shown_page& page, const std::string& type)
{
    std::vector<Shown_connector> out;
    for (const Shown_connector& connector : page.connectors)
        if (connector.type == type)
            out.push_back(connector);
    return out;
}

}  // namespace engraving_notes
