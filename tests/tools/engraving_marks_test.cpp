// Marks on the music in the engraving gallery's fixtures (files named
// marks-*.musicxml): each is imported and laid out as for printing, and the
// tests look at the laid-out objects and connectors and at the first page as
// the text-dump surface records its drawing. The gallery test writes their
// PNGs to be looked at.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "tests/tools/engraving_marks_look.h"

#include <gtest/gtest.h>
#include <optional>

#include <map>
#include <utility>

using namespace engraving_marks;

TEST(EngravingMarks, TrillLinesWaveToTheirLastNoteAndOctaveLinesOfNoSizeDrawNothing)
{
    lookAtMarks("marks-lines", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        // The trill from the first note to the last of measure 1 and the one
        // whose wavy line stops on the next note wave (a filled band each);
        // the trill of one note shows its tr alone.
        std::size_t waves = 0;
        std::size_t trills = 0;
        for (const auto& connector : system.m_connectors) {
            if (std::string(connector->typeName()) != "trill")
                continue;
            ++trills;
            waves += countDrawn(drawnConnector(layout, system, *connector, folder.path() / "trill.txt"), "fillstroke");
        }
        EXPECT_EQ(trills, 3u);
        EXPECT_EQ(waves, 2u);

        struct Case {
            std::int32_t type;
            bool drawn;
        };
        const Case cases[] = {{kOctaveTypeNone, false}, {kOctaveType8va, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            bool seen = false;
            for (const auto& connector : system.m_connectors) {
                auto* octave = dynamic_cast<Score_con_octave*>(connector.get());
                if (octave == nullptr || octave->m_octave_type != c.type)
                    continue;
                seen = true;
                const std::string drawn = drawnConnector(layout, system, *octave, folder.path() / "octave.txt");
                EXPECT_EQ(countDrawn(drawn, "stroke") > 0, c.drawn) << drawn;
                EXPECT_EQ(countDrawn(drawn, "showText") > 0, c.drawn) << drawn;
            }
            EXPECT_TRUE(seen);
        }
    });
}

TEST(EngravingMarks, ArpeggiosAreOneUprightWiggleLeftOfTheirChord)
{
    lookAtMarks("marks-arpeggios", [](Score_model&, Score_layout& layout, const std::string&) {
        const float space = layout.spaceSize();
        std::size_t arpeggios = 0;
        for (const Placed_object& chord : objectsNamed(layout, "notes")) {
            std::vector<TRect> pieces;
            float heads_left = 1e9f;
            float low = 1e9f;
            float high = -1e9f;
            for (const Score_draw_region& region : chordRegions(layout, chord)) {
                if (region.m_objsub == kObjsubArpeggio) {
                    pieces.push_back(region.m_rect);
                } else if (inRange(region.m_objsub, kObjsubAccidental)) {
                    heads_left = std::min(heads_left, region.m_rect.x);
                } else if (inRange(region.m_objsub, kObjsubHead)) {
                    heads_left = std::min(heads_left, region.m_rect.x);
                    low = std::min(low, region.m_rect.y);
                    high = std::max(high, region.m_rect.y + region.m_rect.height);
                }
            }
            if (pieces.empty())
                continue;
            ++arpeggios;
            std::sort(pieces.begin(), pieces.end(), [](const TRect& a, const TRect& b) { return a.y < b.y; });
            // An arpeggio with a direction ends in an arrowhead, wider than
            // the wiggle: at the bottom pointing down, at the top pointing up.
            const auto* notes = dynamic_cast<const Score_obj_notes*>(chord.object);
            ASSERT_NE(notes, nullptr);
            const std::uint8_t arpeggio = notes->m_info.arpeggio;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                SCOPED_TRACE(i);
                const TRect& piece = pieces[i];
                const bool arrowhead = (arpeggio == ENUM_ARPEGGIO_DOWN && i == 0) ||
                                       (arpeggio == ENUM_ARPEGGIO_UP && i + 1 == pieces.size());
                if (arrowhead) {
                    EXPECT_LT(piece.width, space) << "an arrowhead of the line";
                    EXPECT_LT(piece.x + piece.width, heads_left) << "clear of the heads and accidentals";
                } else {
                    EXPECT_LT(piece.width, 0.75f * space) << "an upright piece, not a sideways wiggle";
                    EXPECT_LT(piece.x + piece.width, heads_left - 0.25f * space)
                        << "clear of the heads and accidentals";
                }
                EXPECT_NEAR(piece.x, pieces.front().x, 0.6f * space) << "one column";
                if (i > 0) {
                    EXPECT_LT(piece.y, pieces[i - 1].y + pieces[i - 1].height + 0.1f * space) << "pieces join";
                }
            }
            EXPECT_LE(pieces.front().y, low + 0.5f * space) << "from the lowest head";
            EXPECT_GE(pieces.back().y + pieces.back().height, high - 0.5f * space) << "to the highest";
        }
        EXPECT_EQ(arpeggios, 4u);
    });
}

TEST(EngravingMarks, FingeringsOfAChordStackWithoutTouching)
{
    lookAtMarks("marks-fingerings-dynamics", [](Score_model&, Score_layout& layout, const std::string&) {
        std::vector<TBounds> marks;
        for (const Placed_object& mark : objectsNamed(layout, "expression"))
            marks.push_back(placedBounds(layout, mark));
        for (const Placed_object& mark : objectsNamed(layout, "dynamic"))
            marks.push_back(placedBounds(layout, mark));
        ASSERT_GE(marks.size(), 10u);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            for (std::size_t j = i + 1; j < marks.size(); ++j) {
                const TBounds& a = marks[i];
                const TBounds& b = marks[j];
                const bool apart = a.right <= b.left || b.right <= a.left || a.above <= b.below || b.above <= a.below;
                EXPECT_TRUE(apart) << "marks " << i << " and " << j << " overlap";
            }
        }
    });
}

namespace {

// The x of each "textPos" that a drawing gives before the line holding
// `shown`, in drawing order.
std::vector<float> textPositionsBefore(const std::string& drawn, const std::string& shown)
{
    std::vector<float> xs;
    float x = 0.0f;
    std::size_t start = 0;
    while (start < drawn.size()) {
        const std::size_t end = std::min(drawn.find('\n', start), drawn.size());
        const std::string line = drawn.substr(start, end - start);
        float y = 0.0f;
        float scale = 0.0f;
        if (std::sscanf(line.c_str(), " textPos (x=%f,y=%f,scale=%f)", &x, &y, &scale) == 3) {
        } else if (line.find(shown) != std::string::npos) {
            xs.push_back(x);
        }
        start = end + 1;
    }
    return xs;
}

}  // namespace

// The root's accidental stands close to its letter without touching it, and
// the suffix follows without a word space.
TEST(EngravingMarks, ChordRootAccidentalsStandClearOfTheirLetter)
{
    lookAtMarks("marks-chord-symbols", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        const float space = layout.spaceSize();
        std::size_t accidentals = 0;
        for (const Placed_object& placed : objectsNamed(layout, "chordsym")) {
            auto* chord = dynamic_cast<Score_obj_chordsym*>(placed.object);
            ASSERT_NE(chord, nullptr);
            if (chord->m_root_accid == kBasicGlyphNone)
                continue;
            ++accidentals;
            const std::string drawn = drawnObject(layout, placed, folder.path() / "chord.txt");
            const std::vector<float> letter = textPositionsBefore(drawn, "showText ('" + toUtf8(chord->m_root_letter));
            const std::vector<float> glyph = textPositionsBefore(drawn, "showText (0x");
            ASSERT_FALSE(letter.empty()) << drawn;
            ASSERT_FALSE(glyph.empty()) << drawn;
            // The glyph's ink starts at its text position.
            EXPECT_GE(glyph.front() - (letter.front() + chord->m_root_width), 0.1f * space)
                << toUtf8(chord->m_root_letter);
            // The suffix follows as part of one word: less than a word space.
            const std::vector<float> all = textPositionsBefore(drawn, "showText (");
            if (chord->m_chord.m_label.empty() || all.size() < 3)
                continue;
            const Canvas_glyph_define& g = layout.glyph(chord->m_root_accid, false);
            const float accidental_end = glyph.front() - g.m_x_offset + g.m_right_extent;
            EXPECT_GT(all[2] - accidental_end, 0.0f) << drawn;
            EXPECT_LE(all[2] - accidental_end, 0.3f * space) << drawn;
        }
        EXPECT_GE(accidentals, 3u);
    });
}

TEST(EngravingMarks, DirectionTextsAndDynamicsStayInsideTheSystemAndClearOfTheNotes)
{
    lookAtMarks("marks-directions", [](Score_model&, Score_layout& layout, const std::string&) {
        std::size_t marks = 0;
        for (const char* type : {"text", "expression", "dynamic", "tempo"}) {
            for (const Placed_object& mark : objectsNamed(layout, type)) {
                SCOPED_TRACE(type);
                ++marks;
                const TBounds box = placedBounds(layout, mark);
                const Score_frame& last = mark.system->m_frames.back();
                EXPECT_LE(box.right, last.m_x + last.actualWidth() + 0.01f) << "inside the system";
                EXPECT_GE(box.left, mark.system->m_frames.front().m_x - 0.01f) << "inside the system";
                for (const Placed_object& chord : objectsNamed(layout, "notes")) {
                    if (chord.system != mark.system || chord.staff != mark.staff)
                        continue;
                    const TBounds note = placedBounds(layout, chord);
                    const bool apart = box.right <= note.left || note.right <= box.left || box.above <= note.below ||
                                       note.above <= box.below;
                    EXPECT_TRUE(apart) << "touches the chord at " << note.left;
                }
            }
        }
        EXPECT_GE(marks, 7u);
    });
}

namespace {

// The x range of the points a drawing moves and draws its lines to.
bool drawnXRange(const std::string& drawn, float& low, float& high)
{
    bool any = false;
    std::size_t start = 0;
    while (start < drawn.size()) {
        const std::size_t end = std::min(drawn.find('\n', start), drawn.size());
        const std::string line = drawn.substr(start, end - start);
        float x = 0.0f;
        float y = 0.0f;
        if (std::sscanf(line.c_str(), " moveTo (x=%f,y=%f)", &x, &y) == 2 ||
            std::sscanf(line.c_str(), "  moveTo (x=%f,y=%f)", &x, &y) == 2 ||
            std::sscanf(line.c_str(), "  lineTo (x=%f,y=%f)", &x, &y) == 2) {
            low = any ? std::min(low, x) : x;
            high = any ? std::max(high, x) : x;
            any = true;
        }
        start = end + 1;
    }
    return any;
}

}  // namespace

// The strokes of a two-note tremolo lie between its two notes, over the gap.
TEST(EngravingMarks, TwoNoteTremoloStrokesLieBetweenTheirNotes)
{
    lookAtMarks("marks-tremolos", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        std::size_t tremolos = 0;
        for (Score_system& system : layout.m_systems) {
            for (const auto& connector : system.m_connectors) {
                auto* beam = dynamic_cast<Score_con_beam*>(connector.get());
                if (beam == nullptr || !beam->m_is_trem)
                    continue;
                ++tremolos;
                Score_object* first = beam->startObject(system);
                Score_object* second = beam->endObject(system);
                ASSERT_NE(first, nullptr);
                ASSERT_NE(second, nullptr);
                TBounds a{};
                TBounds b{};
                for (const Placed_object& chord : objectsNamed(layout, "notes")) {
                    if (chord.object == first)
                        a = placedBounds(layout, chord);
                    if (chord.object == second)
                        b = placedBounds(layout, chord);
                }
                float low = 0.0f;
                float high = 0.0f;
                const std::string drawn = drawnConnector(layout, system, *beam, folder.path() / "tremolo.txt");
                ASSERT_TRUE(drawnXRange(drawn, low, high)) << drawn;
                EXPECT_GE(low, a.left) << "from the first note";
                EXPECT_LE(high, b.right) << "to the second";
                EXPECT_LT(low, b.left) << "over the gap";
                EXPECT_GT(high, a.right) << "over the gap";
            }
        }
        EXPECT_EQ(tremolos, 2u);
    });
}

// Chord names keep half a space from an ending's line under them and from
// another name they are stacked over; a name with nothing under it stays two
// spaces above the staff. The lowest names of a system stand in one row: an
// ending lifts the names before it too.
// Imported frames: open strings marked "O", a thick nut on diagrams drawn
// from it and none on one drawn from its fifth fret; a seventh string is
// left out, its frame drawn on six.
TEST(EngravingMarks, ChordFramesMarkOpenStringsAndTheNut)
{
    struct Expected {
        std::size_t open;
        std::size_t muted;
        bool nut;
    };
    // E minor, C at the third fret, A at the fifth, D with a seventh string.
    const Expected expected[] = {{4, 0, true}, {0, 1, true}, {1, 0, false}, {1, 2, true}};
    lookAtMarks("marks-chord-frame-nut", [&expected](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        const std::vector<Placed_object> chords = objectsNamed(layout, "chordsym");
        ASSERT_EQ(chords.size(), std::size(expected));
        for (std::size_t i = 0; i < chords.size(); ++i) {
            SCOPED_TRACE(i);
            auto* chord = dynamic_cast<Score_obj_chordsym*>(chords[i].object);
            ASSERT_NE(chord, nullptr);
            EXPECT_EQ(chord->m_chord.m_diagram_strings.size(), 6u);
            const std::string drawn = drawnObject(layout, chords[i], folder.path() / "chord.txt");
            EXPECT_EQ(countDrawn(drawn, "showText ('O')"), expected[i].open) << drawn;
            EXPECT_EQ(countDrawn(drawn, "showText ('X')"), expected[i].muted) << drawn;
            EXPECT_EQ(countDrawn(drawn, "fillRect"), expected[i].nut ? 1u : 0u) << drawn;
        }
    });
}

TEST(EngravingMarks, ChordSymbolsStandClearOfEndingsAndOfEachOther)
{
    struct Case {
        const char* fixture;
        std::size_t chords;
        std::size_t over_endings;
        bool stacked;
    };
    for (const Case& c : {Case{"marks-chords-under-ending", 3, 3, true}, Case{"marks-chord-symbols", 8, 0, true},
                          Case{"marks-chord-row", 4, 2, false}}) {
        SCOPED_TRACE(c.fixture);
        lookAtMarks(c.fixture, [&c](Score_model&, Score_layout& layout, const std::string&) {
            const std::vector<Placed_object> chords = objectsNamed(layout, "chordsym");
            ASSERT_GE(chords.size(), c.chords);
            std::size_t over_endings = 0;
            bool stacked = false;
            // The lowest name of each stack, by system: one row.
            std::map<const Score_system*, std::pair<float, float>> rows;
            for (std::size_t i = 0; i < chords.size(); ++i) {
                const Score_sys_staff& staff = chords[i].system->m_staves[chords[i].staff];
                const float space = staff.m_spc;
                const TBounds a = placedBounds(layout, chords[i]);
                bool over_another = false;
                for (std::size_t j = 0; j < chords.size(); ++j) {
                    const TBounds b = placedBounds(layout, chords[j]);
                    if (j == i || chords[j].system != chords[i].system || a.right <= b.left || b.right <= a.left ||
                        b.above > a.below)
                        continue;
                    stacked = over_another = true;
                    EXPECT_GE(a.below - b.above, 0.45f * space) << "chord " << i << " over chord " << j;
                }
                // Over notes inside the staff, the lowest name of a stack
                // stands at the default distance.
                if (c.over_endings == 0 && !over_another) {
                    const float line = staff.m_center + staff.m_barline_above * staff.m_line_spc + 2.0f * space;
                    EXPECT_NEAR(a.below, line, 0.05f * space) << "chord " << i;
                }
                if (!over_another) {
                    auto [row, inserted] = rows.try_emplace(chords[i].system, a.below, a.below);
                    row->second = {std::min(row->second.first, a.below), std::max(row->second.second, a.below)};
                    EXPECT_LT(row->second.second - row->second.first, 0.05f * space) << "chord " << i << " off the row";
                }
                Score_pasteup_ctx ctx = chords[i].system->staffContext(nullptr, layout, chords[i].staff);
                for (const auto& connector : chords[i].system->m_connectors) {
                    auto* ending = dynamic_cast<Score_con_ending*>(connector.get());
                    if (ending == nullptr)
                        continue;
                    Score_draw_opts options;
                    options.m_outline_only = true;
                    ending->draw(ctx, options);
                    ASSERT_FALSE(options.m_outline.empty());
                    float left = options.m_outline.front().x;
                    float right = left;
                    float top = options.m_outline.front().y;
                    for (const TPoint& point : options.m_outline) {
                        left = std::min(left, point.x);
                        right = std::max(right, point.x);
                        top = std::max(top, point.y);
                    }
                    if (a.right <= left || right <= a.left)
                        continue;
                    ++over_endings;
                    EXPECT_GE(a.below - top, 0.45f * space) << "chord " << i << " over an ending";
                }
            }
            EXPECT_EQ(stacked, c.stacked);
            EXPECT_EQ(over_endings, c.over_endings);
        });
    }
}

// Fret numbers stand centred on the lines of their strings: each digit's
// baseline lies below its line by about half the digit's height.
TEST(EngravingMarks, TabFretNumbersStandCentredOnTheirLines)
{
    lookAtMarks("marks-tab-digits", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        std::size_t digits = 0;
        for (const Placed_object& placed : objectsNamed(layout, "tabnote")) {
            const Score_sys_staff& staff = placed.system->m_staves[placed.staff];
            ASSERT_TRUE(staff.isTablature());
            const float line_spc = staff.m_line_spc;
            const std::string drawn = drawnObject(layout, placed, folder.path() / "tabnote.txt");
            std::size_t start = 0;
            float y = 0.0f;
            while (start < drawn.size()) {
                const std::size_t end = std::min(drawn.find('\n', start), drawn.size());
                const std::string line = drawn.substr(start, end - start);
                start = end + 1;
                float x = 0.0f;
                float scale = 0.0f;
                if (std::sscanf(line.c_str(), " textPos (x=%f,y=%f,scale=%f)", &x, &y, &scale) == 3 ||
                    line.find("showText (") == std::string::npos)
                    continue;
                // The nearest line above the baseline (drawn from the staff centre).
                float gap = line_spc * 100.0f;
                for (float k = staff.m_bottom_staffline; k <= staff.m_top_staffline + 0.001f; k += 1.0f)
                    if (k * line_spc - y > 0.0f)
                        gap = std::min(gap, k * line_spc - y);
                ++digits;
                EXPECT_GE(gap, 0.25f * line_spc) << line;
                EXPECT_LE(gap, 0.6f * line_spc) << line;
            }
        }
        EXPECT_EQ(digits, 32u);
    });
}

// A tablature staff's boxes reach a space beyond its outer lines, which
// stand wider apart than a notation staff's: the staff below keeps clear.
TEST(EngravingMarks, TabStaffBoxesReachBeyondTheirOuterLines)
{
    lookAtMarks("marks-tab-digits", [](Score_model&, Score_layout& layout, const std::string&) {
        std::size_t boxes = 0;
        for (Score_system& system : layout.m_systems) {
            for (const Score_frame& frame : system.m_frames) {
                if (!frame.m_has_stafflines)
                    continue;
                for (std::size_t k = 0; k < frame.m_boxes.size() && k < system.m_staves.size(); ++k) {
                    const Score_sys_staff& staff = system.m_staves[k];
                    ASSERT_TRUE(staff.isTablature());
                    ASSERT_GT(staff.m_line_spc, staff.m_spc);
                    ++boxes;
                    EXPECT_GE(frame.m_boxes[k].m_above, staff.m_top_staffline * staff.m_line_spc + 0.99f * staff.m_spc);
                    EXPECT_LE(frame.m_boxes[k].m_below,
                              staff.m_bottom_staffline * staff.m_line_spc - 0.99f * staff.m_spc);
                }
            }
            for (std::size_t k = 1; k < system.m_staves.size(); ++k) {
                const Score_sys_staff& upper = system.m_staves[k - 1];
                const Score_sys_staff& lower = system.m_staves[k];
                EXPECT_GE((upper.m_center + upper.m_bottom_staffline * upper.m_line_spc) -
                              (lower.m_center + lower.m_top_staffline * lower.m_line_spc),
                          2.0f * lower.m_spc);
            }
        }
        EXPECT_GE(boxes, 4u);
    });
}

// An ending carried over a system break draws its bracket on both systems:
// open on the right in the first, without hook and number in the next. The
// "1, 2" ending is drawn with both numbers, from its repeat count.
TEST(EngravingMarks, EndingsCarriedOverASystemBreakDrawOnBothSystems)
{
    lookAtMarks("marks-endings", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        std::vector<std::vector<Score_con_ending*>> endings;
        for (Score_system& system : layout.m_systems) {
            endings.emplace_back();
            for (const auto& connector : system.m_connectors) {
                auto* ending = dynamic_cast<Score_con_ending*>(connector.get());
                if (ending == nullptr)
                    continue;
                endings.back().push_back(ending);
                EXPECT_GT(countDrawn(drawnConnector(layout, system, *ending, folder.path() / "ending.txt"), "stroke"),
                          0u);
            }
        }
        ASSERT_EQ(endings.size(), 3u);
        ASSERT_EQ(endings[1].size(), 1u);
        ASSERT_EQ(endings[2].size(), 2u);
        const Score_con_ending& carried = *endings[1].front();
        EXPECT_TRUE(carried.m_starts_in_system);
        EXPECT_TRUE(carried.m_extends_after_system);
        EXPECT_EQ(toUtf8(carried.m_ending_text), "1, 2.");
        const Score_con_ending& continued = *endings[2].front();
        EXPECT_TRUE(continued.m_extends_before_system);
        EXPECT_FALSE(continued.m_extends_after_system);
        EXPECT_EQ(continued.m_score_objnum, carried.m_score_objnum);
        EXPECT_TRUE(endings[2].back()->m_ending_end);
    });
}

TEST(EngravingMarks, RepeatDotsStandClearOfTheThinLine)
{
    lookAtMarks("marks-repeat-dots", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        ASSERT_FALSE(layout.m_systems.empty());
        Score_system& system = layout.m_systems.front();
        const float space = layout.spacesToUnits(1.0f);
        std::size_t repeats = 0;
        for (const auto& connector : system.m_connectors) {
            auto* barline = dynamic_cast<Score_con_barline*>(connector.get());
            if (barline == nullptr || !(barline->m_repeat_end || barline->m_repeat_start))
                continue;
            ++repeats;
            const std::string drawn = drawnConnector(layout, system, *barline, folder.path() / "barline.txt");
            const Drawn_strokes strokes = drawnStrokes(drawn);
            ASSERT_EQ(strokes.lines.size(), 2u) << drawn;
            EXPECT_EQ(strokes.dots.size(), 2u) << drawn;
            // The thin line is the one nearer the dots; the white between
            // a dot's edge and the line's edge is about 0.16 of a space.
            for (const auto& [dot_x, diameter] : strokes.dots) {
                const auto nearer = [&](const std::pair<float, float>& a, const std::pair<float, float>& b) {
                    return std::fabs(a.first - dot_x) < std::fabs(b.first - dot_x);
                };
                const auto& [line_x, line_width] =
                    *std::min_element(strokes.lines.begin(), strokes.lines.end(), nearer);
                EXPECT_LT(line_width, 0.25f * space) << "the dots stand beside the thin line";
                const float white = std::fabs(line_x - dot_x) - line_width / 2.0f - diameter / 2.0f;
                EXPECT_GT(white, 0.1f * space) << drawn;
                EXPECT_LT(white, 0.3f * space) << drawn;
            }
        }
        EXPECT_EQ(repeats, 3u) << "the end repeats of measures 1 and 2 and the start repeat of measure 2";
    });
}

TEST(EngravingMarks, ThePlusOfAnAdditiveMeterStandsBetweenItsCounts)
{
    lookAtMarks("notes-additive-meter", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        const std::vector<Placed_object> timesigs = objectsNamed(layout, "timesig");
        ASSERT_EQ(timesigs.size(), 1u);
        const std::string drawn = drawnObject(layout, timesigs.front(), folder.path() / "timesig.txt");
        const std::vector<Drawn_glyph> glyphs = drawnGlyphs(drawn);
        // 3 + 2 over 8: the music font's time-signature digits and plus.
        const auto glyph = [&](unsigned code) {
            const auto it =
                std::find_if(glyphs.begin(), glyphs.end(), [&](const Drawn_glyph& g) { return g.code == code; });
            return it == glyphs.end() ? Drawn_glyph{} : *it;
        };
        const Drawn_glyph three = glyph(0xe083);
        const Drawn_glyph plus = glyph(0xe08c);
        const Drawn_glyph two = glyph(0xe082);
        const Drawn_glyph eight = glyph(0xe088);
        ASSERT_EQ(glyphs.size(), 4u) << drawn;
        ASSERT_TRUE(three.code != 0 && plus.code != 0 && two.code != 0 && eight.code != 0) << drawn;
        EXPECT_FLOAT_EQ(plus.y, three.y) << "in the upper row";
        EXPECT_FLOAT_EQ(plus.y, two.y) << "in the upper row";
        EXPECT_GT(plus.y - eight.y, 1.5f * layout.spacesToUnits(1.0f)) << "a row above the divisor";
        EXPECT_LT(three.x, plus.x);
        EXPECT_LT(plus.x, two.x);
    });
}

// Brackets and joined barlines stand where the file's part groups ask
// for them: the chorale's group brackets and joins its four staves, and an
// outer group's barline runs through an inner brace group. Brackets come
// only from the file: three clarinets and two trumpets without a group get
// none (their families' barlines still join), with a group over the
// trumpets that one, and a part of six staves, imported as two, none
// (its barline joins its first four staves).
TEST(EngravingMarks, PartGroupsBracketAndJoinTheirStaves)
{
    struct Case {
        const char* fixture;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> brackets;
        std::int32_t widest_run;
    };
    for (const Case& c :
         {Case{"chorale", {{0, 3}}, 4}, Case{"marks-groups-nested", {{0, 3}}, 4}, Case{"marks-groups-none", {}, 3},
          Case{"marks-groups-one", {{3, 4}}, 3}, Case{"marks-groups-split", {}, 4}}) {
        SCOPED_TRACE(c.fixture);
        lookAtMarks(c.fixture, [&c](Score_model&, Score_layout& layout, const std::string&) {
            const Score_system& system = layout.m_systems.at(0);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> brackets;
            for (const auto& connector : system.m_connectors) {
                if (const auto* bracket = dynamic_cast<const Score_con_bracket*>(connector.get()))
                    brackets.emplace_back(bracket->m_first_staff_idx, bracket->m_final_staff_idx);
            }
            EXPECT_EQ(brackets, c.brackets);
            std::int32_t widest = 0;
            for (const Barline_run& run : barlineRuns(system, layout.m_show_barlines))
                widest = std::max(widest, run.last_staff - run.first_staff + 1);
            EXPECT_EQ(widest, c.widest_run);
        });
    }
}

// A newline in a direction's words starts a line under the first, the box holding both.
TEST(EngravingMarks, ANewlineInWordsStartsALineBelow)
{
    lookAtMarks("marks-words-newline", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        const std::vector<Placed_object> texts = objectsNamed(layout, "text");
        ASSERT_EQ(texts.size(), 1u);
        const std::string drawn = drawnObject(layout, texts.front(), folder.path() / "text.txt");
        std::vector<std::pair<std::string, float>> lines;
        std::istringstream in(drawn);
        float y = 0.0f;
        for (std::string line; std::getline(in, line);) {
            float a = 0.0f;
            float scale = 0.0f;
            char text[64] = {};
            if (std::sscanf(line.c_str(), " textPos (x=%*f,y=%f,scale=%f)", &a, &scale) == 2)
                y = a;
            else if (std::sscanf(line.c_str(), " showText ('%63[^']')", text) == 1)
                lines.emplace_back(text, y);
        }
        ASSERT_EQ(lines.size(), 2u) << drawn;
        EXPECT_EQ(lines[0].first, "poco");
        EXPECT_EQ(lines[1].first, "rit.");
        const float space = layout.spacesToUnits(1.0f);
        EXPECT_GT(lines[0].second - lines[1].second, space) << "the second line below the first";
        const TBounds box = placedBounds(layout, texts.front());
        const float drop = lines[0].second - lines[1].second;
        EXPECT_GT(box.above - box.below, drop) << "the box holds both lines";
    });
}

// Fingerings 0, 1, 2 above one note stack from the note outward in file order;
// the open string's 0, a text, stacks with the fingering marks.
TEST(EngravingMarks, FingeringsStackInFileOrderWithTheOpenString)
{
    lookAtMarks("marks-fingering-open-string", [](Score_model&, Score_layout& layout, const std::string&) {
        std::vector<std::pair<float, std::string>> stack;
        for (const char* type : {"text", "expression"}) {
            for (const Placed_object& mark : objectsNamed(layout, type)) {
                // The fixture's one text is the 0.
                auto* basic = dynamic_cast<Score_obj_basic*>(mark.object);
                ASSERT_NE(basic, nullptr);
                const std::string label = std::string(type) == "text" ? "0" : toUtf8(basic->displayText());
                stack.emplace_back(placedBounds(layout, mark).below, label);
            }
        }
        std::sort(stack.begin(), stack.end());
        ASSERT_EQ(stack.size(), 3u);
        EXPECT_EQ(stack[0].second, "0") << "nearest the note";
        EXPECT_EQ(stack[1].second, "1");
        EXPECT_EQ(stack[2].second, "2") << "outermost";
    });
}

namespace {

// A text-dump surface that also notes the angle of each glyph it shows.
class Angle_surface : public Canvas_output_tsk {
public:
    using Canvas_output_tsk::Canvas_output_tsk;
    void showText(Canvas_style_ref* ref, const char16_t* characters, std::size_t count) override
    {
        if (count == 1)
            m_angles.emplace_back(static_cast<unsigned>(characters[0]), textAngle());
        Canvas_output_tsk::showText(ref, characters, count);
    }
    std::vector<std::pair<unsigned, float>> m_angles;
};

}  // namespace

// Arpeggio pieces all turn one way, so that a down arpeggio's arrow points down;
// a lyric under a down arpeggio stands clear of its arrowhead.
TEST(EngravingMarks, ADownArpeggioArrowPointsDownClearOfTheLyric)
{
    constexpr unsigned kUpArrow = 0xEAAD;
    constexpr unsigned kDownArrow = 0xEAAE;
    lookAtMarks("marks-arpeggios", [](Score_model&, Score_layout& layout, const std::string&) {
        Temp_folder folder;
        // The up arrow's turn, which the down arrow shares.
        std::optional<float> up_turn;
        std::vector<float> down_turns;
        for (const Placed_object& chord : objectsNamed(layout, "notes")) {
            Canvas_resources resources;
            std::FILE* file = std::fopen((folder.path() / "chord.txt").c_str(), "w");
            ASSERT_NE(file, nullptr);
            Angle_surface surface(&resources, file);
            surface.setScreenMode(false);
            Score_pasteup_ctx ctx = chord.system->boxContext(&surface, layout, *chord.frame, chord.staff);
            Score_draw_opts options;
            chord.object->draw(ctx, options);
            surface.releaseStyleRefs();
            std::fclose(file);
            for (const auto& [code, angle] : surface.m_angles) {
                if (code == kUpArrow)
                    up_turn = angle;
                else if (code == kDownArrow)
                    down_turns.push_back(angle);
            }
        }
        ASSERT_TRUE(up_turn.has_value());
        ASSERT_EQ(down_turns.size(), 1u);
        EXPECT_NE(*up_turn, 0.0f) << "upright";
        EXPECT_FLOAT_EQ(down_turns.front(), *up_turn) << "turned as the up arrow is, its head at its start";
    });
    lookAtMarks("marks-arpeggio-over-lyric", [](Score_model&, Score_layout& layout, const std::string&) {
        const std::vector<Placed_object> chords = objectsNamed(layout, "notes");
        const std::vector<Placed_object> lyrics = objectsNamed(layout, "lyric");
        ASSERT_FALSE(chords.empty());
        ASSERT_EQ(lyrics.size(), 1u);
        float lowest = 1e9f;
        for (const Score_draw_region& region : chordRegions(layout, chords.front()))
            if (region.m_objsub == kObjsubArpeggio)
                lowest = std::min(lowest, region.m_rect.y);
        ASSERT_LT(lowest, 1e9f) << "the chord draws its arpeggio";
        // Regions are drawn about the staff's centre.
        lowest += chords.front().system->m_staves[chords.front().staff].m_center;
        const TBounds lyric = placedBounds(layout, lyrics.front());
        EXPECT_LT(lyric.above, lowest) << "the syllable below the arrowhead";
        EXPECT_LT(placedBounds(layout, chords.front()).below, lowest + 0.01f) << "the chord's box holds it";
    });
}

// The plus between separate fractions has the numerals' size, sits on the
// middle line between the rows and stands clear of the fractions on both sides.
TEST(EngravingMarks, ThePlusBetweenFractionsIsFullSizeAndClearOfThem)
{
    lookAtMarks("notes-separate-fractions", [](Score_model&, Score_layout& layout, const std::string&) {
        constexpr unsigned kPlus = 0xE08C;
        constexpr unsigned kSmallPlus = 0xE08D;
        constexpr std::int32_t kFirstDigitGlyph = 81;
        constexpr std::int32_t kUpperPlusGlyph = 91;
        Temp_folder folder;
        const std::vector<Placed_object> timesigs = objectsNamed(layout, "timesig");
        ASSERT_EQ(timesigs.size(), 1u);
        const std::vector<Drawn_glyph> glyphs =
            drawnGlyphs(drawnObject(layout, timesigs.front(), folder.path() / "timesig.txt"));
        const float space = layout.spacesToUnits(1.0f);
        const float plus_ink = layout.glyph(kUpperPlusGlyph, false).m_right_extent;
        std::vector<Drawn_glyph> pluses;
        std::vector<Drawn_glyph> digits;
        float upper = -1e9f;
        float lower = 1e9f;
        for (const Drawn_glyph& g : glyphs) {
            EXPECT_NE(g.code, kSmallPlus) << "the numerals' size";
            if (g.code == kPlus) {
                pluses.push_back(g);
            } else if (g.code >= 0xE080 && g.code <= 0xE089) {
                digits.push_back(g);
                upper = std::max(upper, g.y);
                lower = std::min(lower, g.y);
            }
        }
        ASSERT_EQ(pluses.size(), 2u);
        ASSERT_EQ(digits.size(), 6u);
        for (const Drawn_glyph& plus : pluses) {
            EXPECT_NEAR(plus.y, (upper + lower) / 2.0f, 0.05f * space) << "on the middle line";
            float before = -1e9f;
            float after = 1e9f;
            for (const Drawn_glyph& d : digits) {
                const float width =
                    layout.glyph(kFirstDigitGlyph + static_cast<std::int32_t>(d.code - 0xE080), false).m_right_extent;
                if (d.x < plus.x)
                    before = std::max(before, d.x + width);
                else
                    after = std::min(after, d.x);
            }
            EXPECT_GE(plus.x - before, 0.2f * space) << "clear of the fraction before";
            EXPECT_GE(after - (plus.x + plus_ink), 0.2f * space) << "clear of the fraction after";
        }
    });
}

// A triangle head points up with its stem up or down.
TEST(EngravingMarks, TriangleHeadsPointUpWhateverTheirStems)
{
    lookAtMarks("notes-triangle-heads", [](Score_model&, Score_layout& layout, const std::string&) {
        constexpr std::uint8_t kTriangleUpHead = 31;
        std::size_t up = 0;
        std::size_t down = 0;
        for (const Placed_object& placed : objectsNamed(layout, "notes")) {
            const auto* notes = dynamic_cast<const Score_obj_notes*>(placed.object);
            ASSERT_NE(notes, nullptr);
            ++(notes->isStemUp() ? up : down);
            for (const TNoteobj_item& item : notes->m_items) {
                if (item.item_type == kNoteItemHead) {
                    EXPECT_EQ(item.glyph_id, kTriangleUpHead) << (notes->isStemUp() ? "stem up" : "stem down");
                }
            }
        }
        EXPECT_EQ(up, 2u);
        EXPECT_EQ(down, 2u);
    });
}

// A slashed head of each value is its head struck through, never a rhythm slash.
TEST(EngravingMarks, SlashedHeadsAreStruckThroughHeadsOfTheirValues)
{
    lookAtMarks("notes-slashed-heads", [](Score_model&, Score_layout&, const std::string& drawn) {
        std::map<unsigned, std::size_t> heads;
        for (const Drawn_glyph& glyph : drawnGlyphs(drawn)) {
            EXPECT_FALSE(glyph.code >= 0xE100 && glyph.code <= 0xE10F)
                << std::hex << glyph.code << " is a rhythm slash";
            if (glyph.code >= 0xE0A0 && glyph.code <= 0xE0FF)
                ++heads[glyph.code];
        }
        // Quarter, half, whole and breve struck through; the plain quarter between.
        const std::map<unsigned, std::size_t> wanted = {
            {0xE0CF, 1}, {0xE0D1, 1}, {0xE0D3, 1}, {0xE0D5, 1}, {0xE0A4, 1}};
        EXPECT_EQ(heads, wanted);
    });
}

// Each head shape is the font's own glyph; an unfilled head is the open head of
// its shape; a note without a head keeps its stem and flag.
TEST(EngravingMarks, HeadShapesAreTheFontsOpenOrFilledHeads)
{
    lookAtMarks("notes-head-shapes", [](Score_model&, Score_layout&, const std::string& drawn) {
        std::map<unsigned, std::size_t> heads;
        std::size_t down_flags = 0;
        for (const Drawn_glyph& glyph : drawnGlyphs(drawn)) {
            if (glyph.code >= 0xE0A0 && glyph.code <= 0xE0FF)
                ++heads[glyph.code];
            if (glyph.code == 0xE241)
                ++down_flags;
        }
        // Bar 1: square, cross, inverted triangle, circled x; bar 2: open
        // normal, square and triangle heads, no head; bar 3: square and diamond
        // halves. No black quarter head anywhere.
        const std::map<unsigned, std::size_t> wanted = {{0xE0B9, 1}, {0xE0AF, 1}, {0xE0C7, 1}, {0xE0B3, 1},
                                                        {0xE0A3, 1}, {0xE0B8, 2}, {0xE0BD, 1}, {0xE0DE, 1}};
        EXPECT_EQ(heads, wanted);
        EXPECT_EQ(down_flags, 1u) << "the headless eighth keeps its flag";
    });
}

// A diamond head, black or white, is as tall as the plain quarter head and
// about as wide: a narrower diamond holds half its ink and reads as a small note.
TEST(EngravingMarks, DiamondHeadsAreAsLargeAsPlainHeads)
{
    lookAtMarks("notes-diamond-heads", [](Score_model&, Score_layout& layout, const std::string&) {
        std::vector<Score_draw_region> diamonds;
        std::vector<Score_draw_region> plain;
        for (const Placed_object& chord : objectsNamed(layout, "notes")) {
            for (const Score_draw_region& region : chordRegions(layout, chord)) {
                if (!inRange(region.m_objsub, kObjsubHead))
                    continue;
                const bool diamond =
                    region.m_code == kGlyphDiamondFilledNotehead || region.m_code == kGlyphDiamondHollowNotehead;
                (diamond ? diamonds : plain).push_back(region);
            }
        }
        ASSERT_EQ(plain.size(), 1u);
        ASSERT_EQ(diamonds.size(), 3u);
        const TRect& head = plain.front().m_rect;
        for (const Score_draw_region& diamond : diamonds) {
            SCOPED_TRACE(diamond.m_code);
            EXPECT_NEAR(diamond.m_rect.height, head.height, 0.02f * head.height);
            EXPECT_GE(diamond.m_rect.width, head.width);
        }
    });
}
