// Page goldens of the engraving gallery: fixtures whose fault shows only in
// the drawing (a dot against a line, a sign in the wrong row, a mark on the
// wrong staff) are drawn as for printing and a part of their first page is
// compared with a reviewed PNG beside the fixture. Each tolerance lets
// through edge noise of a few pixels and stays well below what the fault it
// guards changes. A golden marked "guards:" was seen to fail with that mend
// undone; one marked "a record" guards no mend and holds today's drawing.
// SCRIVO_UPDATE_GOLDENS=1 rewrites the goldens.
#include "score/layout/score_page.h"
#include "tests/support/window/png_compare.h"
#include "tests/tools/engraving_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

int pixels(float units, float scale)
{
    return static_cast<int>(units * scale);
}

// The page's whole width from `top` points below its top edge, `height` points high.
Picture_rect band(const Score_page& page, float scale, float top, float height)
{
    return {0, pixels(top, scale), pixels(page.m_right - page.m_left, scale), pixels(height, scale)};
}

TEST(EngravingPictures, FirstSystemsMatchTheirReviewedPages)
{
    // The first system of a one-part fixture without a subtitle, at 300 dpi.
    constexpr float kBandTop = 110.0f;
    constexpr float kBandHeight = 130.0f;
    // Each fault moves or adds some hundreds of pixels of ink in the band.
    constexpr test_support::PixelTolerance kTolerance{64, 0.00003};
    // marks-repeat-dots: the dots clear of the thin line; notes-additive-meter:
    // the plus of 3+2 in the row of the counts; notes-high-flags: the third flag
    // of a 32nd apart from the other two; marks-percussion-tie: a flat tie over
    // the barline (a record); marks-octave-dashes: an 8va line with dashes and
    // its hook (guards: an octave line's end moved back from the stop to its
    // last note); marks-name-flat: the key flat of a name as large beside it on
    // a small staff space; notes-tuplet-rests: quarter rests in two 3:2 tuplets,
    // each bracketed with its "3" inside its own measure;
    // marks-words-as-written: no mark over the first measure, "Cresc." and
    // "ritard" over the second as the file writes them; notes-unbeamed: four
    // eighths under one beam above with a stem each, a sixteenth rest above
    // the beam below its notes; notes-grace-inside-beam: one beam of two lines
    // over each group of four sixteenths, grace notes over it (a record);
    // rests-shortest: rests from the 1024th to the eighth, no two touching;
    // notes-head-shapes: square, cross, inverted triangle and circled x heads,
    // open heads where unfilled, a stem and flag without a head (guards: every
    // shape drawn as the note value's plain head); marks-line-types: a dashed
    // and a dotted slur, a wavy glissando under "up", a dashed and a dotted
    // glissando (guards: slurs and glissandos drawn solid);
    // notes-diamond-heads: black and white diamonds as large as the plain
    // quarter head beside them (guards: diamonds a space across).
    for (const char* name : {"marks-repeat-dots", "notes-additive-meter", "notes-high-flags", "marks-percussion-tie",
                             "marks-octave-dashes", "marks-name-flat", "notes-tuplet-rests", "marks-words-as-written",
                             "notes-unbeamed", "notes-grace-inside-beam", "rests-shortest", "notes-head-shapes",
                             "marks-line-types", "notes-diamond-heads"}) {
        SCOPED_TRACE(name);
        const auto picture = fixturePicture(name, 300.0f, [&](const Score_page& page, float scale) {
            return band(page, scale, kBandTop, kBandHeight);
        });
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(test_support::matchesGolden(*picture, kFixtures / (std::string(name) + ".png"), kTolerance));
    }
}

TEST(EngravingPictures, GrandStaffSystemsMatchTheirReviewedPages)
{
    // The first system with 12 points above and below its box, at 200 dpi.
    constexpr float kSystemPad = 12.0f;
    // A key signature, an articulation or a stem changes far more pixels.
    constexpr test_support::PixelTolerance kTolerance{48, 0.0002};
    // notes-key-after-backup: a treble staff in C major above a bass staff
    // of two sharps. notes-lower-staff-staccatos: staccatos at the heads
    // of the bass staff, a second voice's half rest on the treble staff's
    // second line. notes-second-voice-stems: voice 1 up, voice 2 down, in
    // both measures. notes-unnamed-transposition: no label above the
    // measure where the transposition changes. notes-cross-staff-slurs: the
    // bass's first three quarters, the treble's second bar and third bar to
    // its third quarter, two slurs meeting on the fourth bar's C5, one from
    // the sixth bar's C5 to the last bar. rests-whole-bar-short-meters:
    // whole rests hanging from the fourth line in every bar of 2/4 and 3/8
    // (a record).
    // notes-grace-other-staff: two beamed graces above the treble staff,
    // clear right of the meter, before the bass's C3; E5 on the second beat.
    // notes-cross-staff-voices: eight beams of eighths between the staves,
    // each joining notes of both.
    // rests-inner-voice-clear: voice 2's rests between the F5s and the C4s,
    // then under the C5s, clear of the bass's G4 (guards: an inner voice's
    // rests on the middle line over the other voices' heads).
    // rests-whole-bar-under-voice: voice 2's whole rests hanging just under
    // the treble staff, the second under the E4 (guards: a whole-bar rest
    // under the bar's lowest note, between the staves).
    // rests-inner-voice-narrow: voice 2's quarter and half rests right of
    // the heads of the voices over and under them (guards: an inner voice's
    // rest in the middle of a gap too narrow for it, over the heads).
    for (const char* name : {"notes-key-after-backup", "notes-lower-staff-staccatos", "notes-second-voice-stems",
                             "notes-unnamed-transposition", "notes-cross-staff-slurs", "rests-whole-bar-short-meters",
                             "notes-grace-other-staff", "notes-cross-staff-voices", "rests-inner-voice-clear",
                             "rests-whole-bar-under-voice", "rests-inner-voice-narrow"}) {
        SCOPED_TRACE(name);
        const auto picture = fixturePicture(name, 200.0f, [&](const Score_page& page, float scale) {
            if (page.m_systems.empty())
                return Picture_rect{};
            const Score_page_system_info& system = page.m_systems.front();
            return band(page, scale, page.m_top - system.m_top - kSystemPad,
                        system.m_top - system.m_bottom + 2.0f * kSystemPad);
        });
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(test_support::matchesGolden(*picture, kFixtures / (std::string(name) + ".system.png"), kTolerance));
    }
}

TEST(EngravingPictures, PageCropsMatchTheirReviewedGoldens)
{
    struct Crop {
        const char* fixture;
        Picture_rect rect;  // pixels of the page at 300 dpi
        test_support::PixelTolerance tolerance;
    };
    // The C and the stacked G7 and Dm7 half a space over their endings' lines;
    // the fret numbers of two tablature staves centred on their lines; the
    // split bar 4 and 4a as two short halves over a dashed line, and "15"
    // over the second system; a title printed once and a lyricist's credit
    // broken into two lines under the composer's; the second system of five
    // parts numbered 7 after a bar 4a the file calls implicit; tremolo
    // strokes on a dotted chord, between two-note tremolos and inside beams
    // (a record); low ties between close heads (guards: a tie between close
    // notes over or under the heads, a space long at least); lyrics in
    // crowded bars with no syllable touching another (guards: a hyphen's
    // line from its syllable's end to the next syllable); octave lines with
    // their glyphs, dashes and hooks, one carried over a system break
    // (guards: an octave line's end at its last note); dots clear of the
    // next rest or sharp and accents clear of their mf (guards: dots of the
    // font's size and distance, and a fifth of a space before accidentals);
    // ties into a second system starting right of its clefs; four and five
    // tremolo strokes clear of their heads, and buzz rolls on their stems
    // (guards: strokes beyond three and unmeasured tremolos drawn); a lone 3
    // and a lone 3+2 centred on the staff, a 2/4 between them (guards: a
    // single-number meter drawn as its counts alone); a frame's "11" clear
    // left of the dot on its first string (guards: the number started a
    // space left of the grid, whatever its width); tablature numbers, single,
    // in two-note chords and of two digits, each on a gap in its string's
    // line (guards: the lines drawn through the numbers); barlines of six
    // tablature lines from the top line to the bottom one (guards: barlines
    // as high as five staff spaces); a system ending with the next one's
    // bass clef before its barline (guards: the clef after the barline);
    // tablature numbers of notes without strings, each on the string that
    // plays it at the lowest fret (guards: every number a 0 on the top line).
    const Crop crops[] = {{"marks-chords-under-ending", {140, 560, 760, 360}, {24, 0.0004}},
                          {"marks-tab-digits", {330, 590, 1110, 640}, {24, 0.0004}},
                          {"notes-split-bar", {300, 600, 1200, 400}, {24, 0.0001}},
                          {"titles-repeated-and-broken", {900, 250, 1500, 400}, {24, 0.0001}},
                          {"notes-split-bar-implicit", {150, 1500, 1200, 400}, {24, 0.0001}},
                          {"marks-tremolos-written", {0, 400, 2550, 700}, {24, 0.0001}},
                          {"marks-tremolo-strokes", {0, 400, 2550, 700}, {24, 0.0001}},
                          {"notes-single-number-meter", {0, 400, 2550, 700}, {24, 0.0001}},
                          {"marks-ties-close", {0, 400, 2550, 700}, {24, 0.0001}},
                          {"marks-lyrics-crowded", {0, 400, 2550, 900}, {24, 0.0001}},
                          {"marks-octave-lines", {0, 400, 2550, 1700}, {24, 0.0001}},
                          {"notes-crowded-dots", {0, 400, 2550, 1900}, {24, 0.0001}},
                          {"marks-ties-into-system", {300, 1050, 1000, 450}, {24, 0.00004}},
                          {"marks-chord-frame-high", {380, 560, 300, 215}, {24, 0.0002}},
                          {"marks-tab-chords", {320, 620, 850, 210}, {24, 0.0004}},
                          {"notes-courtesy-signs", {2150, 560, 300, 230}, {24, 0.0002}},
                          {"notes-tab-no-strings", {300, 600, 780, 220}, {24, 0.0004}}};
    for (const Crop& crop : crops) {
        SCOPED_TRACE(crop.fixture);
        const auto picture = fixturePicture(crop.fixture, 300.0f, [&](const Score_page&, float) { return crop.rect; });
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(
            test_support::matchesGolden(*picture, kFixtures / (std::string(crop.fixture) + ".png"), crop.tolerance));
    }
}

}  // namespace
