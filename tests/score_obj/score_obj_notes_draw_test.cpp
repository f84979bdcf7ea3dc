// Drawing chords: golden text dumps, region collection, identity (pick)
// drawing read back from the raster, sequence bars, and one PNG of a few
// chords with the built-in glyph set for a person to look at.
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_fonts.h"
#include "graphics/canvas_resources.h"
#include "graphics/canvas_skia_win.h"
#include "graphics/glyphsets/canvas_glyphsets.h"
#include "platform/graphics/gfx_surfaces.h"
#include "score/layout/score_draw_opts.h"
#include "score_obj/score_obj_services.h"
#include "score_tools/score_glyph_ids.h"
#include "score_tools/score_glyphset_ids.h"
#include "tests/graphics/golden_dump.h"
#include "tests/score_obj/notes_fixture.h"
#include "tests/score_obj/source_data_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using notes_test::Chord_bench;
using notes_test::Note;

// The chords the dumps, the pick test and the picture share.
struct Chord_case {
    // In GoldenDumps this name is also what matchesGolden is given, so renaming a case there
    // changes which stored text it is compared with. In the pick test it is just a trace label.
    const char* name;
    // Takes the bench by reference because a maker adds a rhythm item to it and may change its
    // layout. The chord must later be drawn with that same bench.
    std::function<std::unique_ptr<Score_obj_notes>(Chord_bench&)> make;
};

// A dotted quarter (3/8) at count 4 on degrees -3 and -2, a second, so the two heads cannot stand
// in one column. It gives seven regions: two heads, a sharp, a staccato, two dots and a stem.
std::unique_ptr<Score_obj_notes> secondWithSharpAndStaccato(Chord_bench& bench)
{
    const std::initializer_list<Note> notes = {{-3, 1, kGlyphSharp, 0}, {-2}};
    // The item has to be in the rhythm table before process() runs: a chord that has a table but
    // no item there stays empty. Item and packet get the same place, duration and notes.
    bench.addItem(4, 0, 1, 3, 8, notes);
    Core_packet packet = bench.notesPacket(4, 0, 1, 3, 8, notes);
    // The articulation is set on the packet, not on the rhythm item, so the packet is built by
    // hand and completed before process().
    packet.setEnumCode(PROP_ARTICULATION, ENUM_ARTICULATION_STACCATO);
    return bench.process(packet, 4);
}

// Degree 0 is the middle line and the top line is 4, so the first ledger line is at 6. The head at
// 7 sits in the space above it and needs that one line, region 2300.
std::unique_ptr<Score_obj_notes> halfWithLedgerAndArpeggio(Chord_bench& bench)
{
    bench.addItem(4, 0, 1, 1, 2, {{7}});
    Core_packet packet = bench.notesPacket(4, 0, 1, 1, 2, {{7}});
    packet.setEnumCode(PROP_ARPEGGIO, ENUM_ARPEGGIO_NORMAL);
    return bench.process(packet, 4);
}

// Covers strokes drawn without a stem: the regions are the head and two strokes, with no 904 among
// them.
std::unique_ptr<Score_obj_notes> wholeWithTremolo(Chord_bench& bench)
{
    bench.addItem(4, 0, 1, 1, 1, {{-1}});
    Core_packet packet = bench.notesPacket(4, 0, 1, 1, 1, {{-1}});
    packet.setEnumCode(PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_SLASHES);
    // The number is the count of strokes: 2 gives two regions that share the id 902.
    packet.setUInt8(PROP_TREMOLO_NUMBER, 2);
    return bench.process(packet, 4);
}

// A quarter at staff degree `degree` with a slash tremolo of `strokes`, or
// a buzz roll when strokes is 0.
std::unique_ptr<Score_obj_notes> quarterWithTremolo(Chord_bench& bench, std::int32_t degree, std::uint8_t strokes)
{
    // A plain quarter has a stem but no flag, so the strokes share the stem with nothing else.
    // Degree -1 turns the stem up and degree 3 turns it down.
    bench.addItem(4, 0, 1, 1, 4, {{degree}});
    Core_packet packet = bench.notesPacket(4, 0, 1, 1, 4, {{degree}});
    packet.setEnumCode(PROP_TREMOLO_TYPE, strokes == 0 ? ENUM_TREMOLO_TYPE_BUZZ : ENUM_TREMOLO_TYPE_SLASHES);
    // A buzz roll carries no number and still draws one mark, so the tests expect one 902 region
    // for 0 strokes and one per stroke otherwise.
    if (strokes != 0)
        packet.setUInt8(PROP_TREMOLO_NUMBER, strokes);
    return bench.process(packet, 4);
}

// The stemless counterpart of quarterWithTremolo with 0 strokes: a head and one 902 mark.
std::unique_ptr<Score_obj_notes> wholeWithBuzzRoll(Chord_bench& bench)
{
    bench.addItem(4, 0, 1, 1, 1, {{-1}});
    Core_packet packet = bench.notesPacket(4, 0, 1, 1, 1, {{-1}});
    packet.setEnumCode(PROP_TREMOLO_TYPE, ENUM_TREMOLO_TYPE_BUZZ);
    return bench.process(packet, 4);
}

// Both heads lie above the middle line, so the stem goes down. The chord is not beamed, so it
// draws its own flag, region 950.
std::unique_ptr<Score_obj_notes> eighthSecondStemDown(Chord_bench& bench)
{
    return bench.chord(4, 1, 8, {{1}, {2}});
}

// The bottom line is -4, so a head on -8 needs the ledger lines at -6 and -8, ids 2300 and 2301.
// The duration 3/4 = 1/2 + 1/4 is a half with one dot.
std::unique_ptr<Score_obj_notes> dottedHalfBelowTheStaff(Chord_bench& bench)
{
    return bench.chord(4, 3, 4, {{-8, 1, kGlyphSharp, 0}});
}

std::unique_ptr<Score_obj_notes> graceSixteenthWithSlash(Chord_bench& bench)
{
    // Set before the chord is processed, so the setting holds for processing and drawing alike. It
    // stays set on this bench, one reason the tests make a new bench for each case.
    bench.layout.m_show_grace_slash = true;
    // The last argument is the grace number: 1 makes this a grace chord.
    return bench.chord(4, 1, 16, {{1}}, 1);
}

// 15/32 = 8/32 + 4/32 + 2/32 + 1/32, a quarter with three dots.
std::unique_ptr<Score_obj_notes> tripleDottedQuarter(Chord_bench& bench)
{
    return bench.chord(4, 15, 32, {{1}});
}

// Draws an already processed chord onto the surface dumpDrawing supplies and returns the text. The
// bench must be the one the chord was made with, since its context is passed to draw().
std::string dumpOf(Chord_bench& bench, Score_obj_notes& notes, const Score_draw_opts& options)
{
    return dumpDrawing([&](Canvas_output& surface) {
        bench.ctx.m_canvas = &surface;
        notes.draw(bench.ctx, options);
        // The surface belongs to dumpDrawing while the bench lives on, so the pointer is cleared
        // before the callback returns. A later draw with this bench would otherwise reach a
        // surface that may be gone.
        bench.ctx.m_canvas = nullptr;
    });
}

TEST(NotesDraw, GoldenDumps)
{
    const Chord_case cases[] = {
        {"notes_second_sharp_staccato", secondWithSharpAndStaccato},
        {"notes_half_ledger_arpeggio", halfWithLedgerAndArpeggio},
        {"notes_whole_tremolo", wholeWithTremolo},
        {"notes_eighth_second_down", eighthSecondStemDown},
        {"notes_dotted_half_ledgers", dottedHalfBelowTheStaff},
        {"notes_grace_slash", graceSixteenthWithSlash},
    };
    for (const Chord_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench per case keeps one maker's items and layout settings out of the next case's
        // drawing.
        Chord_bench bench;
        const auto notes = c.make(bench);
        EXPECT_TRUE(matchesGolden(c.name, dumpOf(bench, *notes, Score_draw_opts{})));
    }
}

// Draws with region collection on and sets no canvas, so callers can ask for regions before they
// have any surface.
std::vector<Score_draw_region> regionsOf(Chord_bench& bench, Score_obj_notes& notes)
{
    // A named object rather than a temporary, because draw() leaves the regions in the options it
    // is given and they are read after the call.
    Score_draw_opts options;
    options.m_collect_regions = true;
    notes.draw(bench.ctx, options);
    return options.m_regions;
}

// A multiset ignores the order of drawing but keeps repeats, which matter: two heads with a dot
// each give 2250 twice, and five strokes give 902 five times.
std::multiset<std::int32_t> objsubsOf(const std::vector<Score_draw_region>& regions)
{
    std::multiset<std::int32_t> objsubs;
    for (const Score_draw_region& region : regions)
        objsubs.insert(region.m_objsub);
    return objsubs;
}

// Heads count up from 1000 and accidentals from 1250. Dots count up from 2250 by their place in
// the row, not by head, and ledger lines from 2300. The articulation is 900, the arpeggio 901, a
// tremolo mark 902, the stem 904 and a flag 950.
TEST(NotesDraw, RegionsNameEverySubPart)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough here: the named makers fit it, and the lambdas below
        // convert to it because they capture nothing.
        std::unique_ptr<Score_obj_notes> (*make)(Chord_bench&);
        std::multiset<std::int32_t> objsubs;
    };
    const Case cases[] = {
        {"heads, sharp, staccato, a dot per head, the stem",
         secondWithSharpAndStaccato,
         {1000, 1001, 1250, 900, 2250, 2250, 904}},
        {"one ledger line, the arpeggio segment", halfWithLedgerAndArpeggio, {1000, 2300, 904, 901}},
        {"a whole note has no stem: two tremolo strokes", wholeWithTremolo, {1000, 902, 902}},
        {"a buzz roll over a whole note", wholeWithBuzzRoll, {1000, 902}},
        {"five strokes on a stem",
         [](Chord_bench& b) { return quarterWithTremolo(b, -1, 5); },
         {1000, 902, 902, 902, 902, 902, 904}},
        {"a buzz roll on a stem", [](Chord_bench& b) { return quarterWithTremolo(b, 3, 0); }, {1000, 902, 904}},
        {"two ledger lines below, sharp and dot", dottedHalfBelowTheStaff, {1250, 1000, 2300, 2301, 2250, 904}},
        {"a flag on the stem", eighthSecondStemDown, {1000, 1001, 950, 904}},
        {"three dots", tripleDottedQuarter, {1000, 2250, 2251, 2252, 904}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        const auto notes = c.make(bench);
        // Whole multisets are compared, so a part too many fails just as a missing one does.
        EXPECT_EQ(objsubsOf(regionsOf(bench, *notes)), c.objsubs);
    }
}

// Each stroke of a slash tremolo, and a buzz roll, stands on the stem apart
// from the next, clear of the head and inside the stem's length, on stems up
// and down.
TEST(NotesDraw, TremoloStrokesStandApartOnTheStemClearOfTheHead)
{
    // Degree -1 gives a stem up and 3 a stem down.
    for (const std::int32_t degree : {-1, 3}) {
        for (std::uint8_t strokes = 0; strokes <= 5; ++strokes) {
            // to_string promotes the 8-bit count to int, so the trace shows a number and not a
            // character.
            SCOPED_TRACE("degree " + std::to_string(degree) + ", strokes " + std::to_string(strokes));
            Chord_bench bench;
            const auto notes = quarterWithTremolo(bench, degree, strokes);
            std::vector<TRect> marks;
            // The chord has one note, so one head and one stem region are enough to hold; the
            // marks are collected because there may be several.
            TRect head{};
            TRect stem{};
            for (const Score_draw_region& region : regionsOf(bench, *notes)) {
                if (region.m_objsub == 902)
                    marks.push_back(region.m_rect);
                else if (region.m_objsub == 1000)
                    head = region.m_rect;
                else if (region.m_objsub == 904)
                    stem = region.m_rect;
            }
            // Stops here on a wrong count, since with no marks the loops below would check nothing
            // and pass.
            ASSERT_EQ(marks.size(), strokes == 0 ? 1u : strokes);
            // The next loop compares neighbours, which needs the marks ordered by y whatever order
            // they were drawn in.
            std::sort(marks.begin(), marks.end(), [](const TRect& a, const TRect& b) { return a.y < b.y; });
            // Strictly less, so marks that merely touch fail too. A buzz roll is a single mark and
            // has no neighbour to compare.
            for (std::size_t i = 1; i < marks.size(); ++i)
                EXPECT_LT(marks[i - 1].y + marks[i - 1].height, marks[i].y)
                    << "mark " << i << " touches the one before";
            for (const TRect& mark : marks) {
                // Either side of the head will do, which lets the same check serve both stem
                // directions.
                EXPECT_TRUE(mark.y > head.y + head.height || mark.y + mark.height < head.y) << "a mark on the head";
                EXPECT_GE(mark.y, stem.y);
                EXPECT_LE(mark.y + mark.height, stem.y + stem.height);
                // This line and the next require the mark to overlap the stem in x: it starts
                // before the stem's right edge and ends past its left edge.
                EXPECT_LT(mark.x, stem.x + stem.width);
                EXPECT_GT(mark.x + mark.width, stem.x);
            }
        }
    }
}

TEST(NotesDraw, DotsStepRightFromTheHead)
{
    Chord_bench bench;
    const auto notes = tripleDottedQuarter(bench);
    std::vector<float> centres;
    // Ids from 2250 up to 2299 are taken as dots, because ledger lines start at 2300. The centres
    // are not sorted, so the test also fixes the order from left to right.
    for (const Score_draw_region& region : regionsOf(bench, *notes))
        if (region.m_objsub >= 2250 && region.m_objsub < 2300)
            centres.push_back(region.m_rect.x + region.m_rect.width / 2);
    // Column 20, head 6 wide, 1.5 from the note, 2 from dot to dot.
    EXPECT_EQ(centres, (std::vector<float>{27.5f, 29.5f, 31.5f}));
}

TEST(NotesDraw, BeamedChordsLeaveStemAndFlagsToTheBeam)
{
    for (const bool length_given : {false, true}) {
        SCOPED_TRACE(length_given ? "stem length given" : "beam draws the stem");
        Chord_bench bench;
        // The beam mode lives on the rhythm item in the table, so it is set through the returned
        // reference before process() reads the table.
        bench.addItem(4, 0, 1, 1, 8, {{-1}}).m_beam_mode = kBeamBegin;
        const auto notes = bench.process(bench.notesPacket(4, 0, 1, 1, 8, {{-1}}), 4);
        // Changed after processing and before drawing: the same processed chord draws its stem or
        // leaves it out according to this flag.
        notes->m_info.set(Notes_flag::StemLengthGiven, length_given);
        const auto objsubs = objsubsOf(regionsOf(bench, *notes));
        EXPECT_EQ(objsubs.count(904), length_given ? 1u : 0u);
        // No flag in either case, though an unbeamed eighth has one.
        EXPECT_EQ(objsubs.count(950), 0u);
    }
}

TEST(NotesDraw, DetachedDrawingStandsAtZero)
{
    Chord_bench bench;
    const auto notes = bench.chord(8, 1, 4, {{0}});
    Score_draw_opts options;
    options.m_collect_regions = true;
    options.m_detached = true;
    notes->draw(bench.ctx, options);
    // front() on an empty vector is undefined, so the test stops here if nothing was collected.
    ASSERT_FALSE(options.m_regions.empty());
    EXPECT_EQ(options.m_regions.front().m_rect.x, 0.0f) << "column x 40 is ignored";
}

TEST(NotesDraw, SequenceBarsOnlyInTheSequenceModes)
{
    // The last field is the expected result; detached drawing leaves the bars out even in sequence
    // mode.
    struct Case {
        const char* what;
        std::uint32_t mode;
        bool detached;
        bool bars;
    };
    const Case cases[] = {
        {"notation", ENUM_NOTATION_MODE_NOTATION, false, false},
        {"sequence", ENUM_NOTATION_MODE_SEQUENCE, false, true},
        {"notation plus sequence", ENUM_NOTATION_MODE_NOTATION_PLUS_SEQUENCE, false, true},
        {"detached", ENUM_NOTATION_MODE_SEQUENCE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chord_bench bench;
        bench.layout.m_notation_mode = c.mode;
        const auto notes = bench.chord(4, 1, 4, {{0}});
        Score_draw_opts options;
        options.m_detached = c.detached;
        // Bars are recognised by their stroke colour in the dump. The two cases that expect bars
        // also show that the searched text still matches the dump's format.
        const std::string dump = dumpOf(bench, *notes, options);
        // Intensity 0.5: the bar's colour.
        EXPECT_EQ(dump.find("setStrokeColor (r=0.5,g=0,b=0.5,a=0.6)") != std::string::npos, c.bars);
    }
    Chord_bench bench;
    bench.layout.m_notation_mode = ENUM_NOTATION_MODE_SEQUENCE;
    const auto notes = bench.chord(4, 1, 4, {{0}});
    // The bar runs from the head's count (4) to the count where the quarter
    // ends (8), with its round caps inside those x.
    EXPECT_TRUE(matchesGolden("notes_sequence_bar", dumpOf(bench, *notes, Score_draw_opts{})));
}

// A raster for chords around the middle line: x 0..160, y -40..40, 4
// pixels per unit.
constexpr float kPixels = 4.0f;
// In device pixels this is 0, -160, 640, 160. The casts are needed because braces do not allow a
// float to narrow to an integer.
const Canvas_device_rect kPickRect{0, static_cast<std::int32_t>(-40 * kPixels),
                                   static_cast<std::int32_t>(160 * kPixels), static_cast<std::int32_t>(40 * kPixels)};

// Draws each chord twice: first to collect regions, which tell where each part is, then in pick
// mode on a raster, where the pixel at that place must give back the same id.
TEST(NotesDraw, PickModeReadsBackEverySubPart)
{
    const Chord_case cases[] = {
        {"second with sharp, staccato and dots", secondWithSharpAndStaccato},
        {"half with ledger line and arpeggio", halfWithLedgerAndArpeggio},
        {"whole with tremolo strokes", wholeWithTremolo},
        {"eighth second with a flag", eighthSecondStemDown},
    };
    for (const Chord_case& c : cases) {
        SCOPED_TRACE(c.name);
        Chord_bench bench;
        const auto notes = c.make(bench);
        const std::vector<Score_draw_region> regions = regionsOf(bench, *notes);
        ASSERT_FALSE(regions.empty());

        // Declared before the surface, which keeps a pointer to it, so that it is destroyed after
        // the surface.
        Canvas_resources resources;
        Canvas_skia_win surface(&resources, nullptr, kPickRect, kPixels);
        // Pick mode is switched on before anything is drawn, and the clear gives uncovered pixels
        // a known colour.
        surface.setPickMode(true);
        surface.clearToColor(255, 255, 255);
        bench.ctx.m_canvas = &surface;
        notes->draw(bench.ctx, Score_draw_opts{});
        // The surface ends with this pass of the loop before the bench does, so the context must
        // not keep pointing at it.
        bench.ctx.m_canvas = nullptr;
        for (const Score_draw_region& region : regions) {
            // Ledger lines are read at their left end, clear of the head.
            const bool ledger = region.m_objsub >= 2300;
            // Half a unit is 2 pixels at this scale, just inside the line's end. Other parts are
            // read at their centre, so no other part may cover that point last.
            const float x = ledger ? region.m_rect.x + 0.5f : region.m_rect.x + region.m_rect.width / 2;
            const float y = region.m_rect.y + region.m_rect.height / 2;
            EXPECT_EQ(surface.pickIdAt(x, y), region.m_objsub) << "at " << x << ", " << y;
        }
    }
}

TEST(NotesDraw, PictureOfAFewChords)
{
    const Source_data_folder data_folder;
    addPrivateFontFiles(graphicsDataFolder() / kFontsFolderName);
    // Sets loaded earlier in the same process are dropped first, so that the reads below start
    // afresh.
    clearLoadedGlyphsets();
    Chord_bench bench;
    readGlyphset(bench.layout.m_glyphset, notes_test::kSpace, false, kGlyphsetDefault, Core_packet_list());
    readGlyphset(bench.layout.m_small_glyphset, notes_test::kSpace, true, kGlyphsetDefault, Core_packet_list());
    if (glyphDefinition(bench.layout.m_glyphset, kGlyphQuarterNotehead).m_glyph_text.empty())
        GTEST_SKIP() << "no built-in glyph set";
    // The source tree's glyph set, not its fall-back glyph for every id.
    ASSERT_EQ(glyphDefinition(bench.layout.m_glyphset, kGlyphQuarterNotehead).m_font.m_font_family, u"Bravura");

    // Room for each chord: count c at x 9 c.
    for (auto& [count, x] : bench.frame().m_xmap)
        x = 9.0f * static_cast<float>(count);
    // The chords are kept until all are processed, then drawn together on one surface.
    std::vector<std::unique_ptr<Score_obj_notes>> chords;
    // An articulation of 0 means none and leaves the property out of the packet; a grace of 0
    // means an ordinary chord.
    const auto add = [&](std::uint32_t count, std::uint32_t dur_count, std::uint32_t dur_divis,
                         std::initializer_list<Note> notes, std::uint16_t articulation = 0, std::uint32_t grace = 0) {
        bench.addItem(count, grace, 1, dur_count, dur_divis, notes);
        Core_packet packet = bench.notesPacket(count, grace, 1, dur_count, dur_divis, notes);
        if (articulation != 0)
            packet.setEnumCode(PROP_ARTICULATION, articulation);
        chords.push_back(bench.process(packet, count, grace));
    };
    // The durations only choose the shapes. With 16 counts to a whole note, this 3/4 chord lasts
    // 12 counts from count 1, yet the next one stands at count 4.
    add(1, 3, 4, {{-8, 1, kGlyphSharp, 0}});
    add(4, 3, 8, {{-3}, {-2}, {2}}, ENUM_ARTICULATION_ACCENT);
    add(7, 1, 8, {{3}, {4}}, ENUM_ARTICULATION_STACCATO);
    add(10, 1, 16, {{-1, -1, kGlyphFlat, 0}});
    add(13, 1, 1, {{6}, {8}});
    // Added last though it stands at count 11, between the chords at 10 and 13; x comes from the
    // count, not from the order of the calls.
    add(11, 1, 16, {{2}}, 0, 1);

    Canvas_resources resources;
    const float width = 160, height = 60;
    Canvas_skia_win surface(&resources, nullptr,
                            Canvas_device_rect{0, static_cast<std::int32_t>(-height * kPixels),
                                               static_cast<std::int32_t>(width * kPixels), 0},
                            kPixels);
    surface.setScreenMode(false);
    // The staff goes first so that the chords are painted over its lines.
    notes_test::drawTestStaff(surface, bench.layout, width, height);
    bench.ctx.m_canvas = &surface;
    for (const auto& chord : chords)
        chord->draw(bench.ctx, Score_draw_opts{});
    bench.ctx.m_canvas = nullptr;
    const fs::path picture = fs::current_path() / "notes_chords.png";
    // An assertion rather than an expectation, because file_size throws when the file does not
    // exist.
    ASSERT_TRUE(surface.raster().writePng(picture));
    EXPECT_TRUE(fs::file_size(picture) > 0);
}

}  // namespace
