// The system-wide connectors: barlines, braces and brackets, staff titles,
// cut marks and multi-bar rests, as a text dump of the system's connectors.
#include "score/pasteup/score_pasteup_system_marks.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/pasteup/score_pasteup_group.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score_obj/score_con_barline.h"
#include "score_obj/score_con_brace.h"
#include "score_obj/score_con_mbar_rest.h"
#include "score_obj/score_con_title.h"
#include "score_tools/score_channel.h"
#include "tests/score/pasteup/frames_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using frames_test::Frames_bench;

// Stored in m_sounding_pitch of an instrument made with in_b_flat. The title test expects such an
// instrument to be shown as the letter B followed by the flat glyph.
constexpr std::int32_t kBFlat = 19;

// Divides by the layout units of one space, so the expected indents and widths hold whatever the
// size of a space. Three decimals show steps such as 0.375 exactly and round off float noise.
std::string spaces(const Score_layout& layout, float units)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(units / layout.spacesToUnits(1.0f)));
    return text;
}

// Each code unit becomes one char, so only ASCII text comes through unchanged. That is enough for
// the titles here: the flat sign is not in the text but in m_title_glyph, which the dump prints as
// a number.
std::string narrow(const ustring& text)
{
    return std::string(text.begin(), text.end());
}

// One line per connector of the system, in order.
std::string dumpConnectors(const Score_system& system, const Score_layout& layout)
{
    std::string out;
    // Connectors are dumped in the order they were added, not sorted by frame, so the expected
    // texts also pin down which pass made which connector first.
    for (const auto& connector : system.m_connectors) {
        const Score_connector* c = connector.get();
        // The first cast that succeeds decides the line. A connector type derived from another one
        // in this chain must be asked for before its base, or it would be dumped as the base.
        if (const auto* bar = dynamic_cast<const Score_con_barline*>(c)) {
            out += "barline frame=" + std::to_string(bar->m_frame_idx) + " marker=" + std::to_string(bar->m_marker);
            out += bar->m_single_bar ? " single" : "";
            out += bar->m_repeat_start ? " repeat-start" : "";
            out += bar->m_repeat_end ? " repeat-end" : "";
            out += " objnum=" + std::to_string(bar->m_score_objnum);
            // The cast gives a signed number, as the expected lines hold a count of -2.
            out += " count=" + std::to_string(static_cast<std::int32_t>(bar->m_start.cp_pos.m_count));
        } else if (const auto* bracket = dynamic_cast<const Score_con_bracket*>(c)) {
            out += "bracket frame=" + std::to_string(bracket->m_bracket_frame) +
                   " staves=" + std::to_string(bracket->m_first_staff_idx) + ".." +
                   std::to_string(bracket->m_final_staff_idx) + " indent=" + spaces(layout, bracket->m_indent);
        } else if (const auto* brace = dynamic_cast<const Score_con_brace*>(c)) {
            out += "brace frame=" + std::to_string(brace->m_brace_frame) +
                   " staves=" + std::to_string(brace->m_first_staff_idx) + ".." +
                   std::to_string(brace->m_final_staff_idx) + " indent=" + spaces(layout, brace->m_indent);
        } else if (const auto* title = dynamic_cast<const Score_con_title*>(c)) {
            out += "title \"" + narrow(title->m_title_text) + "\" glyph=" + std::to_string(title->m_title_glyph) +
                   " staves=" + std::to_string(title->m_first_staff_idx) + ".." +
                   std::to_string(title->m_final_staff_idx) + " vert=" + std::to_string(title->m_text_vert_align);
        } else if (const auto* cut = dynamic_cast<const Score_con_cut_x*>(c)) {
            out += "cut frame=" + std::to_string(cut->m_cut_frame);
        } else if (const auto* rest = dynamic_cast<const Score_con_mbar_rest*>(c)) {
            out += "mbar-rest frame=" + std::to_string(rest->m_frame_idx) +
                   " count=" + std::to_string(rest->m_measure_count) +
                   " digits=" + std::to_string(rest->m_measure_count_glyphs.size());
        } else {
            // A connector of some other type still leaves a line with its type name, so one that a
            // test does not expect makes the comparison fail instead of going unseen.
            out += c->typeName();
        }
        out += "\n";
    }
    return out;
}

// A frame as the passes find it before they run: 30 units wide, its width equal to its natural
// width, and boxes sized for the staves. Tests that need a frame standing for no particular
// measure pass marker 0; m_is_measure stays true even then, and they set the flag they need
// afterwards.
Score_frame measureFrame(std::uint32_t marker, std::size_t staves)
{
    Score_frame frame;
    frame.m_is_measure = true;
    frame.m_marker = static_cast<std::int32_t>(marker);
    // A frame with this flag gets a single bar from pasteupSystemBarlines.
    // clearEdgesBeforeBarlines takes the flag away where a barline frame follows.
    frame.m_draw_right_edge = true;
    frame.m_width = frame.m_natural_width = 30.0f;
    frame.resizeBoxes(staves);
    return frame;
}

// The section repeat that the barline test files at measure 3. It makes pasteupBarlineFrame put a
// frame of its own in front of that measure.
Core_packet repeatStart()
{
    Core_packet packet(PACKET_SECTION_REPEAT);
    packet.setEnumCode(PROP_REPEAT_TYPE, ENUM_REPEAT_TYPE_REPEAT_START);
    return packet;
}

// Measures first..last as groups of a measure frame and the barline frame
// in front of it, their barlines made through the group sink.
void pasteupMeasures(Frames_bench& bench, std::uint32_t first, std::uint32_t last)
{
    // moveIntoSystem needs two lists of rhythm entries to add to. They are declared outside the
    // loop so that one pair serves the whole run of measures; no test reads them.
    std::vector<Score_rhythm_measure> entries;
    std::vector<Score_rhythm_measure> second;
    for (std::uint32_t marker = first; marker <= last; ++marker) {
        Score_pasteup_group group;
        // The measure frame has to be in the group first, since pasteupBarlineFrame is handed the
        // group's frames and places a barline frame relative to it.
        group.m_frames.push_back(measureFrame(marker, bench.system.m_staves.size()));
        Score_group_barline_sink sink(group);
        pasteupBarlineFrame(bench.params, bench.document, bench.canvas, bench.layout, bench.system, marker, false,
                            false, group.m_frames, sink);
        // Frame numbers have to end up counted in the system, not in the group. With a repeat at
        // measure 3, measures 1 and 2 are frames 0 and 1, the repeat frame is 2 and measure 3 is
        // frame 3, which is why the expected repeat barline says frame=2.
        group.moveIntoSystem(bench.system, entries, second);
    }
}

// The repeat barline leads the second dump although its frame is the third: it is made while the
// measures are laid out, and the single bars are appended by the later pass over the whole system.
TEST(SystemBarlines, OneSingleBarPerFrameButNoneBeforeARepeatFrame)
{
    struct Case {
        const char* what;
        bool repeat_at_3;
        const char* dump;
    };
    const Case cases[] = {
        {"every frame draws its right edge: one single bar each at count -2", false,
         "barline frame=0 marker=1 single objnum=0 count=-2\n"
         "barline frame=1 marker=2 single objnum=0 count=-2\n"
         "barline frame=2 marker=3 single objnum=0 count=-2\n"
         "barline frame=3 marker=4 single objnum=0 count=-2\n"},
        {"the frame in front of the repeat frame (measure 2) gets no single bar", true,
         "barline frame=2 marker=2 repeat-start objnum=1 count=-2\n"
         "barline frame=0 marker=1 single objnum=0 count=-2\n"
         "barline frame=3 marker=3 single objnum=0 count=-2\n"
         "barline frame=4 marker=4 single objnum=0 count=-2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench(4);
        if (c.repeat_at_3)
            bench.addMeta(3, repeatStart());
        bench.build();
        pasteupMeasures(bench, 1, 4);
        // Must run between the two neighbouring calls. It needs the repeat barline on frame 2 to
        // exist already, and it has to clear the right edge of frame 1 before
        // pasteupSystemBarlines turns the remaining edges into single bars. Run later, measure 2
        // would have a single bar right in front of the repeat.
        clearEdgesBeforeBarlines(bench.params, bench.system);
        pasteupSystemBarlines(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        EXPECT_EQ(dumpConnectors(bench.system, bench.layout), c.dump);
    }
}

// What counts is the number of shown staves, not of all staves: two staves with one hidden leave
// one, so there is nothing to join. The result is read from the frames' left edge flags, not from
// connectors.
TEST(SystemBarlines, ASystemOfSeveralShownStavesStartsWithABarlineDownThem)
{
    struct Case {
        const char* what;
        std::uint8_t staves;
        bool hide_second;
        bool joined;
    };
    const Case cases[] = {
        {"two staves: the header frame draws its left edge", 2, false, true},
        {"one of two staves hidden: no barline for the one shown", 2, true, false},
        {"a single staff: none", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench(2, c.staves);
        bench.build();
        if (c.hide_second)
            bench.system.m_staves[1].m_is_hidden = true;
        Score_frame header;
        header.m_is_system_header = true;
        header.resizeBoxes(c.staves);
        // The header goes in at index 0 and the measure at index 1. The checks below rely on this
        // order.
        bench.system.m_frames.push_back(header);
        bench.system.m_frames.push_back(measureFrame(1, c.staves));
        pasteupSystemBarlines(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        EXPECT_EQ(bench.system.m_frames[0].m_draw_left_edge, c.joined);
        EXPECT_FALSE(bench.system.m_frames[1].m_draw_left_edge) << "measures draw no left edge";
    }
}

// A barline on frame 0 has no frame in front of it whose edge could be cleared. The pass must skip
// it instead of stepping back to index -1, and must not clear the edge of frame 0 itself.
TEST(SystemBarlines, EdgeClearingIgnoresABarlineOfTheFirstFrame)
{
    Frames_bench bench(2);
    bench.build();
    bench.system.m_frames.push_back(measureFrame(1, 1));
    auto barline = std::make_unique<Score_con_barline>();
    barline->m_frame_idx = 0;
    bench.system.m_connectors.push_back(std::move(barline));
    clearEdgesBeforeBarlines(bench.params, bench.system);
    EXPECT_TRUE(bench.system.m_frames[0].m_draw_right_edge);
}

}  // namespace

namespace {

// Group numbers of one staff. 0 means no group, and staves with the same number share a bracket or
// a brace. Brackets and braces are numbered apart, so {1, 1} is a staff in bracket group 1 and in
// brace group 1.
struct Staff_groups {
    std::int16_t bracket;
    std::int16_t brace;
    bool hidden;
};

TEST(SystemBracesBrackets, SpansIndentsAndTheBracketFrameWidth)
{
    struct Case {
        const char* what;
        std::uint32_t show;
        std::vector<Staff_groups> staves;
        const char* dump;
    };
    // "Single" ignores the group numbers, which are all 0 in its cases, and spans the shown
    // staves. "Groups" goes by the numbers: in the last case staves 0 and 2 share group 1, so the
    // span is 0..2 across the hidden staff between them.
    const Case cases[] = {
        {"\"Single\" with one shown staff: a span of one staff gets no bracket",
         ENUM_SHOW_BRACKETS_SINGLE,
         {{0, 0, false}, {0, 0, true}},
         "frame 1 width=1.375\n"},
        {"\"Single\" with two shown staves: one bracket over both",
         ENUM_SHOW_BRACKETS_SINGLE,
         {{0, 0, false}, {0, 0, false}},
         "bracket frame=1 staves=0..1 indent=0.375\nframe 1 width=1.375\n"},
        {"a piano inside a bracket group: brace at 0, bracket and frame one space more",
         ENUM_SHOW_BRACKETS_GROUPS,
         {{1, 0, false}, {1, 1, false}, {1, 1, false}},
         "bracket frame=1 staves=0..2 indent=1.375\nbrace frame=1 staves=1..2 indent=0.000\n"
         "frame 1 width=2.375\n"},
        {"brackets and braces apart: no overlap, no extra space",
         ENUM_SHOW_BRACKETS_GROUPS,
         {{1, 0, false}, {1, 0, false}, {0, 1, false}, {0, 1, false}},
         "bracket frame=1 staves=0..1 indent=0.375\nbrace frame=1 staves=2..3 indent=0.000\n"
         "frame 1 width=1.375\n"},
        {"a bracketed piano and a free one: the free brace moves one space right",
         ENUM_SHOW_BRACKETS_GROUPS,
         {{1, 1, false}, {1, 1, false}, {0, 2, false}, {0, 2, false}},
         "bracket frame=1 staves=0..1 indent=1.375\nbrace frame=1 staves=0..1 indent=0.000\n"
         "brace frame=1 staves=2..3 indent=1.000\nframe 1 width=2.375\n"},
        {"\"None\" shows the brace alone",
         ENUM_SHOW_BRACKETS_NONE,
         {{1, 1, false}, {1, 1, false}},
         "brace frame=1 staves=0..1 indent=0.000\nframe 1 width=1.375\n"},
        {"a hidden staff splits nothing but is left out of the span",
         ENUM_SHOW_BRACKETS_GROUPS,
         {{1, 0, false}, {1, 0, true}, {1, 0, false}},
         "bracket frame=1 staves=0..2 indent=0.375\n"
         "frame 1 width=1.375\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench(2, static_cast<std::uint8_t>(c.staves.size()));
        bench.layout.m_show_brackets = c.show;
        for (std::size_t i = 0; i < c.staves.size(); ++i) {
            bench.system.m_staves[i].m_bracket_group = c.staves[i].bracket;
            bench.system.m_staves[i].m_brace_group = c.staves[i].brace;
            bench.system.m_staves[i].m_is_hidden = c.staves[i].hidden;
        }
        bench.build();
        // A frame without m_draw_bracket comes first, so the bracket frame is at index 1 and the
        // pass has to look for it by its flag.
        bench.system.m_frames.push_back(measureFrame(0, c.staves.size()));
        // Two bracket frames, both 50 units wide. The first must take on its computed width, while
        // the second keeps its 50 to show that the pass stopped after one.
        for (int k = 0; k < 2; ++k) {
            Score_frame frame = measureFrame(0, c.staves.size());
            frame.m_draw_bracket = true;
            frame.m_width = frame.m_natural_width = 50.0f;
            bench.system.m_frames.push_back(frame);
        }
        pasteupSystemBracesBrackets(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        // Taken after the last push_back, because a growing m_frames would leave an earlier
        // reference dangling.
        const Score_frame& f = bench.system.m_frames[1];
        EXPECT_EQ(f.m_width, f.m_natural_width);
        EXPECT_EQ(bench.system.m_frames[2].m_width, 50.0f) << "only the first bracket frame is handled";
        EXPECT_EQ(dumpConnectors(bench.system, bench.layout) + "frame 1 width=" + spaces(bench.layout, f.m_width) +
                      "\n",
                  c.dump);
    }
}

// With "Single" and two shown staves there would be a bracket over both, but no frame has
// m_draw_bracket. The pass then adds no connector and leaves the 30 units of the measure frame as
// they are.
TEST(SystemBracesBrackets, NothingWithoutABracketFrame)
{
    Frames_bench bench(2, 2);
    bench.layout.m_show_brackets = ENUM_SHOW_BRACKETS_SINGLE;
    bench.build();
    bench.system.m_frames.push_back(measureFrame(1, 2));
    pasteupSystemBracesBrackets(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
    EXPECT_TRUE(bench.system.m_connectors.empty());
    EXPECT_EQ(bench.system.m_frames[0].m_width, 30.0f);
}

}  // namespace

namespace {

// Without in_b_flat the transposition fields keep their defaults, and the title is the plain name
// even where the layout shows transpositions, as the flute cases expect.
Score_instrument instrument(const std::u16string& name, const std::u16string& abbr, std::uint32_t ref, bool in_b_flat)
{
    Score_instrument made;
    made.m_track_ref = ref;
    made.m_track_name.assign(name.begin(), name.end());
    made.m_track_abbr.assign(abbr.begin(), abbr.end());
    if (in_b_flat) {
        made.m_show_transposition = ENUM_SHOW_TRANSPOSITION_INKEY;
        made.m_sounding_pitch = kBFlat;
    }
    return made;
}

// Characters are 8 wide, the flat glyph 4; the title gap 6.
TEST(SystemTitles, NamesOfTheInstrumentsInForceAtTheSystemStart)
{
    // The widths below follow from the sizes above: "Clarinet in B" is 13 characters, 104 units,
    // plus 4 for the flat and 6 for the gap, 114. Plain "Clarinet" is 64 + 6 = 70, "Cl. in B" is
    // 64 + 4 + 6 = 74 and "Flute" is 40 + 6 = 46. With several titles the widest sets the frame
    // width.
    const Score_instrument clarinet = instrument(u"Clarinet", u"Cl.", 21, true);
    const Score_instrument flute = instrument(u"Flute", u"Fl.", 11, false);
    struct Case {
        const char* what;
        std::uint8_t staves;
        std::uint16_t setting;
        std::uint32_t display;
        std::vector<Score_instrument> maps;  // maps 1, 2, 5, 6
        bool hide_second;
        const char* dump;
    };
    // In the dumps vert=2 is a centred title, 1 the upper and 3 the lower of two stacked ones;
    // glyph=1 stands where no flat follows. The first two maps belong to staff 1, the next two to
    // staff 2. Equal instruments on a staff give one title, and one title covers both staves only
    // if all four maps agree and both staves are shown.
    const Case cases[] = {
        {"a clarinet in B flat: name, \"in\", the letter, the flat glyph counted in the frame width",
         1,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_DEFAULT,
         {clarinet, clarinet},
         false,
         "title frame width=114.00\ntitle \"Clarinet in B\" glyph=192 staves=0..0 vert=2\n"},
        {"in \"Concert pitch\" the plain name",
         1,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH,
         {clarinet, clarinet},
         false,
         "title frame width=70.00\ntitle \"Clarinet\" glyph=1 staves=0..0 vert=2\n"},
        {"an abbreviation frame gives the abbreviation",
         1,
         ENUM_SYSTITLE_FIRST_PART_ABBR,
         ENUM_SCORE_TRANSPOSITION_DEFAULT,
         {clarinet, clarinet},
         false,
         "title frame width=74.00\ntitle \"Cl. in B\" glyph=192 staves=0..0 vert=2\n"},
        {"both staves of one instrument: one title centred over both",
         2,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_DEFAULT,
         {flute, flute, flute, flute},
         false,
         "title frame width=46.00\ntitle \"Flute\" glyph=1 staves=0..1 vert=2\n"},
        {"two instruments on staff 1 stack top and bottom; staff 2 gets its own",
         2,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH,
         {flute, clarinet, clarinet, clarinet},
         false,
         "title frame width=70.00\ntitle \"Flute\" glyph=1 staves=0..0 vert=1\n"
         "title \"Clarinet\" glyph=1 staves=0..0 vert=3\ntitle \"Clarinet\" glyph=1 staves=1..1 vert=2\n"},
        {"staff 2 of another instrument: staff 1 and staff 2 apart",
         2,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_CONCERT_PITCH,
         {flute, flute, clarinet, flute},
         false,
         "title frame width=70.00\ntitle \"Flute\" glyph=1 staves=0..0 vert=2\n"
         "title \"Clarinet\" glyph=1 staves=1..1 vert=1\ntitle \"Flute\" glyph=1 staves=1..1 vert=3\n"},
        {"with staff 2 hidden the title stands at staff 1 alone",
         2,
         ENUM_SYSTITLE_FIRST_PART_NAME,
         ENUM_SCORE_TRANSPOSITION_DEFAULT,
         {flute, flute, flute, flute},
         true,
         "title frame width=46.00\ntitle \"Flute\" glyph=1 staves=0..0 vert=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench(4, c.staves);
        bench.layout.m_systitle_first = c.setting;
        bench.layout.m_score_transposition = c.display;
        bench.layout.m_title_gap = 6.0f;
        // Turns a position in c.maps into a map number: the third entry goes to map 5. Cases with
        // one staff list two instruments and so set maps 1 and 2 only. A case must not list more
        // than four.
        const std::uint8_t map_numbers[] = {1, 2, 5, 6};
        for (std::size_t i = 0; i < c.maps.size(); ++i)
            bench.part().maps().instrumentMap(map_numbers[i]).setValue({1, 0, 1, 0}, c.maps[i]);
        // The staff count reaches the part through this packet. readPartControl comes after the
        // push, so that it finds the packet in the part's list.
        Core_packet control(PACKET_PART_CONTROL);
        control.setUInt8(PROP_NUMBER_OF_STAFFS, c.staves);
        bench.part().packetList().pushBack(control);
        bench.part().readPartControl();
        if (c.hide_second)
            bench.system.m_staves[1].m_is_hidden = true;
        bench.build();
        bench.system.m_first_marker = 1;
        // Built once m_systitle_first is set, as the header holds a title frame only when that
        // setting asks for one. Marker 1 matches m_first_marker, the measure whose instruments are
        // named.
        bench.system.m_frames = bench.header(1);
        pasteupSystemTitles(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        const Score_frame* frame = titleFrame(bench.system);
        ASSERT_NE(frame, nullptr);
        char width[48];
        // This width stays in layout units, not spaces, so it can be added up from the character
        // widths.
        std::snprintf(width, sizeof width, "title frame width=%.2f\n", static_cast<double>(frame->m_width));
        EXPECT_EQ(width + dumpConnectors(bench.system, bench.layout), c.dump);
        for (const auto& connector : bench.system.m_connectors) {
            const auto* title = dynamic_cast<const Score_con_title*>(connector.get());
            ASSERT_NE(title, nullptr);
            // The gap of 6 already counted in the frame width is also handed to each title as its
            // right padding.
            EXPECT_EQ(title->m_padding_right, 6.0f);
            EXPECT_GT(title->m_text_bounds.right, title->m_text_bounds.left) << "measured";
        }
    }
}

// m_systitle_first is left at its default here, so header(1) makes no title frame. The pass must
// then return without adding a title, although the system has other header frames.
TEST(SystemTitles, NothingWithoutATitleFrame)
{
    Frames_bench bench(4);
    bench.build();
    bench.system.m_first_marker = 1;
    bench.system.m_frames = bench.header(1);
    pasteupSystemTitles(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
    EXPECT_TRUE(bench.system.m_connectors.empty());
}

}  // namespace

namespace {

// Both ends count: 12 - 5 + 1 = 8. The bench has 12 measures, so an end of 40 is cut to 12 and
// gives 12 - 3 + 1 = 10, two digit glyphs. For 7..6 the count is 0, which still takes one glyph
// for the digit.
TEST(SystemMbarRests, CountsTheMeasuresOfEachRestFrame)
{
    struct Case {
        const char* what;
        std::int32_t start;
        std::int32_t end;
        const char* dump;
    };
    const Case cases[] = {
        {"a rest over 5..12 counts 8 measures, one digit", 5, 12, "mbar-rest frame=1 count=8 digits=1\n"},
        {"an end past the last measure stops at the last", 3, 40, "mbar-rest frame=1 count=10 digits=2\n"},
        {"an end before the start counts none", 7, 6, "mbar-rest frame=1 count=0 digits=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames_bench bench(12);
        bench.build();
        // An ordinary measure in front, which must get no rest connector; it also puts the rest
        // frame at index 1, as the dumps expect.
        bench.system.m_frames.push_back(measureFrame(4, 1));
        Score_frame rest = measureFrame(c.start, 1);
        rest.m_is_mbar_rest = true;
        rest.m_mbar_rest_marker_start = c.start;
        rest.m_mbar_rest_marker_end = c.end;
        bench.system.m_frames.push_back(rest);
        pasteupSystemMbarRests(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        EXPECT_EQ(dumpConnectors(bench.system, bench.layout), c.dump);
    }
}

// The crosses depend on both the frame's flag and m_hide_cuts. With cuts shown, the same two
// flagged frames give an empty dump.
TEST(SystemCutMarks, ACrossOnEachCutFrameOnlyWhileCutsAreHidden)
{
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "cuts hidden" : "cuts shown");
        Frames_bench bench(4);
        bench.layout.m_hide_cuts = hide;
        bench.build();
        // Marker 0 stands for a cut frame in this list, so frames 1 and 3 are flagged below, while
        // frames 0 and 2 are plain measures that must stay without a cross.
        for (std::uint32_t marker : {1u, 0u, 4u, 0u}) {
            Score_frame frame = measureFrame(marker, 1);
            frame.m_is_cut_frame = marker == 0;
            bench.system.m_frames.push_back(frame);
        }
        pasteupSystemCutMarks(bench.params, bench.document, bench.canvas, bench.layout, bench.system);
        EXPECT_EQ(dumpConnectors(bench.system, bench.layout), hide ? "cut frame=1\ncut frame=3\n" : "");
    }
}

}  // namespace
