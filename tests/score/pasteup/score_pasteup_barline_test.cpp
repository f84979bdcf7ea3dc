// Barline frames at measure boundaries and the barline connectors asked for.
#include "score/pasteup/score_pasteup_barline.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/pasteup/score_pasteup_frames_dump.h"
#include "tests/score/pasteup/frames_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frames_test::Frames_bench;

// Widths that tell the kinds apart; the requests as one line each.
class Recording_sink : public Score_barline_sink {
public:
    // Each kind adds its own amount to a base of 2, and no two combinations give the same sum, so
    // a width in the frame dump shows which kinds were passed in. A shared end and start give 2 +
    // 10 + 20 = 32, and a start after the header gives 2 + 20 + 100 = 122. A dashed bar adds
    // nothing here and stays at 2.
    float barlineWidth(const Score_layout&, const Score_barline_kinds& kinds) override
    {
        return 2.0f + (kinds.m_repeat_end ? 10.0f : 0.0f) + (kinds.m_repeat_start ? 20.0f : 0.0f) +
               (kinds.m_doublebar ? 1.0f : 0.0f) + (kinds.m_finalbar ? 4.0f : 0.0f) +
               (kinds.m_after_header ? 100.0f : 0.0f);
    }
    // Flags are written in a fixed order whatever order they were set in, so the expected strings
    // can be compared exactly. A shared repeat arrives as two requests and therefore gives two
    // lines.
    void addBarline(const Score_barline_request& r) override
    {
        std::string line = "frame " + std::to_string(r.m_frame_idx) + " marker " + std::to_string(r.m_marker);
        if (r.m_repeat_end)
            line += " end";
        if (r.m_repeat_start)
            line += " start";
        if (r.m_repeat_shared)
            line += " shared";
        if (r.m_doublebar)
            line += " double";
        if (r.m_finalbar)
            line += " final";
        if (r.m_dashedbar)
            line += " dashed";
        if (r.m_after_header)
            line += " after-header";
        // Every character gets its own " text " prefix, so a count of 12 would read "text 1 text
        // 2". The narrowing cast keeps only characters that fit a char, which is enough for
        // digits.
        for (char16_t c : r.m_repeat_text)
            line += " text " + std::string(1, static_cast<char>(c));
        m_lines += line + "\n";
        // The whole request is kept because the text line leaves out the object number, which the
        // numbering test reads.
        m_requests.push_back(r);
    }
    std::string m_lines;
    std::vector<Score_barline_request> m_requests;
};

// A repeats value of 0 leaves the count property unset, which differs from storing a zero.
Core_packet repeat(std::uint16_t type, std::uint32_t repeats = 0)
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnumCode(PROP_REPEAT_TYPE, type);
    if (repeats != 0)
        packet.setUInt32(PROP_NUMBER_OF_REPEATS, repeats);
    return packet;
}

// Sets one flag per packet, so a boundary that is both double and final needs two packets.
Core_packet sectionBreak(std::int32_t property)
{
    Core_packet packet(PACKET_SECTION_BREAK);
    packet.setBool(property, true);
    return packet;
}

// Width and natural width start equal at 30, so a dump that still shows 30.00 proves the pass left
// the measure frame's widths alone.
Score_frame measureFrame(std::uint32_t marker, std::size_t staves, bool after_header)
{
    Score_frame frame;
    frame.m_is_measure = true;
    frame.m_marker = static_cast<std::int32_t>(marker);
    frame.m_is_after_header = after_header;
    frame.m_width = frame.m_natural_width = 30.0f;
    frame.resizeBoxes(staves);
    return frame;
}

struct Boundary_run {
    std::string frames;
    std::string barlines;
};

// With end false the group already holds the measure's frame and the barline frame goes in front
// of it, hence frame index 0. With end true the group starts empty, so whatever the dump shows was
// made by the call.
Boundary_run runBoundary(Frames_bench& bench, std::uint32_t marker, bool end, bool after_header)
{
    std::vector<Score_frame> group;
    if (!end)
        group.push_back(measureFrame(marker, bench.system.m_staves.size(), after_header));
    Recording_sink sink;
    pasteupBarlineFrame(bench.params, bench.document, bench.canvas, bench.layout, bench.system, marker, end, false,
                        group, sink);
    return {dumpPasteupFrames(group), sink.m_lines};
}

TEST(BarlineFrame, BoundariesGiveTheirFramesAndBarlines)
{
    // The packets go into measure 5, while marker is the measure handed to the call: 5 when
    // looking from the measure after the boundary, 4 with end set when looking from the measure
    // before it. Both views expect barlines reported under marker 4 and a frame attached to 5.
    struct Case {
        const char* what;
        std::vector<Core_packet> packets;
        bool continuation;
        std::uint32_t marker;
        bool end;
        bool after_header;
        const char* frames;
        const char* barlines;
    };
    // Frame width and barline text can differ on purpose: with both section breaks the width is 2
    // + 1 + 4 = 7, yet the request is only double. The after-header case also sets the
    // continuation flag and expects no dashed bar.
    const Case cases[] = {
        {"a repeat end and start share one frame",
         {repeat(ENUM_REPEAT_TYPE_REPEAT_END), repeat(ENUM_REPEAT_TYPE_REPEAT_START)},
         false,
         5,
         false,
         false,
         "barline marker=0 attached=5 width=32.00 natural=32.00 x=0.00\n"
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         "frame 0 marker 4 end shared\nframe 0 marker 4 start shared\n"},
        {"three repeats show the text 3",
         {repeat(ENUM_REPEAT_TYPE_REPEAT_END, 3)},
         false,
         5,
         false,
         false,
         "barline marker=0 attached=5 width=12.00 natural=12.00 x=0.00\n"
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         "frame 0 marker 4 end text 3\n"},
        {"a continuation measure gets a dashed bar in front",
         {},
         true,
         5,
         false,
         false,
         "barline marker=0 attached=5 width=2.00 natural=2.00 x=0.00\n"
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         "frame 0 marker 4 dashed\n"},
        {"a double bar wins over a final bar",
         {sectionBreak(PROP_FINAL_BAR), sectionBreak(PROP_DOUBLE_BAR)},
         false,
         5,
         false,
         false,
         "barline marker=0 attached=5 width=7.00 natural=7.00 x=0.00\n"
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         "frame 0 marker 4 double\n"},
        {"at a system's first measure only the start repeat stays",
         {repeat(ENUM_REPEAT_TYPE_REPEAT_END), repeat(ENUM_REPEAT_TYPE_REPEAT_START)},
         true,
         5,
         false,
         true,
         "barline marker=0 attached=5 width=122.00 natural=122.00 x=0.00\n"
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         "frame 0 marker 4 start after-header\n"},
        {"the end of the previous system keeps the repeat end and closes its last measure",
         {repeat(ENUM_REPEAT_TYPE_REPEAT_END), repeat(ENUM_REPEAT_TYPE_REPEAT_START)},
         false,
         4,
         true,
         false,
         "barline marker=0 attached=5 width=12.00 natural=12.00 x=0.00\n",
         "frame 0 marker 4 end\n"},
        {"a plain boundary makes nothing",
         {},
         false,
         5,
         false,
         false,
         "measure marker=5 width=30.00 natural=30.00 x=0.00\n",
         ""},
    };
    // A fresh bench per case is needed because a run can write object numbers into the document's
    // packets.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench;
        for (const Core_packet& packet : c.packets)
            bench.addMeta(5, packet);
        bench.build();
        if (c.continuation) {
            // The flag is written into the cached node after build, so it changes the very packet
            // list that the run reads.
            Core_packet_node* point = bench.document.metapart().cachedMarkerNode(5);
            ASSERT_NE(point, nullptr);
            point->m_packet.setBool(PROP_CONTINUATION_MEASURE, true);
        }
        const Boundary_run run = runBoundary(bench, c.marker, c.end, c.after_header);
        EXPECT_EQ(run.frames, c.frames);
        EXPECT_EQ(run.barlines, c.barlines);
    }
}

// No packet is added, yet a final bar is expected, with width 2 + 4 = 6. The request names marker
// 12 itself, and the dump has no attached measure.
TEST(BarlineFrame, FinalBarAfterTheEndMarkerBelongsToTheLastMeasure)
{
    Frames_bench bench;
    bench.build();
    const Boundary_run run = runBoundary(bench, 12, true, false);
    EXPECT_EQ(run.frames, "barline marker=0 width=6.00 natural=6.00 x=0.00\n");
    EXPECT_EQ(run.barlines, "frame 0 marker 12 final\n");
}

TEST(BarlineFrame, NumbersOnlyTheGivenDocumentAndOnlyOnce)
{
    Frames_bench bench;
    bench.addMeta(5, repeat(ENUM_REPEAT_TYPE_REPEAT_END));
    bench.build();
    const Core_packet_list original = bench.document.metapart().packetList();
    // A print or export paste-up works on a copy of the document.
    Score_document copy = bench.document;

    std::vector<std::int32_t> objnums;
    // Both runs use the same copy but a new group and sink, so a number can only carry over
    // through the copy's packets.
    for (int run = 0; run < 2; ++run) {
        std::vector<Score_frame> group{measureFrame(5, 1, false)};
        Recording_sink sink;
        pasteupBarlineFrame(bench.params, copy, bench.canvas, bench.layout, bench.system, 5, false, false, group, sink);
        ASSERT_EQ(sink.m_requests.size(), 1u);
        objnums.push_back(sink.m_requests[0].m_score_objnum);
    }
    // Without this check two zeros would pass the equality test below.
    EXPECT_NE(objnums[0], 0);
    EXPECT_EQ(objnums[0], objnums[1]) << "the second run keeps the number the first gave";
    EXPECT_TRUE(bench.document.metapart().packetList() == original) << "the original's packets are unchanged";
    EXPECT_FALSE(copy.metapart().packetList() == original) << "the copy's repeat packet got its number";
}

}  // namespace
