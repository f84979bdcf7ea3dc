// Lines and numbers on the music in the engraving gallery's fixtures: flags,
// ties over bar lines and into systems, octave lines, a staff name's key and
// a split bar's numbering, looked at on the laid-out page as the marks tests do.
#include "core/core_enum_codes.h"
#include "score/maps/score_map_builders.h"
#include "score/tracks/score_instruments.h"
#include "tests/tools/engraving_marks_look.h"

#include <gtest/gtest.h>

#include <list>

using namespace engraving_marks;

TEST(EngravingMarks, FlagsOfAnUnbeamedThirtySecondStandApart)
{
    // High stem-down notes: a 16th (two flags in one glyph) and a 32nd,
    // whose third flag is a glyph of its own one beam step from the others.
    lookAtMarks("notes-high-flags", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        const float space = layout.spacesToUnits(1.0f);
        std::vector<std::vector<Drawn_glyph>> seen;
        for (const Placed_object& placed : objectsNamed(layout, "notes")) {
            std::vector<Drawn_glyph> flags;
            for (const Drawn_glyph& glyph : drawnGlyphs(drawnObject(layout, placed, folder.path() / "chord.txt")))
                if (glyph.code >= 0xe240 && glyph.code <= 0xe251)
                    flags.push_back(glyph);
            if (!flags.empty())
                seen.push_back(flags);
        }
        ASSERT_EQ(seen.size(), 2u) << "the unbeamed 16th and 32nd";
        EXPECT_EQ(seen[0].size(), 2u) << "the 32nd: the double flag and one more";
        EXPECT_EQ(seen[1].size(), 1u) << "the 16th: the double flag";
        if (seen[0].size() == 2u) {
            EXPECT_NEAR(std::fabs(seen[0][0].y - seen[0][1].y), 0.75f * space, 0.05f * space)
                << "one beam step apart, never one hook";
            EXPECT_FLOAT_EQ(seen[0][0].x, seen[0][1].x);
        }
    });
}

TEST(EngravingMarks, ATieOverTheBarlineIsAFlatArc)
{
    // A whole note tied to a half note on a percussion staff: the arc's
    // height grows with the logarithm of its length (half a space at two
    // spaces, two spaces from 25 on), never a tall arch.
    lookAtMarks("marks-percussion-tie", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        const float space = layout.spacesToUnits(1.0f);
        std::size_t ties = 0;
        for (const auto& connector : system.m_connectors) {
            auto* tie = dynamic_cast<Score_con_tie*>(connector.get());
            if (tie == nullptr)
                continue;
            ++ties;
            const std::string drawn = drawnConnector(layout, system, *tie, folder.path() / "tie.txt");
            float x0 = 0.0f;
            float y0 = 0.0f;
            float cx = 0.0f;
            float top = 0.0f;
            float cx2 = 0.0f;
            float top2 = 0.0f;
            float x1 = 0.0f;
            float y1 = 0.0f;
            const std::size_t move = drawn.find("moveTo (");
            const std::size_t curve = drawn.find("bezier (");
            ASSERT_NE(move, std::string::npos) << drawn;
            ASSERT_NE(curve, std::string::npos) << drawn;
            ASSERT_EQ(std::sscanf(drawn.c_str() + move, "moveTo (x=%f,y=%f)", &x0, &y0), 2) << drawn;
            ASSERT_EQ(std::sscanf(drawn.c_str() + curve, "bezier (cp1x=%f,cp1y=%f,cp2x=%f,cp2y=%f,x=%f,y=%f)", &cx,
                                  &top, &cx2, &top2, &x1, &y1),
                      6)
                << drawn;
            const float length = (x1 - x0) / space;
            const float clamped = std::clamp(length, 2.0f, 25.0f);
            const float ratio = std::log(clamped - 1.0f) / std::log(24.0f);
            const float height = ratio * ratio * 1.5f + 0.5f;
            EXPECT_GT(length, 3.0f) << drawn;
            EXPECT_NEAR(std::fabs(top - y0) / space, height, 0.01f) << drawn;
            EXPECT_LT(std::fabs(top - y0) / space, 1.25f) << "a flat arc over " << length << " spaces";
            EXPECT_FLOAT_EQ(y1, y0);
        }
        EXPECT_EQ(ties, 1u);
    });
}

TEST(EngravingMarks, AnOctaveLineOverMeasuresIsDashedAndHooked)
{
    // An 8va over three measures of one system: its glyph, then dashes of
    // about half a space, and at its last note a hook of half a space.
    lookAtMarks("marks-octave-dashes", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        const float space = layout.spacesToUnits(1.0f);
        std::size_t lines = 0;
        for (const auto& connector : system.m_connectors) {
            auto* octave = dynamic_cast<Score_con_octave*>(connector.get());
            if (octave == nullptr)
                continue;
            ++lines;
            const std::string drawn = drawnConnector(layout, system, *octave, folder.path() / "octave.txt");
            EXPECT_EQ(countDrawn(drawn, "showText"), 1u) << drawn;
            const Drawn_strokes strokes = drawnStrokes(drawn);
            EXPECT_GT(strokes.level.size(), 20u) << "dashes over three measures";
            // The last dash may be cut at the line's end.
            for (std::size_t i = 0; i + 1 < strokes.level.size(); ++i) {
                EXPECT_GT(strokes.level[i], 0.2f * space) << i;
                EXPECT_LT(strokes.level[i], 0.8f * space) << i;
            }
            ASSERT_EQ(strokes.lines.size(), 1u) << "the closing hook";
        }
        EXPECT_EQ(lines, 1u);
    });
}

TEST(EngravingMarks, AnOctaveLineOverOneOrTwoNotesRunsOverTheirTime)
{
    // Octave lines over one note or two, mid-bar and at the bar's end: after
    // the label, dashes run past the last note's head and the hook stands
    // before the next note, and before the barline where the label leaves
    // room (the 15ma's label covers its quarter's time, and its hook may
    // stand beyond the barline, high above the staff).
    struct Span {
        std::size_t last;  // the last note under the line, in page order
        std::size_t next;  // the note after it
        bool in_bar;  // the hook stands before the barline
    };
    const Span spans[] = {{1, 2, true}, {7, 8, true}, {10, 11, false}, {13, 14, true}};
    lookAtMarks("marks-octave-short", [&](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_EQ(layout.m_systems.size(), 1u);
        Score_system& system = layout.m_systems.front();
        const float space = layout.spacesToUnits(1.0f);
        std::vector<std::pair<TBounds, float>> notes;  // each note's box and its measure's barline x
        for (const Placed_object& placed : objectsNamed(layout, "notes"))
            notes.emplace_back(placedBounds(layout, placed), placed.frame->m_x + placed.frame->actualWidth());
        std::sort(notes.begin(), notes.end(), [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        ASSERT_EQ(notes.size(), 15u);
        std::vector<std::pair<float, float>> hooks;  // the hook's x, the dashes' length
        for (const auto& connector : system.m_connectors) {
            auto* octave = dynamic_cast<Score_con_octave*>(connector.get());
            if (octave == nullptr)
                continue;
            const std::string drawn = drawnConnector(layout, system, *octave, folder.path() / "octave.txt");
            EXPECT_EQ(countDrawn(drawn, "showText"), 1u) << drawn;
            const Drawn_strokes strokes = drawnStrokes(drawn);
            ASSERT_EQ(strokes.lines.size(), 1u) << "the closing hook: " << drawn;
            float dashed = 0.0f;
            for (const float length : strokes.level)
                dashed += length;
            hooks.emplace_back(strokes.lines.front().first, dashed);
        }
        ASSERT_EQ(hooks.size(), std::size(spans));
        std::sort(hooks.begin(), hooks.end());
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(hooks[i].second, 0.3f * space) << "dashes after the label";
            EXPECT_GT(hooks[i].first, notes[spans[i].last].first.right + 0.5f * space);
            EXPECT_LE(hooks[i].first, notes[spans[i].next].first.left - 0.5f * space + 0.01f);
            if (spans[i].in_bar) {
                EXPECT_LT(hooks[i].first, notes[spans[i].last].second);
            }
        }
    });
}

TEST(EngravingMarks, TheKeyOfAStaffNameIsAsLargeBesideItsTextOnASmallStaffSpace)
{
    // The name's text keeps its size whatever the staff space; the flat
    // after "in B" keeps the size it has beside it at a space of 5 units,
    // though the glyph set's glyphs shrink with the smaller space.
    // The import adds no key to a name, so the key is turned on here.
    const auto in_key = [](Score_model& model) {
        std::list<Score_instrument> instruments;
        usedInstruments(model, instruments);
        for (Score_instrument& instrument : instruments) {
            instrument.m_show_transposition = ENUM_SHOW_TRANSPOSITION_INKEY;
            ASSERT_TRUE(updateInstrumentPacket(model, instrument));
        }
        for (Score_part& part : model.partsVector())
            buildInstrumentMaps(model, part);
    };
    lookAtMarks("marks-name-flat", in_key, [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        ASSERT_LT(layout.spaceSize(), 4.0f) << "the fixture asks for a small staff space";
        std::size_t titles = 0;
        for (const auto& connector : system.m_connectors) {
            auto* title = dynamic_cast<Score_con_title*>(connector.get());
            if (title == nullptr || title->m_title_glyph != kGlyphTextsymFlat)
                continue;
            ++titles;
            const std::string drawn = drawnConnector(layout, system, *title, folder.path() / "title.txt");
            EXPECT_NE(drawn.find("showText ('Bass Clarinet in B')"), std::string::npos) << drawn;
            // The flat's text position and scale follow the name's text.
            float x = 0.0f;
            float y = 0.0f;
            float scale = 0.0f;
            const std::size_t flat = drawn.rfind("textPos (");
            ASSERT_NE(flat, std::string::npos) << drawn;
            ASSERT_EQ(std::sscanf(drawn.c_str() + flat, "textPos (x=%f,y=%f,scale=%f)", &x, &y, &scale), 3);
            EXPECT_NEAR(scale * layout.spaceSize(), 5.0f, 0.01f) << "drawn as at a space of 5: " << drawn;
            EXPECT_GT(x, 0.0f);
            // The name's frame holds the name measured with the flat as
            // drawn, then the title gap.
            const Canvas_glyph_define& g = layout.glyph(kGlyphTextsymFlat, false);
            const TBounds& text = title->m_text_bounds;
            const Score_frame* frame = titleFrame(system);
            ASSERT_NE(frame, nullptr);
            EXPECT_NEAR(frame->actualWidth() - layout.m_title_gap, text.right - text.left + scale * g.m_x_to_right,
                        0.05f)
                << drawn;
            // The flat ends where the name does, the title gap clear of the bracket.
            const float flat_right = x + scale * (g.m_right_extent - g.m_x_offset);
            EXPECT_LE(flat_right, frame->m_x + frame->actualWidth() - layout.m_title_gap + 0.05f) << drawn;
        }
        EXPECT_EQ(titles, 1u);
    });
}

TEST(EngravingMarks, ABarAfterItsImplicitSecondHalfKeepsItsNumberAtTheSystemStart)
{
    // Five parts number the starts of systems only. Bars 4 and 4a count
    // once, so the second system, which starts with the file's bar 7, shows
    // 7; with neither half counted it would show 6.
    lookAtMarks("notes-split-bar-implicit", [](Score_model&, Score_layout& layout, const std::string&) {
        ASSERT_EQ(layout.m_systems.size(), 2u);
        std::vector<std::string> shown;
        for (const Placed_object& number : objectsNamed(layout, "measure number")) {
            EXPECT_EQ(number.system, &layout.m_systems.back());
            const auto first = std::find_if(number.system->m_frames.begin(), number.system->m_frames.end(),
                                            [](const Score_frame& frame) { return frame.m_is_measure; });
            // In the system's header, before its first measure.
            EXPECT_LT(number.frame, &*first);
            auto* text = dynamic_cast<Score_obj_measnum*>(number.object);
            ASSERT_NE(text, nullptr);
            shown.push_back(toUtf8(text->displayText()));
        }
        EXPECT_EQ(shown, std::vector<std::string>{"7"});
    });
}

TEST(EngravingMarks, ATieIntoASystemStartsClearOfItsClef)
{
    // Whole notes tied over a system break on a percussion and a treble
    // staff. The tie's second half comes from the left into the second
    // system's first note: a space long at least, it starts at the clef's
    // right edge at most (its thin end may meet the clef's box, within a
    // tenth of a space), not 2.5 spaces before the note over the clef.
    lookAtMarks("marks-ties-into-system", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_EQ(layout.m_systems.size(), 2u);
        Score_system& system = layout.m_systems.back();
        const float space = layout.spacesToUnits(1.0f);
        const auto first = std::find_if(system.m_frames.begin(), system.m_frames.end(),
                                        [](const Score_frame& frame) { return frame.m_is_measure; });
        ASSERT_NE(first, system.m_frames.end());
        std::size_t incoming = 0;
        for (const auto& connector : system.m_connectors) {
            auto* tie = dynamic_cast<Score_con_tie*>(connector.get());
            if (tie == nullptr || tie->m_objnum_start != 0)
                continue;
            ++incoming;
            const std::string drawn = drawnConnector(layout, system, *tie, folder.path() / "tie.txt");
            float x0 = 0.0f;
            float y0 = 0.0f;
            float cx = 0.0f;
            float top = 0.0f;
            float cx2 = 0.0f;
            float top2 = 0.0f;
            float x1 = 0.0f;
            float y1 = 0.0f;
            const std::size_t move = drawn.find("moveTo (");
            const std::size_t curve = drawn.find("bezier (");
            ASSERT_NE(move, std::string::npos) << drawn;
            ASSERT_NE(curve, std::string::npos) << drawn;
            ASSERT_EQ(std::sscanf(drawn.c_str() + move, "moveTo (x=%f,y=%f)", &x0, &y0), 2) << drawn;
            ASSERT_EQ(std::sscanf(drawn.c_str() + curve, "bezier (cp1x=%f,cp1y=%f,cp2x=%f,cp2y=%f,x=%f,y=%f)", &cx,
                                  &top, &cx2, &top2, &x1, &y1),
                      6)
                << drawn;
            bool clef_found = false;
            for (const Placed_object& clef : objectsNamed(layout, "clef")) {
                if (clef.system != &system || clef.staff != tie->m_staff_idx || clef.frame >= &*first)
                    continue;
                clef_found = true;
                EXPECT_GE(x0, placedBounds(layout, clef).right - 0.11f * space)
                    << "staff " << tie->m_staff_idx << ": " << drawn;
            }
            EXPECT_TRUE(clef_found) << "staff " << tie->m_staff_idx;
            EXPECT_GE(x1 - x0, 0.99f * space) << drawn;
        }
        EXPECT_EQ(incoming, 2u);
    });
}
