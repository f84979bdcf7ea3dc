// The small services the objects use: objsub ranges, rectangle overlap,
// enumeration reads and the instrument range behind its interface.
#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/layout/score_draw_opts.h"
#include "score/layout/score_layout_types.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_services.h"
#include "tests/score_obj/notes_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

using notes_test::Chord_bench;

TEST(NotesServices, IndexedObjsubRanges)
{
    struct Case {
        std::int32_t objsub;
        bool indexed;
        std::int32_t index;
    };
    // The rows stand at both ends of each range of 250. The index restarts in every range: 1749 is
    // 1749 - 1500 = 249, and 1750 is 0 again. Outside the ranges it is 0 as well, so a caller has
    // to ask isIndexedObjsub before trusting an index of 0.
    const Case cases[] = {
        {1, false, 0},     {900, false, 0},  {999, false, 0},   {1000, true, 0},   {1249, true, 249},
        {1250, false, 0},  {1499, false, 0}, {1500, true, 0},   {1749, true, 249}, {1750, true, 0},
        {1999, true, 249}, {2000, true, 0},  {2249, true, 249}, {2250, false, 0},  {-1000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objsub);
        EXPECT_EQ(isIndexedObjsub(c.objsub), c.indexed);
        EXPECT_EQ(objsubItemIndex(c.objsub), c.index);
    }
}

TEST(NotesServices, RectanglesOverlapWithinTheMargin)
{
    const TRect a{0, 0, 10, 10};
    struct Case {
        const char* what;
        TRect b;
        float margin;
        bool overlaps;
    };
    // The comparison is strict: a gap of 1 with margin 1 stays apart, a gap of 0.5 does not. Both
    // directions must be close, so the last row fails on its vertical gap of 10 although it is
    // only 0.5 away across.
    const Case cases[] = {
        {"inside", {2, 2, 2, 2}, 0, true},
        {"touching edges do not overlap", {10, 0, 5, 5}, 0, false},
        {"touching within a margin", {10, 0, 5, 5}, 0.5f, true},
        {"a gap as wide as the margin stays apart", {11, 0, 5, 5}, 1, false},
        {"a gap below the margin both ways", {10.5f, 10.5f, 5, 5}, 1, true},
        {"close across but far up", {10.5f, 20, 5, 5}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(a.overlaps(c.b, c.margin), c.overlaps);
        // The test must not depend on which rectangle asks.
        EXPECT_EQ(c.b.overlaps(a, c.margin), c.overlaps);
    }
}

TEST(NotesServices, ReadIntegerProperty)
{
    Core_packet packet(PACKET_NOTES);
    // A value no default would give, so a write on the missing property would show.
    std::int32_t value = -7;
    EXPECT_EQ(readIntegerProperty(packet, PROP_ARTICULATION, value), kPacketNoValue);
    EXPECT_EQ(value, -7);
    ASSERT_EQ(packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_ACCENT), kPacketOk);
    EXPECT_EQ(readIntegerProperty(packet, PROP_ARTICULATION, value), kPacketOk);
    EXPECT_EQ(value, ENUM_ARTICULATION_ACCENT);
    // A missing value is reported by status, but a property of the wrong kind, or one the schema
    // does not know, throws.
    EXPECT_THROW(readIntegerProperty(packet, PROP_VOICE, value), Core_packet_error) << "not an enumeration";
    EXPECT_THROW(readIntegerProperty(packet, 9999, value), Core_packet_error) << "no schema row";
}

// Range 60..72 for every instrument.
class Fixed_range : public Score_instrument_range_source {
public:
    Fixed_range(std::uint8_t low, std::uint8_t high) : m_low(low), m_high(high) {}
    // Ignores the instrument and hands out the constructor's limits; true reports that a range was
    // found.
    bool findRange(const Score_instrument&, std::uint8_t& low, std::uint8_t& high) const override
    {
        low = m_low;
        high = m_high;
        return true;
    }

private:
    std::uint8_t m_low, m_high;
};

// Records the element colours a drawing asks for.
class Element_recorder : public Canvas_output_tsk {
public:
    Element_recorder(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}
    // Does not call the base class, so the request is only noted here.
    void setScreenColor(std::int32_t element) override { elements.push_back(element); }
    std::vector<std::int32_t> elements;
};

class NotesRange : public ::testing::Test {
protected:
    // The source is one setting shared by all tests and points to a range local to the test body.
    // Clearing it here keeps a later test from reading a range that is gone.
    void TearDown() override { setInstrumentRangeSource(nullptr); }
};

TEST_F(NotesRange, NotesOutsideTheInstrumentAreMarked)
{
    struct Case {
        const char* what;
        bool with_source;
        std::uint8_t low, high;
        // One entry per note, or empty when no note is marked.
        std::vector<bool> marked;
    };
    // B3 (59), C4 (60) and C6 (84).
    const Case cases[] = {
        {"no instrument lists: nothing marked", false, 0, 0, {}},
        {"a range marks the notes outside it", true, 60, 72, {true, false, true}},
        {"a range without width marks nothing", true, 60, 60, {}},
        {"a range holding every note keeps no marks", true, 48, 96, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fixed_range range(c.low, c.high);
        // Set before the chord is built, because the marks are made while it is processed.
        setInstrumentRangeSource(c.with_source ? &range : nullptr);
        Chord_bench bench;
        // Degrees are steps of the scale: from -6 to 8 are 14 steps, two octaves, which takes C4
        // (60) to C6 (84).
        const auto notes = bench.chord(0, 1, 4, {{-7}, {-6}, {8}});
        EXPECT_EQ(notes->m_out_of_range, c.marked);
    }
}

TEST_F(NotesRange, MarkingColoursTheNotesOutOfRange)
{
    const Fixed_range range(60, 72);
    setInstrumentRangeSource(&range);
    Chord_bench bench;
    const auto notes = bench.chord(0, 1, 4, {{-6}, {8}});
    // The same chord is drawn twice. Its marks exist both times, so the drawing option alone
    // decides whether the colour is used.
    for (const bool mark : {false, true}) {
        SCOPED_TRACE(mark ? "marking" : "no marking");
        std::FILE* sink = std::tmpfile();
        ASSERT_NE(sink, nullptr);
        Canvas_resources resources;
        Element_recorder canvas(&resources, sink);
        canvas.setScreenMode(true);
        bench.ctx.m_canvas = &canvas;
        Score_draw_opts options;
        options.m_mark_out_of_range = mark;
        notes->draw(bench.ctx, options);
        const auto marked = std::count(canvas.elements.begin(), canvas.elements.end(), 8);
        EXPECT_EQ(marked, mark ? 1 : 0) << "only the C6 head";
        // The canvas lives for one pass of the loop, so the context must let go of it.
        bench.ctx.m_canvas = nullptr;
        std::fclose(sink);
    }
}

}  // namespace
