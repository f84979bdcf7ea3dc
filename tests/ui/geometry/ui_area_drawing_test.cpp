// Score areas drawn through the text-dump canvas: a small score in three
// systems for print (against a reviewed golden) and on screen, and the
// continuous strip's measure numbers.
#include "ui/geometry/ui_area_screen.h"
#include "ui/geometry/ui_cursor_draw.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/screen/ui_screen.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/check/score_document_check.h"
#include "score/document/score_layout_defaults.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_tempo.h"
#include "tests/score/score_test_packets.h"
#include "tests/score_obj/source_data_folder.h"
#include "tests/support/test_data.h"
#include "tests/ui/ui_geometry_fixture.h"
#include "text/text_convert.h"

#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kLcm = 4;
// B4 and D5 as packet pitch codes.
constexpr std::uint16_t kPitchB4 = 5600;
constexpr std::uint16_t kPitchD5 = 5800;
// Twelve half notes and a cue note; the hidden staff holds two of them.
constexpr std::size_t kNotesDrawnInPrint = 10;

// Six measures of 4/4 in two one-staff parts, two measures to a system on
// one tall page, with system breaks shown and cue notes not printed; part 1's first
// measure holds a cue note besides its own.
void buildModel(Score_model& model, bool continuous = false)
{
    model.headerPackets().pushBack(Core_packet(PACKET_DOCUMENT));
    Core_packet control(PACKET_LAYOUT_CONTROL);
    setDefaultLayoutProperties(control, 2, true, false);
    control.setUInt32(PROP_MAX_SYSTEM_MEASURES, 2);
    control.setEnumCode(PROP_SHOW_SYSTEM_BREAKS, 2);
    control.setBool(PROP_PRINT_CUE_NOTES, false);
    // A tall page, so that the three systems share it.
    control.setFloat(PROP_PAGE_HEIGHT, 1400.0f);
    if (continuous)
        control.setEnumCode(PROP_PAGE_MODE, ENUM_PAGE_MODE_CONTINUOUS);
    model.headerPackets().pushBack(control);
    Core_packet_list& meta = model.metapart().packetList();
    for (std::uint32_t m = 1; m <= 6; ++m) {
        meta.pushBack(score_test::markerPoint(m, kLcm, kLcm));
        if (m == 1) {
            Core_packet meter(PACKET_TIME_SIGNATURE);
            meter.setUInt32Vector(PROP_METER_COUNTS, {4});
            meter.setUInt32Vector(PROP_METER_DIVISORS, {4});
            meta.pushBack(meter);
        }
    }
    score_test::addEnd(meta);
    // Half notes: the document check counts positions from the durations.
    const auto half = [](std::uint32_t count, std::uint16_t pitch) {
        Core_packet packet = score_test::notes(count, 2, kLcm, 1, {pitch});
        packet.setUInt32(PROP_DURATION_COUNT, 1);
        packet.setUInt32(PROP_DURATION_DIVIS, 2);
        return packet;
    };
    for (std::uint32_t id = 1; id <= 2; ++id) {
        Score_part* part = model.addPart(id);
        for (std::uint32_t m = 1; m <= 6; ++m) {
            part->packetList().pushBack(score_test::markerPoint(m, kLcm, kLcm));
            part->packetList().pushBack(half(0, kPitchB4));
            if (id == 1 && m == 1) {
                Core_packet cue = half(2, kPitchD5);
                cue.setBool(PROP_IS_CUES, true);
                part->packetList().pushBack(cue);
            }
        }
        score_test::addEnd(part->packetList());
    }
    repairQuietly(model, false);
    model.rebuildLayouts();
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Draws onto a text-dump canvas and returns what it wrote.
template <typename Draw>
std::string dumped(bool screen, const Draw& draw)
{
    // An unnamed file of this process: the tests run side by side.
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return {};
    {
        Canvas_resources resources;
        Canvas_output_tsk canvas(&resources, file);
        canvas.setScreenMode(screen);
        draw(canvas);
        canvas.releaseStyleRefs();
    }
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

struct Area_drawing : testing::Test {
    Source_data_folder data_folder;
    Score_model model;
    Score_layout* layout = nullptr;
    TRect page_area;

    void SetUp() override
    {
        buildModel(model);
        ustring error;
        ASSERT_TRUE(pasteupViewOnDumpSurface(model, 0, error));
        layout = model.layoutAt(0);
        ASSERT_EQ(layout->m_systems.size(), 3u);
        ASSERT_EQ(layout->m_pages.size(), 1u);
        // Part 2's staff is hidden in the second system.
        layout->m_systems[1].m_staves[1].m_is_hidden = true;
        // The paste-up carries the cue flag to the second chord of part 1's
        // first measure.
        Score_obj_notes* cue = nullptr;
        for (Score_frame& frame : layout->m_systems[0].m_frames)
            if (frame.m_marker == 1 && !frame.m_boxes.empty() && frame.m_boxes[0].m_objects.size() == 2)
                cue = dynamic_cast<Score_obj_notes*>(frame.m_boxes[0].m_objects[1].get());
        ASSERT_NE(cue, nullptr);
        EXPECT_TRUE(cue->isCue());
        EXPECT_EQ(cue->m_rh_count, 2);
        const Score_page& page = layout->m_pages.front();
        page_area = TRect{page.m_left, page.m_bottom, page.m_right - page.m_left, page.m_top - page.m_bottom};
    }
};

// The golden shows, in the order drawn: the page with its two system-break
// marks (0x21b5) after systems 0 and 1, then the three systems with their
// staff lines, notes and barlines; no cue note, and no staff lines or notes
// of part 2 in system 1.
TEST_F(Area_drawing, PrintLeavesOutCuesAndHiddenStavesAndMarksSystemBreaks)
{
    const std::string drawn =
        dumped(false, [&](Canvas_output& canvas) { drawAreaPrint(&model, *layout, canvas, page_area); });
    EXPECT_EQ(occurrences(drawn, "showText (0x21b5)"), 2u);
    EXPECT_EQ(occurrences(drawn, "*** notes ***"), kNotesDrawnInPrint);
    EXPECT_EQ(occurrences(drawn, "*** system 2 ***"), 1u);

    const std::filesystem::path golden = testDataFolder() / "area_print.txt";
    if (std::getenv("SCRIVO_UPDATE_GOLDENS") != nullptr) {
        std::ofstream(golden, std::ios::binary) << drawn;
        GTEST_SKIP() << "golden rewritten";
    }
    EXPECT_EQ(drawn, readFile(golden));
}

TEST_F(Area_drawing, ScreenFadesCuesAndDrawsPageBackgrounds)
{
    UI_state state;
    Area_view view;
    view.visible = page_area;
    bool overlays = false;
    view.draw_overlays = [&](Canvas_output&, const TRect&) { overlays = true; };
    const std::string drawn = dumped(
        true, [&](Canvas_output& canvas) { drawAreaScreen(&model, *layout, canvas, state, page_area, view, false); });
    EXPECT_TRUE(overlays);
    EXPECT_EQ(occurrences(drawn, "*** drawAreaScreen ***"), 1u);
    // The cue note faded, not left out.
    EXPECT_EQ(occurrences(drawn, "*** notes ***"), kNotesDrawnInPrint + 1);
    EXPECT_EQ(occurrences(drawn, "showText (0x21b5)"), 2u);
    // Only overlays: no score.
    overlays = false;
    const std::string only = dumped(
        true, [&](Canvas_output& canvas) { drawAreaScreen(&model, *layout, canvas, state, page_area, view, true); });
    EXPECT_TRUE(overlays);
    EXPECT_EQ(occurrences(only, "*** object"), 0u);
}

// With the layout-handles switch on, every shown staff of every system gets
// its spacing handle; with it off, none.
TEST_F(Area_drawing, LayoutHandlesSwitchShowsAHandleForEveryShownStaff)
{
    UI_state state;
    Area_view view;
    view.visible = page_area;
    std::vector<std::string> handles;
    for (const Score_system& system : layout->m_systems)
        for (const Score_sys_staff& staff : system.m_staves) {
            if (staff.m_is_hidden)
                continue;
            const TRect r = system.staffHandleRect(*layout, staff);
            char line[160];
            std::snprintf(line, sizeof line, "  rectangle (x=%g,y=%g,w=%g,h=%g)", double{r.x}, double{r.y},
                          double{r.width}, double{r.height});
            handles.push_back(line);
        }
    ASSERT_GT(handles.size(), 3u);
    for (const bool on : {false, true}) {
        state.modes().setShowDragHandles(on);
        const std::string drawn = dumped(true, [&](Canvas_output& canvas) {
            drawAreaScreen(&model, *layout, canvas, state, page_area, view, false);
        });
        for (const std::string& handle : handles)
            EXPECT_EQ(occurrences(drawn, handle), on ? 1u : 0u) << handle;
    }
    // Print never shows them.
    state.modes().setShowDragHandles(true);
    const std::string printed =
        dumped(false, [&](Canvas_output& canvas) { drawAreaPrint(&model, *layout, canvas, page_area); });
    state.modes().setShowDragHandles(false);
    EXPECT_EQ(printed,
              dumped(false, [&](Canvas_output& canvas) { drawAreaPrint(&model, *layout, canvas, page_area); }));
}

int g_paste_lists = 0;

void listNoStaves(Score_document&, Score_layout&, const UI_state&, std::vector<std::uint32_t>& staves)
{
    ++g_paste_lists;
    staves.clear();
}

// The hit-test switch paints every drawn part in the pick colour of its id
// (red 94); a caret in the select mode asks where a paste would go.
TEST_F(Area_drawing, ScreenTakesTheHitTestSwitchAndThePasteMarks)
{
    UI_state state;
    state.setUIMode(kModeSelect);
    state.selection().setEnd(Score_pos(1, 0, kLcm, 0));
    state.selection().setStart(state.selection().end());
    Area_view view;
    view.visible = page_area;
    setPasteStaffLister(&listNoStaves);
    const std::string pick = "setFillColor (r=0.368627,";
    for (const bool hit_test : {false, true}) {
        state.modes().mutableDebug().m_show_with_hit_test = hit_test;
        g_paste_lists = 0;
        const std::string drawn = dumped(true, [&](Canvas_output& canvas) {
            drawAreaScreen(&model, *layout, canvas, state, page_area, view, false);
        });
        EXPECT_EQ(g_paste_lists, 1);
        if (hit_test)
            EXPECT_GE(occurrences(drawn, pick), kNotesDrawnInPrint);
        else
            EXPECT_EQ(occurrences(drawn, pick), 0u);
    }
    setPasteStaffLister(nullptr);
}

// A continuous layout whose first part plays a named instrument from the
// start, with a tempo of 96 crotchets; part 2 has no instrument.
// In the handwriting mode the pen's strokes, finished and being drawn, are
// laid over the page: a point without a width takes twice the line width.
TEST_F(Area_drawing, HandwritingModeDrawsTheInkStrokes)
{
    UI_state state;
    Area_view view;
    view.visible = page_area;
    const float x = page_area.x + 100.0f;
    const float y = page_area.y + 700.0f;
    state.pointer().addInkStroke({{x, y, 0.0f}, {x + 30.0f, y + 1.0f, 3.0f}, {x + 60.0f, y + 2.0f, 0.0f}});
    state.pointer().addInkPoint(x, y - 40.0f, 0.0f);
    state.pointer().addInkPoint(x + 5.0f, y - 41.0f, 0.0f);
    const auto drawnIn = [&](std::uint32_t mode) {
        state.setUIMode(mode);
        return dumped(true, [&](Canvas_output& canvas) {
            drawAreaScreen(&model, *layout, canvas, state, page_area, view, false);
        });
    };
    const auto segment = [](float width, float x0, float y0, float x1, float y1) {
        char text[160];
        std::snprintf(text, sizeof text, "setLineWidth (w=%g)\n", width);
        std::string out = text;
        std::snprintf(text, sizeof text, "  moveTo (x=%g,y=%g)\n  lineTo (x=%g,y=%g)", x0, y0, x1, y1);
        return std::make_pair(out, std::string(text));
    };
    const std::pair<std::string, std::string> segments[] = {
        segment(3.0f, x, y, x + 30.0f, y + 1.0f),
        segment(2.0f, x + 30.0f, y + 1.0f, x + 60.0f, y + 2.0f),
        segment(2.0f, x, y - 40.0f, x + 5.0f, y - 41.0f),
    };
    const std::string hand = drawnIn(kModeHandwriting);
    const std::string select = drawnIn(kModeSelect);
    for (const auto& [width, line] : segments) {
        const std::size_t at = hand.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // The width set last before the segment.
        EXPECT_EQ(hand.rfind("setLineWidth", at), hand.rfind(width, at)) << line;
        EXPECT_EQ(select.find(line), std::string::npos) << line;
    }
}

// A connector being placed from measure 1 of part 1 to the pointer: drawn on
// each system the range reaches, nothing for a slur or hairpin while the
// range is one position, and none outside the two-click modes.
TEST_F(Area_drawing, ConnectorPreviewSpansTheSystemsOfTheRange)
{
    UI_state state;
    state.entry().setOctaveType(ENUM_OCTAVE_TYPE_8VA);
    state.entry().setHairpinDir(ENUM_HAIRPIN_DIRECTION_CRESC);
    state.entry().setGuitartechnique(ENUM_GUITAR_TECHNIQUE_PALM_MUTE);
    const auto over = [](std::uint32_t marker, std::uint32_t count) {
        TPoint_info info;
        info.m_over_pos = Score_pos(marker, count, kLcm, 0);
        info.m_part_id = 1;
        info.m_staff_num = 1;
        info.m_staff_deg = 4;
        return info;
    };
    const auto previewIn = [&](std::uint32_t mode, std::uint32_t end_marker) {
        state.setUIMode(mode);
        state.entry().setStretchStart(over(1, 0));
        state.pointer().setPointerInfo(over(end_marker, 2));
        return dumped(true,
                      [&](Canvas_output& canvas) { drawConnectorPreview(&model, *layout, canvas, state, false); });
    };
    const struct {
        std::uint32_t mode;
        std::uint32_t end_marker;
        const char* type;
        std::size_t drawn;
    } cases[] = {
        {kModeSlurSecond, 2, "*** slur ***", 1},
        {kModeSlurSecond, 4, "*** slur ***", 2},
        {kModeSlurSecond, 6, "*** slur ***", 3},
        {kModeTrillSecond, 4, "*** trill ***", 2},
        {kModeOctaveSecond, 3, "*** octave ***", 2},
        {kModeHairpinSecond, 2, "*** hairpin ***", 1},
        {kModeGuitarTechniqueSecond, 4, "*** guitartechnique ***", 2},
        {kModeNote, 4, "*** slur ***", 0},
    };
    for (const auto& c : cases) {
        const std::string drawn = previewIn(c.mode, c.end_marker);
        EXPECT_EQ(occurrences(drawn, c.type), c.drawn) << c.mode << " to " << c.end_marker;
    }
    // One position: no slur, but a trill line still shows.
    state.setUIMode(kModeSlurSecond);
    state.entry().setStretchStart(over(1, 0));
    state.pointer().setPointerInfo(over(1, 0));
    const std::string single =
        dumped(true, [&](Canvas_output& canvas) { drawConnectorPreview(&model, *layout, canvas, state, false); });
    EXPECT_EQ(occurrences(single, "*** slur"), 0u);
    // A hairpin entered as text shows from the first click on.
    state.setUIMode(kModeHairpinSecond);
    const std::string hairpin =
        dumped(true, [&](Canvas_output& canvas) { drawConnectorPreview(&model, *layout, canvas, state, false); });
    EXPECT_EQ(occurrences(hairpin, "*** hairpin"), 0u);
    state.entry().setHairpinAsText(true);
    const std::string text =
        dumped(true, [&](Canvas_output& canvas) { drawConnectorPreview(&model, *layout, canvas, state, false); });
    EXPECT_EQ(occurrences(text, "*** cresc/dim ***"), 1u);
}

TEST(AreaContinuous, MarginNamesTheInstrumentAndTheTempo)
{
    Score_model model;
    buildModel(model, true);
    Core_packet flute(PACKET_INSTRUMENT);
    flute.setUInt32(PROP_TRACK_REFERENCE, 10001);
    flute.setUInt32(PROP_INSTRUMENT_ID, 1);
    flute.setString(PROP_TRACK_NAME, u"Flute");
    model.headerPackets().pushBack(flute);
    Core_packet use(PACKET_USE_INSTRUMENT);
    use.setUInt32Vector(PROP_TRACK_REFS, {10001});
    Core_packet_list& list = model.findPart(1)->packetList();
    list.insertBefore(list.firstNode()->m_next, use);
    Core_packet tempo(PACKET_TEMPO);
    tempo.setUInt32(PROP_BEAT_COUNT, 1);
    tempo.setUInt32(PROP_BEAT_DIVIS, 4);
    tempo.setDouble(PROP_BEATS_PER_MIN, 96.0);
    Core_packet_list& meta = model.metapart().packetList();
    meta.insertBefore(meta.firstNode()->m_next, tempo);
    repairQuietly(model, false);
    model.rebuildLayouts();
    ustring error;
    ASSERT_TRUE(pasteupViewOnDumpSurface(model, 0, error));
    Score_layout& layout = *model.layoutAt(0);
    ASSERT_TRUE(layout.isContinuous());
    const TRect area{0.0f, -400.0f, 400.0f, 400.0f};
    UI_state state;
    const auto margin = [&](bool names) {
        return dumped(true, [&](Canvas_output& canvas) {
            drawContinuousMargin(&model, layout, canvas, state, area, 23.0f, true, names);
        });
    };
    const std::string drawn = margin(true);
    const std::string name = "showText ('Flute')";
    const std::string mark =
        "showText ('" + toUtf8(Score_obj_tempo::tempoMarkText(Score_dur(1, 4), 96.0, false)) + "')";
    EXPECT_EQ(occurrences(drawn, name), 1u);
    EXPECT_EQ(occurrences(drawn, mark), 1u);
    // The tempo three staff spaces above the name.
    const auto yBefore = [&](const std::string& text) {
        const std::size_t at = drawn.rfind("textPos", drawn.find(text));
        const std::size_t y = drawn.find("y=", at);
        return y == std::string::npos ? 0.0f : std::stof(drawn.substr(y + 2));
    };
    EXPECT_NEAR(yBefore(mark) - yBefore(name), 3.0f * layout.spaceSize(), 0.01f);
    const std::string bare = margin(false);
    EXPECT_EQ(occurrences(bare, name), 0u);
    EXPECT_EQ(occurrences(bare, mark), 0u);
}

// At scroll 0 the margin ends where the strip's first measure begins, so
// that no measure starts under it; a point in it hits nothing of the strip.
TEST(AreaContinuous, MarginEndsWhereTheFirstMeasureBegins)
{
    Score_model model;
    buildModel(model, true);
    ustring error;
    ASSERT_TRUE(pasteupViewOnDumpSurface(model, 0, error));
    Score_layout& layout = *model.layoutAt(0);
    ASSERT_TRUE(layout.isContinuous());
    ASSERT_FALSE(layout.m_systems.empty());
    const Score_frame* first = nullptr;
    for (const Score_frame& frame : layout.m_systems.front().m_frames)
        if (frame.m_marker > 0 && first == nullptr)
            first = &frame;
    ASSERT_NE(first, nullptr);
    const Score_rect_bounds& header = layout.continuousHeaderSystem().m_bounds;
    ASSERT_GT(header.right, header.left) << "the header holds the clef";
    float right = 0.0f;
    float line = 0.0f;
    UI_state state;
    dumped(true, [&](Canvas_output& canvas) {
        line = canvas.defaultLineWidth();
        right = drawContinuousMargin(&model, layout, canvas, state, TRect{0.0f, -400.0f, 800.0f, 400.0f}, 23.0f, true);
    });
    EXPECT_GE(right, header.right) << "the margin covers its header";
    EXPECT_LE(right, first->m_x + line) << "the first measure at " << first->m_x << " starts right of the margin";

    state.pointer().setVisibleRect(TRect{0.0f, -400.0f, 800.0f, 400.0f});
    EXPECT_TRUE(inContinuousMargin(layout, state, header.right - 1.0f));
    EXPECT_FALSE(inContinuousMargin(layout, state, first->m_x + 1.0f));
    state.pointer().setVisibleRect(TRect{first->m_x, -400.0f, 800.0f, 400.0f});
    EXPECT_TRUE(inContinuousMargin(layout, state, first->m_x + 1.0f)) << "scrolled, the first measure is under it";
}

TEST(AreaContinuous, MeasureNumbersAtLowZoomLabelFirstAndEveryFifth)
{
    Score_layout layout;
    layout.m_space_height = geometry_fixture::kSpace;
    layout.m_page_mode = kPageModeContinuous;
    Score_system system;
    system.m_bounds = Score_rect_bounds{0.0f, 1200.0f, 0.0f, -100.0f};
    for (int m = 1; m <= 12; ++m) {
        Score_frame frame = geometry_fixture::frame(100.0f * static_cast<float>(m - 1), 100.0f, m, 0);
        frame.m_measnum_text = u"#" + ustring(1, static_cast<char16_t>(u'a' + m - 1));
        system.m_frames.push_back(std::move(frame));
    }
    layout.m_systems.push_back(std::move(system));
    const TRect area{0.0f, -100.0f, 1200.0f, 100.0f};
    struct Case {
        float zoom;
        const char* labelled;
    } cases[] = {{0.4f, "aej"}, {1.0f, "abcdefghijkl"}};
    for (const Case& c : cases) {
        const std::string drawn =
            dumped(true, [&](Canvas_output& canvas) { drawContinuousMeasureNumbers(layout, canvas, area, c.zoom); });
        std::string seen;
        for (char letter = 'a'; letter <= 'l'; ++letter)
            if (drawn.find(std::string("#") + letter) != std::string::npos)
                seen += letter;
        EXPECT_EQ(seen, c.labelled) << c.zoom;
    }
}

}  // namespace
