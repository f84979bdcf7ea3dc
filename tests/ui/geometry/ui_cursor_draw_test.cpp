// The cursor decorations and the insertion bar drawn on a recording screen
// canvas over the layout made by hand in ui_geometry_fixture.h.
#include "ui/geometry/ui_cursor_draw.h"
#include "ui/geometry/ui_geometry.h"
#include "ui/geometry/ui_pointer.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_output_tsk.h"
#include "graphics/canvas_resources.h"
#include "score/document/score_document.h"
#include "tests/ui/ui_geometry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace geometry_fixture;

// A text-dump canvas that also keeps the screen colours asked for, the
// texts shown and the line segments stroked with their widths.
class Recording_canvas : public Canvas_output_tsk {
public:
    // One lineTo call: the pen position before it, the end point it names and the line width set
    // at that moment, all as the caller passed them.
    struct Segment {
        float x0, y0, x1, y1, width;
    };

    Recording_canvas(Canvas_resources* resources, std::FILE* file) : Canvas_output_tsk(resources, file) {}

    // Each override notes its arguments and then forwards to the base class, so the text dump goes
    // on unchanged while the tests read the record.
    void setScreenColor(std::int32_t element) override
    {
        elements.push_back(element);
        Canvas_output_tsk::setScreenColor(element);
    }
    void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) override
    {
        texts.emplace_back(characters, count);
        Canvas_output_tsk::showText(ref, characters, count);
    }
    void setLineWidth(float width) override
    {
        // The width is kept because lineTo is not told it; a segment takes whatever width was set
        // last.
        m_width = width;
        Canvas_output_tsk::setLineWidth(width);
    }
    // Moving the pen records nothing; it only fixes where the next segment starts.
    void moveTo(float x, float y) override
    {
        m_x = x;
        m_y = y;
        Canvas_output_tsk::moveTo(x, y);
    }
    void lineTo(float x, float y) override
    {
        segments.push_back({m_x, m_y, x, y, m_width});
        // The pen follows to the end point so that chained calls join up: moveTo(0, 0), lineTo(5,
        // 0), lineTo(5, 3) gives the segments (0, 0)-(5, 0) and (5, 0)-(5, 3).
        m_x = x;
        m_y = y;
        Canvas_output_tsk::lineTo(x, y);
    }
    void rectangle(float x, float y, float w, float h) override
    {
        ++rectangles;
        Canvas_output_tsk::rectangle(x, y, w, h);
    }

    bool usedElement(std::int32_t element) const
    {
        for (const std::int32_t e : elements)
            if (e == element)
                return true;
        return false;
    }

    // These lists only grow while drawing. A test clears the ones it is about to read, or it would
    // see marks left by an earlier case.
    std::vector<std::int32_t> elements;
    std::vector<ustring> texts;
    std::vector<Segment> segments;
    int rectangles = 0;

private:
    float m_width = 0.0f;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

// The order of the members matters, since they are initialised as declared: the canvas takes the
// address of the resources and the opened sink, and the painter takes the canvas and the layout.
struct Cursor_drawing : testing::Test {
    std::unique_ptr<Score_layout> layout = makeLayout();
    Score_document document;
    UI_state state;
    Canvas_resources resources;
    std::FILE* sink = std::fopen("/dev/null", "w");
    Recording_canvas canvas{&resources, sink};
    Area_painter painter{&canvas, layout.get()};

    ~Cursor_drawing() override
    {
        // A destructor's body runs before its members are destroyed, so the canvas and the
        // resources it points to both still exist when the style references are released.
        canvas.releaseStyleRefs();
        std::fclose(sink);
    }

    // The default point lies on the centre line of staff 0, whose top line is at y -10 with 5
    // units to a space. Larger y is higher on the page.
    void point(std::uint32_t mode, float x = 50.0f, float y = -20.0f)
    {
        state.setUIMode(mode);
        setCursorInfo(state, &document, layout.get(), x, y);
    }
};

TEST_F(Cursor_drawing, LabelsBesideThePointer)
{
    struct Case {
        std::uint32_t mode;
        std::int32_t value;
        const char16_t* shown;
    } cases[] = {
        {kModeOctaveFirst, 1, nullptr}, {kModeOctaveFirst, 2, u"8va"}, {kModeOctaveSecond, 5, u"15mb..."},
        {kModeBend, 13, u"?"},          {kModeBend, 0, u"Y"},          {kModeTabNote, 7, u"7"},
    };
    for (const Case& c : cases) {
        // Each value goes into all three entry fields, so the mode alone decides which one becomes
        // the label: 7 under kModeTabNote reads "7" although the octave and bend types are 7 too.
        state.entry().setOctaveType(c.value);
        state.entry().setBendType(c.value);
        state.entry().setTabNumber(c.value);
        point(c.mode);
        canvas.texts.clear();
        drawCursor(painter, state);
        // A null label demands that no text at all is shown. Otherwise the comparison is with a
        // list of one, so an extra text fails as well as a wrong one.
        if (c.shown == nullptr)
            EXPECT_TRUE(canvas.texts.empty()) << c.mode << " " << c.value;
        else
            EXPECT_EQ(canvas.texts, std::vector<ustring>{c.shown}) << c.mode << " " << c.value;
    }
}

TEST_F(Cursor_drawing, VoiceLabels)
{
    // Voice 1 alone gets no label. Several voices are joined with a plus and share one colour
    // element, while voice 2 alone has its own. The element 0 of the first case is never looked
    // at.
    struct Case {
        std::vector<std::uint8_t> voices;
        const char16_t* label;
        std::int32_t element;
    } cases[] = {
        {{1}, nullptr, 0},
        {{1, 3}, u"v1+3", ENUM_OUTPUT_ELEMENT_CV12},
        {{2}, u"v2", ENUM_OUTPUT_ELEMENT_CV2},
    };
    for (const Case& c : cases) {
        state.entry().setVoices(c.voices);
        point(kModeNote);
        canvas.texts.clear();
        canvas.elements.clear();
        drawCursor(painter, state);
        bool labelled = false;
        // Only texts starting with "v" count as labels, so other texts drawn with the note cursor
        // do not disturb the check.
        for (const ustring& t : canvas.texts)
            labelled = labelled || t.starts_with(u"v");
        if (c.label == nullptr) {
            EXPECT_FALSE(labelled);
            continue;
        }
        EXPECT_NE(std::find(canvas.texts.begin(), canvas.texts.end(), ustring(c.label)), canvas.texts.end());
        EXPECT_TRUE(canvas.usedElement(c.element));
    }
}

TEST_F(Cursor_drawing, RepeatTypeThreePutsTheDotsLeftOfTheThickLine)
{
    // Type 1 is the mirror case, with its dots to the right of the thick line.
    for (const std::int32_t type : {1, 3}) {
        state.entry().setRepeatType(type);
        point(kModeRepeat);
        canvas.segments.clear();
        drawCursor(painter, state);
        float thick_x = 0.0f;
        std::vector<float> dots;
        for (const auto& s : canvas.segments) {
            // A dot is recognised by its length, a horizontal stroke between 0.005 and 0.02 units
            // long. That test comes first so that a dot stroked 2 units wide or more is not taken
            // for the thick line.
            if (s.x1 - s.x0 > 0.005f && s.x1 - s.x0 < 0.02f)
                dots.push_back(s.x0);
            else if (s.width >= 2.0f)
                thick_x = s.x0;
        }
        // Two dots beside each of the three shown staves.
        ASSERT_EQ(dots.size(), 6u) << type;
        for (const float x : dots) {
            if (type == 3)
                EXPECT_LT(x, thick_x);
            else
                EXPECT_GT(x, thick_x);
        }
    }
}

TEST_F(Cursor_drawing, InsertionBarHidesOnceADragHasMovedThreeUnits)
{
    // Start and end both equal the play position, which makes the selection a caret and not a
    // range.
    state.modes().setPlayPos(Score_pos(1, 1, 4));
    state.selection().setStart(state.modes().playPos());
    state.selection().setEnd(state.selection().start());
    state.selection().setPartId(7);
    // The limit holds for each axis by itself, not for the distance: (2.9, -2.9) is about 4.1
    // units away and keeps the bar, while 3.0 along one axis hides it.
    struct Case {
        bool drag;
        TPoint end;
        bool bar;
    } cases[] = {
        {false, {0, 0}, true},
        {true, {2.9f, -2.9f}, true},
        {true, {3.0f, 0.0f}, false},
        {true, {0.0f, 3.0f}, false},
    };
    for (const Case& c : cases) {
        state.pointer().setInDrag(c.drag);
        state.pointer().setDragStart(TPoint{0, 0});
        state.pointer().setDragEnd(c.end);
        canvas.elements.clear();
        drawInsertionCursor(painter, state);
        EXPECT_EQ(canvas.usedElement(ENUM_OUTPUT_ELEMENT_SPBR), c.bar) << c.end.x << "," << c.end.y;
    }
    // Not dragging: the part box of part 7 follows the bar.
    state.pointer().setInDrag(false);
    // The drag end is still (0, 3) from the last case, so this also shows that a leftover end
    // point has no effect once the drag flag is off.
    canvas.elements.clear();
    drawInsertionCursor(painter, state);
    EXPECT_TRUE(canvas.usedElement(ENUM_OUTPUT_ELEMENT_PTBR));
    // Playing: the playing bar instead.
    state.modes().setPlaying(true);
    // Playback stands in measure 2 while the caret stays in measure 1; the caret's own bar must go
    // even though the selection is unchanged.
    state.modes().setPlayPos(Score_pos(2, 0, 2));
    canvas.elements.clear();
    drawInsertionCursor(painter, state);
    EXPECT_TRUE(canvas.usedElement(ENUM_OUTPUT_ELEMENT_PLBR));
    EXPECT_FALSE(canvas.usedElement(ENUM_OUTPUT_ELEMENT_SPBR));
}

// The staves a stand-in for the note-entry engines names: 0, the hidden
// staff 1, 2, and one the system lacks.
std::vector<std::uint32_t> g_listed{0, 1, 2, 7};
// The lister is registered as a plain function, which cannot capture anything, so its call count
// lives outside the fixture and each check resets it.
int g_list_calls = 0;

void listStaves(Score_document&, Score_layout&, const UI_state&, std::vector<std::uint32_t>& staves)
{
    ++g_list_calls;
    staves = g_listed;
}

TEST_F(Cursor_drawing, SelectionStaffMarksDotTheStavesAPasteWouldFill)
{
    // Of the listed staves 0, 1, 2 and 7, this leaves 0 and 2 to be marked.
    layout->m_systems[0].m_staves[1].m_is_hidden = true;
    // With 5 units to a space this is 3.75. The lambda below compares widths exactly, so the
    // drawing has to arrive at the very same float.
    const float dot_width = 0.75f * kSpace;
    const auto dots = [&] {
        std::vector<Recording_canvas::Segment> out;
        for (const auto& s : canvas.segments)
            if (s.width == dot_width)
                out.push_back(s);
        return out;
    };
    // The first case meets every condition for the marks; each later one breaks a single
    // condition.
    struct Case {
        const char* what;
        std::uint32_t mode;
        Score_pos end;
        bool registered;
        bool marks;
    } cases[] = {
        {"a caret in the select mode", kModeSelect, Score_pos(1, 1, 4), true, true},
        {"a range", kModeSelect, Score_pos(1, 3, 4), true, false},
        {"another mode", kModeNote, Score_pos(1, 1, 4), true, false},
        {"no engines registered", kModeSelect, Score_pos(1, 1, 4), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        point(c.mode);
        state.selection().setStart(Score_pos(1, 1, 4));
        state.selection().setEnd(c.end);
        setPasteStaffLister(c.registered ? &listStaves : nullptr);
        g_list_calls = 0;
        canvas.segments.clear();
        canvas.elements.clear();
        drawSelectionStaffMarks(painter, state, &document);
        // The count tells apart not asking the lister at all from asking it and drawing nothing.
        EXPECT_EQ(g_list_calls, c.marks ? 1 : 0);
        EXPECT_EQ(canvas.usedElement(ENUM_OUTPUT_ELEMENT_PSDN), c.marks);
        if (!c.marks) {
            EXPECT_TRUE(dots().empty());
            continue;
        }
        // The dots must start at the left edge that the bar cursor has for the same position, so
        // the expected x is computed, not written down.
        float left = 0.0f, width = 0.0f;
        barCursorExtent(&canvas, *layout, state.selection().start(), false, left, width);
        // On the top lines (centre + 2 spaces) of staves 0 and 2 only.
        const auto marked = dots();
        ASSERT_EQ(marked.size(), 2u);
        EXPECT_FLOAT_EQ(marked[0].y0, -10.0f);
        EXPECT_FLOAT_EQ(marked[1].y0, -70.0f);
        for (const auto& s : marked) {
            EXPECT_FLOAT_EQ(s.x0, left);
            EXPECT_FLOAT_EQ(s.y1, s.y0);
            // A dot is a stroke 0.01 long and 3.75 wide. The difference of two larger floats loses
            // digits, hence the tolerance.
            EXPECT_NEAR(s.x1 - s.x0, 0.01f, 1e-4);
        }
    }
    // No document to paste into, or a caret whose measure is not laid out.
    setPasteStaffLister(&listStaves);
    // One count covers both draws below: the lister is registered, yet neither the null document
    // nor measure 9 may lead to a call.
    g_list_calls = 0;
    state.selection().setEnd(state.selection().start());
    drawSelectionStaffMarks(painter, state, nullptr);
    state.selection().setEnd(Score_pos(9, 0, 1));
    state.selection().setStart(state.selection().end());
    drawSelectionStaffMarks(painter, state, &document);
    EXPECT_EQ(g_list_calls, 0);
    // The registration is not part of the fixture, so left in place it would carry over into tests
    // that run later in the same process.
    setPasteStaffLister(nullptr);
}

TEST_F(Cursor_drawing, HiddenCursorAndMissingCursorObjectDrawNothing)
{
    point(kModeNote);
    state.pointer().setHasFocus(false);
    canvas.elements.clear();
    drawCursor(painter, state);
    EXPECT_TRUE(canvas.elements.empty());
    // Focus comes back first, so that the missing object is the only reason left for drawing
    // nothing.
    state.pointer().setHasFocus(true);
    state.pointer().clearCursorObject();
    canvas.segments.clear();
    drawCursorObject(painter, state);
    EXPECT_TRUE(canvas.segments.empty());
}

}  // namespace
