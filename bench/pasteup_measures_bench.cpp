// The per-measure work of the system paste-up that the pending records and
// the rhythm index do, over every measure of a generated 16-part x
// 200-measure score (4/4: eight eighths with a slur over every two measures
// and a glissando on the last note): one rhythm-index entry per measure for
// all 16 staves, and each staff's pending record advanced and given its tie
// flag. Then the whole system paste-up of every system of the score (page
// mode Down, four measures a system, every glyph a plain box). Baseline: one
// plain walk over the same measures' packets.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "score/document/score_meta_lists.h"
#include "score/document/score_staff_setup.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_barline.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_pendconn.h"
#include "score/pasteup/score_pasteup_rhythm.h"
#include "score/pasteup/score_pasteup_system.h"
#include "score/queries/score_marker_queries.h"
#include "score/rhythm/score_rhythm_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Parts and measures are numbered from 1, so the loops below run up to and including these counts,
// and a vector over the parts is indexed with p - 1.
constexpr std::uint32_t kParts = 16;
constexpr std::uint32_t kMeasures = 200;
constexpr std::uint32_t kLcm = 8;

Core_packet markerPoint(std::uint32_t marker)
{
    Core_packet packet(PACKET_MARKER_POINT);
    packet.setUInt32(PROP_MARKER, marker);
    packet.setUInt32(PROP_RHYTHMIC_LCM, kLcm);
    packet.setUInt32(PROP_RHYTHMIC_BOUND, kLcm);
    return packet;
}

Core_packet eighth(std::uint32_t count)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt32(PROP_RHYTHMIC_DURATION, 1);
    packet.setUInt32(PROP_RHYTHMIC_DIVIS, kLcm);
    packet.setUInt32(PROP_DURATION_COUNT, 1);
    packet.setUInt32(PROP_DURATION_DIVIS, kLcm);
    packet.setUInt8(PROP_VOICE, 1);
    // The pitch cycles through five values: count 0 gives 5000, count 4 gives 5400 and count 5 is
    // back at 5000.
    packet.setUInt16Vector(PROP_PITCHES, {static_cast<std::uint16_t>(5000 + 100 * (count % 5))});
    return packet;
}

// Start and end share region ID 1. The same ID serves for every slur of a part because one ends
// before the next begins.
Core_packet slur(std::uint32_t count, bool start)
{
    Core_packet packet(PACKET_SLUR);
    packet.setUInt32(PROP_RHYTHMIC_COUNT, count);
    packet.setUInt16(PROP_REGION_ID, 1);
    packet.setEnumCode(PROP_START_OR_END, start ? ENUM_START_OR_END_START : ENUM_START_OR_END_END);
    return packet;
}

struct Bench_score {
    Score_document document;
    Score_layout layout;
    Score_system system;

    Bench_score()
    {
        Core_packet_list& meta = document.metapart().packetList();
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            meta.pushBack(markerPoint(m));
        meta.pushBack(Core_packet(PACKET_END_MARKER));
        // The packets were pushed straight into the list, so the cache is rebuilt only once the
        // end marker is in. The parts below follow the same order.
        document.metapart().rebuildMarkerCache();
        for (std::uint32_t p = 1; p <= kParts; ++p) {
            Score_part& part = *document.addPart(p);
            Core_packet_list& list = part.packetList();
            for (std::uint32_t m = 1; m <= kMeasures; ++m) {
                list.pushBack(markerPoint(m));
                // Odd measures start a slur and even ones end it: 1 to 2, 3 to 4, up to 199 to
                // 200. An odd kMeasures would leave the last slur open.
                list.pushBack(slur(0, m % 2 == 1));
                for (std::uint32_t i = 0; i < 8; ++i)
                    list.pushBack(eighth(i));
                Core_packet gliss(PACKET_GLISS);
                // Count 7 is the eighth and last note, as counts start at 0. Pushing the glissando
                // after the notes keeps the counts of the measure's packets ascending.
                gliss.setUInt32(PROP_RHYTHMIC_COUNT, 7);
                list.pushBack(gliss);
            }
            list.pushBack(Core_packet(PACKET_END_MARKER));
            part.rebuildMarkerCache();
            Score_sys_staff staff;
            staff.reset();
            staff.m_part_id = static_cast<std::int32_t>(p);
            staff.m_staff_num = 1;
            staff.m_data_staff_num = 1;
            system.appendStaff(staff);
        }
        // Last, when the metapart and all the parts have their markers.
        buildMarkerTimeMaps(document);
    }
};

// Built on the first call and then shared, so what one benchmark changes in the score is there for
// the next. Each benchmark makes that call before its timed loop.
Bench_score& benchScore()
{
    static Bench_score score;
    return score;
}

void BM_WalkEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            for (std::uint32_t p = 1; p <= kParts; ++p) {
                Score_part& part = *score.document.findPart(static_cast<std::int32_t>(p));
                // Steps before it tests, so the walk of a part ends at the end of its list or at
                // the first packet that belongs to another marker.
                for (Score_part_cursor cursor = part.cursorAtMarker(m);
                     cursor.stepForward() && cursor.currentMarker() == m;)
                    bytes += cursor.packet()->size();
            }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WalkEveryMeasure)->Unit(benchmark::kMillisecond);

void BM_PendingRecordsOfEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    std::vector<Score_pasteup_pendconn> records(kParts);
    for (auto _ : state) {
        std::size_t pending = 0;
        // A record carries what is open from one measure to the next. Starting afresh keeps the
        // end of measure 200 out of the next iteration's measure 1.
        for (Score_pasteup_pendconn& record : records)
            record = Score_pasteup_pendconn();
        // Measures outside, parts inside: each record still sees its own part's measures in
        // ascending order, which the carrying over needs.
        for (std::uint32_t m = 1; m <= kMeasures; ++m)
            for (std::uint32_t p = 1; p <= kParts; ++p) {
                Score_pasteup_pendconn& record = records[p - 1];
                record.resetForMeasure();
                record.advance(score.document, *score.document.findPart(static_cast<std::int32_t>(p)), m);
                pending += record.hasPending(false) ? 1 : 0;
            }
        benchmark::DoNotOptimize(pending);
    }
}
BENCHMARK(BM_PendingRecordsOfEveryMeasure)->Unit(benchmark::kMillisecond);

void BM_RhythmIndexOfEveryMeasure(benchmark::State& state)
{
    Bench_score& score = benchScore();
    Score_rhythm_measure entry;
    for (auto _ : state) {
        std::size_t items = 0;
        for (std::uint32_t m = 1; m <= kMeasures; ++m) {
            buildMeasureRhythmTables(score.document, score.layout, m, score.system, entry);
            // back() needs at least one table in the entry after the build.
            items += entry.m_tables.back().m_items.size();
        }
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_RhythmIndexOfEveryMeasure)->Unit(benchmark::kMillisecond);

// Takes the place of real barline drawing: every kind gets the width of one staff space, and an
// added barline is only counted.
class Barline_widths : public Score_barline_sink {
public:
    float barlineWidth(const Score_layout& layout, const Score_barline_kinds&) override
    {
        return layout.spacesToUnits(1.0f);
    }
    void addBarline(const Score_barline_request&) override { ++m_count; }
    std::size_t m_count = 0;
};

struct Pasteup_score {
    Bench_score& score = benchScore();
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    // Members are initialised in the order they are declared, so resources and sink must stay
    // above the canvas that is built from them.
    Canvas_output_tsk canvas{&resources, sink};
    // Separate from the layout in Bench_score, so the settings below do not reach the rhythm-index
    // benchmark.
    Score_layout layout;
    Score_meta_lists meta;

    Pasteup_score()
    {
        layout.m_space_height = 5.0f;
        layout.m_tab_space_height = 5.0f;
        layout.m_page_mode = kPageModeDown;
        layout.m_max_system_measures = 4;
        layout.m_default_looseness = 0.3f;
        canvas.setScreenMode(false);
        for (std::int32_t id = 1; id < 400; ++id) {
            Canvas_glyph_define glyph;
            glyph.m_glyph_id = id;
            glyph.m_glyph_text = u"x";
            glyph.m_font.m_font_family = u"Bench Music";
            glyph.m_font.m_font_size = 20.0f;
            // The box is 6 wide with its centre at 3, and 2.5 up plus 2.5 down makes it 5 high,
            // the same as the space height set above.
            glyph.m_right_extent = glyph.m_x_to_right = 6.0f;
            glyph.m_x_to_center = 3.0f;
            glyph.m_above_extent = glyph.m_below_extent = 2.5f;
            layout.m_glyphset.m_glyphs[id] = glyph;
            layout.m_small_glyphset.m_glyphs[id] = glyph;
        }
        for (std::uint32_t p = 1; p <= kParts; ++p) {
            readStaffSetup(*score.document.findPart(static_cast<std::int32_t>(p)));
            layout.m_part_list.push_back(static_cast<std::int32_t>(p));
        }
    }
    ~Pasteup_score() { std::fclose(sink); }
};

void BM_PasteupEverySystem(benchmark::State& state)
{
    static Pasteup_score bench;
    Barline_widths barlines;
    for (auto _ : state) {
        std::size_t frames = 0;
        Score_pasteup_params params;
        params.setWidth(2000.0f);
        std::uint32_t first = 1;
        // params carries the position from system to system: the paste-up leaves the last measure
        // it placed in m_last_marker, and the marker after that starts the next system. With four
        // measures in each, systems start at 1, 5, 9 and so on to 197, 50 in all; a first of 0
        // ends the loop.
        for (std::uint32_t index = 0; first != 0; ++index) {
            Score_system system;
            params.startAt(first);
            params.setFirstSystem(index == 0);
            pasteupSystem(params, bench.score.document, bench.canvas, bench.layout, system, bench.meta, index,
                          barlines);
            frames += system.m_frames.size();
            first =
                params.m_last_marker != 0 ? findNextMarker(bench.score.document.metapart(), params.m_last_marker) : 0;
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_PasteupEverySystem)->Unit(benchmark::kMillisecond);

}  // namespace
