// The rests, clefs and keys of the engraving gallery's fixtures as the page
// shows them, read back from the laid-out systems as the notes are.
#include "tests/tools/engraving_notes_shown.h"

#include "core/core_enum_codes.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_page.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "tests/support/pixel_at.h"
#include "tests/tools/engraving_pictures.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engraving_notes {
namespace {

namespace {

// Every rest of the page, and as many as given, drawn with the glyph.
void expectRestGlyphs(const Shown_page& page, std::size_t count, std::int32_t glyph)
{
    ASSERT_EQ(page.rests.size(), count);
    for (const Shown_rest& rest : page.rests)
        EXPECT_EQ(rest.glyph, glyph) << "measure " << rest.measure << ", voice " << rest.voice;
}

}  // namespace

TEST(EngravingNotes, ARestFillingAShortBarIsAWholeRest)
{
    // 2/4 and 3/8 bars whose rest has no type, says measure="yes" or is the
    // bar's half: each is the whole-bar rest, never a half rest. So are the
    // rests of bars without a meter, never dotted half rests.
    constexpr std::int32_t kWholeRestGlyph = 40;
    useToolDataFolder();
    const std::pair<const char*, std::size_t> cases[] = {
        {"rests-whole-bar-short-meters", 6},
        {"rests-whole-bar-unmetered", 2},
    };
    for (const auto& [name, count] : cases) {
        SCOPED_TRACE(name);
        expectRestGlyphs(showFixture(name), count, kWholeRestGlyph);
    }
}

TEST(EngravingNotes, ALowerVoicesRestsClearOnlyTheNotesSoundingWithThem)
{
    // Voice 6 of the lower staff rests at beats 1 and 2 under a C3 half;
    // the C4 on a ledger line after the clef change at beat 3 must not push
    // them down: they stand at most about a space under the staff, clear of
    // the C3 head.
    useToolDataFolder();
    const Shown_page page = showFixture("rests-lower-voice-clef-change");
    ASSERT_EQ(page.staff_lines.size(), 1u);
    ASSERT_EQ(page.staff_lines[0].size(), 2u);
    const auto [top, bottom] = page.staff_lines[0][1];
    const float space = (top - bottom) / 4.0f;
    const float centre = (top + bottom) / 2.0f;
    std::vector<Shown_rest> rests;
    for (const Shown_rest& rest : page.rests)
        if (rest.staff_idx == 1 && rest.voice == 6)
            rests.push_back(rest);
    std::sort(rests.begin(), rests.end(), [](const Shown_rest& a, const Shown_rest& b) { return a.x < b.x; });
    ASSERT_EQ(rests.size(), 3u);
    const Shown_chord* half = nullptr;
    for (const Shown_chord& chord : page.chords)
        if (chord.staff_idx == 1 && chord.voice == 5 && chord.count == 0)
            half = &chord;
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->degrees.size(), 1u);
    const float head_bottom = centre + static_cast<float>(half->degrees[0] - 1) * space / 2.0f;
    for (std::size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_LE(rests[i].high, head_bottom) << "the rest runs into the C3";
        EXPECT_GE(rests[i].high, bottom - space)
            << "the rest stands " << (bottom - rests[i].high) / space << " spaces under the staff";
    }
}

TEST(EngravingNotes, RestsShorterThanThe128thAreAsWideAsTheyAreDrawn)
{
    // Crowded bars of rests from the 1024th to the eighth, some dotted. The
    // 256th to 1024th rests draw the font's next rests in the 128th rest's
    // place: each hook more makes the rest wider, and taller, so the layout
    // spaces them by that width and no rest or dot reaches the next rest.
    useToolDataFolder();
    const Shown_page page = showFixture("rests-shortest");
    for (const std::int32_t measure : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(measure);
        std::vector<Shown_rest> rests;
        for (const Shown_rest& rest : page.rests)
            if (rest.measure == measure)
                rests.push_back(rest);
        std::sort(rests.begin(), rests.end(), [](const Shown_rest& a, const Shown_rest& b) { return a.x < b.x; });
        ASSERT_GE(rests.size(), 9u);
        // The dotted rests of the even measures keep a fifth of a space
        // after their dots.
        const float clear = measure % 2 == 0 ? 0.2f * rests.front().space : 0.0f;
        for (std::size_t i = 1; i < rests.size(); ++i)
            EXPECT_LE(rests[i - 1].right + clear, rests[i].left) << "rest " << i;
        if (measure % 2 == 0)
            continue;
        // The 1024th, 512th, 256th and 128th rests: each narrower and
        // shorter than the one before by some tenths of a space.
        for (std::size_t i = 2; i <= 4; ++i) {
            SCOPED_TRACE(i);
            const float space = rests[i].space;
            EXPECT_GT((rests[i - 1].right - rests[i - 1].left) - (rests[i].right - rests[i].left), 0.15f * space);
            EXPECT_GT((rests[i - 1].high - rests[i - 1].low) - (rests[i].high - rests[i].low), 0.5f * space);
        }
    }
}

TEST(EngravingNotes, ATupletThatBeginsOrEndsWithARestIsBracketedInItsOwnMeasure)
{
    // Quarter rest: the value the tuplet's rest is written as, never the fallback.
    constexpr std::int32_t kQuarterRestGlyph = 42;
    useToolDataFolder();
    const Shown_page page = showFixture("notes-tuplet-rests");
    expectRestGlyphs(page, 2, kQuarterRestGlyph);
    // One group per measure: from A4 to the rest, then from the rest to C5.
    const std::vector<Shown_connector> tuplets = connectorsOf(page, "tuplet");
    ASSERT_EQ(tuplets.size(), 2u);
    for (std::size_t i = 0; i < tuplets.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t measure = static_cast<std::int32_t>(i) + 1;
        EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(tuplets[i].start.m_marker)), measure);
        EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(tuplets[i].end.m_marker)), measure);
        EXPECT_EQ(tuplets[i].start.m_count, 0u);
        EXPECT_EQ(std::uint64_t(tuplets[i].end.m_count) * 3, std::uint64_t(tuplets[i].end.m_divis));
    }
}

TEST(EngravingNotes, AClefChangeAtABarlineStandsBeforeTheNewKey)
{
    // Bar 2 changes to the bass clef and to two sharps: the clef, then the
    // key, then the note.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-clef-key-change");
    std::vector<Shown_clef> changes;
    for (const Shown_clef& clef : page.clefs)
        if (clef.measure != 0)
            changes.push_back(clef);
    ASSERT_EQ(changes.size(), 1u);
    ASSERT_EQ(page.keys.size(), 1u);
    EXPECT_EQ(changes[0].measure, 2);
    EXPECT_EQ(page.keys[0].measure, 2);
    EXPECT_EQ(page.keys[0].glyphs, "##");
    EXPECT_LT(changes[0].right, page.keys[0].left) << "the key stands before the clef";
    const std::vector<Shown_chord> chords = chordsIn(page, 2);
    ASSERT_EQ(chords.size(), 1u);
    EXPECT_LT(page.keys[0].right, chords[0].x);
}

TEST(EngravingNotes, TheFigureOfAnOctaveBelowBassClefHangsBelowTheStaff)
{
    // The bass clef 8vb in the header and as a change in bar 3: under each,
    // ink from 0.3 to 1.5 spaces below the bottom line (its 8), where the
    // font's own glyph sets the 8 in the staff's lowest space.
    useToolDataFolder();
    const std::string name = "notes-bass-octave-clef";
    const Shown_page shown = showFixture(name);
    std::vector<Shown_clef> clefs;
    for (const Shown_clef& clef : shown.clefs)
        if (clef.type == ENUM_CLEF_TYPE_BASS_8VB && !clef.trailer)
            clefs.push_back(clef);
    ASSERT_EQ(clefs.size(), 2u);
    ASSERT_EQ(shown.staff_lines.size(), 1u);
    ASSERT_EQ(shown.staff_lines[0].size(), 1u);
    const auto [top_line, bottom_line] = shown.staff_lines[0][0];
    const float space = (top_line - bottom_line) / 4.0f;
    float left = 0, top = 0, scale = 0;
    const auto picture = fixturePicture(name, 300.0f, [&](const Score_page& page, float page_scale) {
        left = page.m_left;
        top = page.m_top;
        scale = page_scale;
        return Picture_rect{0, 0, static_cast<int>((page.m_right - page.m_left) * page_scale),
                            static_cast<int>((page.m_top - page.m_bottom) * page_scale)};
    });
    ASSERT_NE(picture, nullptr);
    // Dark pixels of the page rectangle from x0 to x1, y upward from y0 to y1.
    const auto inked = [&](float x0, float x1, float y0, float y1) {
        int count = 0;
        for (int py = static_cast<int>((top - y1) * scale); py < static_cast<int>((top - y0) * scale); ++py)
            for (int px = static_cast<int>((x0 - left) * scale); px < static_cast<int>((x1 - left) * scale); ++px)
                if (((test_support::pixelAt(*picture, px, py) >> 8) & 0xff) < 128)
                    ++count;
        return count;
    };
    for (const Shown_clef& clef : clefs) {
        SCOPED_TRACE(clef.header ? "header" : "change");
        EXPECT_GT(inked(clef.left, clef.right, bottom_line - 1.5f * space, bottom_line - 0.3f * space), 20)
            << "no figure below the staff";
    }
}

TEST(EngravingNotes, NotesUnderAnOctaveBelowBassClefStandAnOctaveLower)
{
    // C2 and E2 under the bass clef 8vb stand where C3 and E3 stand under the
    // plain bass clef of bar 2: in the space and on the line below the middle
    // line.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-bass-octave-notes");
    const std::vector<Shown_chord> low = chordsIn(page, 1);
    const std::vector<Shown_chord> plain = chordsIn(page, 2);
    ASSERT_EQ(low.size(), 2u);
    ASSERT_EQ(plain.size(), 2u);
    for (std::size_t i = 0; i < low.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(low[i].degrees, plain[i].degrees);
    }
    EXPECT_EQ(low[0].degrees, std::vector<std::int32_t>{-1});
    EXPECT_EQ(low[1].degrees, std::vector<std::int32_t>{1});
}

TEST(EngravingNotes, TablatureStavesOfManyLinesKeepApart)
{
    // Eight tablature staves of 4 to 7 lines a tab space apart, wider than
    // the staff space: between one staff's bottom line and the next one's top
    // line at least the 2.5 staff spaces each keeps beyond its lines.
    layOutFixture("notes-tab-staves", [](Score_model&, Score_layout& layout) {
        ASSERT_EQ(layout.m_systems.size(), 1u);
        const std::vector<Score_sys_staff>& staves = layout.m_systems[0].m_staves;
        ASSERT_EQ(staves.size(), 8u);
        const std::int32_t lines[] = {6, 4, 5, 7, 6, 4, 5, 7};
        for (std::size_t i = 0; i < staves.size(); ++i) {
            EXPECT_EQ(staves[i].m_staffline_count, lines[i]);
            EXPECT_GT(staves[i].m_line_spc, staves[i].m_spc) << i;
        }
        for (std::size_t i = 0; i + 1 < staves.size(); ++i) {
            SCOPED_TRACE(i);
            const Score_sys_staff& upper = staves[i];
            const Score_sys_staff& lower = staves[i + 1];
            const float gap = (upper.m_center + upper.m_bottom_staffline * upper.m_line_spc) -
                              (lower.m_center + lower.m_top_staffline * lower.m_line_spc);
            EXPECT_GE(gap, 2.5f * upper.m_spc + 2.5f * lower.m_spc) << "the staves run together";
        }
    });
}

TEST(EngravingNotes, ASystemEndsWithTheNextClefAndNoKeyForAChangeOfModeAlone)
{
    // Every bar changes clef and switches between C minor and E flat major:
    // each system but the last ends with the clef the next one starts with,
    // and no key is drawn again, neither inside a system nor at its end.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-courtesy-signs");
    const std::size_t systems = page.staff_lines.size();
    ASSERT_GE(systems, 2u);
    EXPECT_TRUE(page.keys.empty()) << page.keys.size() << " keys inside the systems";
    EXPECT_TRUE(page.trailer_keys.empty()) << page.trailer_keys.size() << " courtesy keys";
    for (std::size_t s = 0; s + 1 < systems; ++s) {
        SCOPED_TRACE(s);
        std::vector<std::int32_t> trailer;
        std::vector<std::int32_t> next_header;
        for (const Shown_clef& clef : page.clefs) {
            if (clef.system == s && clef.trailer)
                trailer.push_back(clef.type);
            if (clef.system == s + 1 && clef.header)
                next_header.push_back(clef.type);
        }
        EXPECT_EQ(trailer.size(), 1u) << "no courtesy clef";
        EXPECT_EQ(trailer, next_header);
    }
    for (const Shown_clef& clef : page.clefs)
        EXPECT_FALSE(clef.system + 1 == systems && clef.trailer) << "a courtesy clef after the last system";
}

TEST(EngravingNotes, ACourtesyClefStandsBeforeTheLastBarlineOfItsSystem)
{
    // As a clef changing inside a system stands before the barline, the
    // clef a system ends with for the next one does too.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-courtesy-signs");
    const std::size_t systems = page.staff_lines.size();
    ASSERT_GE(systems, 2u);
    for (std::size_t s = 0; s + 1 < systems; ++s) {
        SCOPED_TRACE(s);
        float last_barline = -1e9f;
        for (const Shown_connector& barline : connectorsOf(page, "barline"))
            if (barline.system == s)
                last_barline = std::max(last_barline, barline.x);
        std::size_t courtesy = 0;
        for (const Shown_clef& clef : page.clefs) {
            if (clef.system != s || !clef.trailer)
                continue;
            ++courtesy;
            EXPECT_LT(clef.right, last_barline) << "the clef stands after the barline";
        }
        EXPECT_EQ(courtesy, 1u);
    }
}

TEST(EngravingNotes, ATranspositionChangeShowsTheInstrumentsNameOrNothing)
{
    // A named clarinet changing from B flat to A shows its new name; a part
    // without a name shows no label (no reference number) at its change.
    useToolDataFolder();
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"notes-transposition", {"Clarinet in A"}},
        {"notes-unnamed-transposition", {}},
    };
    for (const auto& [name, labels] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(showFixture(name).instrument_labels, labels);
    }
}

TEST(EngravingNotes, AKeyIsDrawnAgainOnlyWhereTheWrittenKeyChanges)
{
    // The clarinet changes from B flat to A at measure 3: D major becomes
    // E flat major there, with the two sharps cancelled, and measure 4 draws
    // no key. The trumpet in C draws none inside the system. A cornet in E
    // flat changing to B flat goes from one sharp to none: one natural, on F.
    useToolDataFolder();
    const std::pair<const char*, const char*> cases[] = {
        {"notes-transposition", "3/0 nnbbb\n"},
        {"notes-key-cancel-transposition", "2/0 n\n"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const Shown_page page = showFixture(name);
        std::string keys;
        for (const Shown_key& key : page.keys)
            keys += std::to_string(key.measure) + "/" + std::to_string(key.staff_idx) + " " + key.glyphs + "\n";
        EXPECT_EQ(keys, expected);
    }
}

}  // namespace
}  // namespace engraving_notes
