// The notes of the engraving gallery's "notes-" fixtures as the page shows
// them: each fixture imported and pasted up for print, then its chords (with
// their heads, stems and place), beams and lines read back from the laid-out
// systems. The gallery test draws the same fixtures to PNG to be looked at.
#include "tests/tools/engraving_notes_shown.h"

#include "core/core_enum_codes.h"
#include "score/model/score_model.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/score_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engraving_notes {
namespace {

TEST(EngravingNotes, GraceNotesStandSmallBeforeTheirNotesWithHeadsAndStems)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-grace");
    const std::vector<Shown_chord> first = chordsIn(page, 1);
    // A slashed eighth, C5; two sixteenths, G5; A4; B4.
    ASSERT_EQ(first.size(), 7u);
    for (std::size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(first[i].grace_flag);
        EXPECT_EQ(first[i].degrees.size(), 1u);
        EXPECT_TRUE(first[i].stem);
        EXPECT_TRUE(first[i].stem_up);
        EXPECT_LT(first[i].x, first[i + 1].x);
    }
    // The layout slashes the first grace note of each group.
    EXPECT_TRUE(first[0].slash);
    EXPECT_TRUE(first[2].beamed);
    EXPECT_TRUE(first[3].beamed);
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_TRUE(beams[0].grace);
    const std::vector<Shown_chord> second = chordsIn(page, 2);
    ASSERT_EQ(second.size(), 4u);
    for (std::size_t i : {0u, 2u}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(second[i].grace_flag);
        EXPECT_EQ(second[i].degrees.size(), 1u);
        EXPECT_TRUE(second[i].stem);
        EXPECT_LT(second[i].x, second[i + 1].x);
    }
}

TEST(EngravingNotes, GracesOfAVoiceThatEndsWithThemStandApartBeforeTheNextColumn)
{
    // Two beamed graces on the lower staff, their voice ending with them,
    // before the quarter of the upper staff: each its own column, one beam.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-grace-voice-end");
    std::vector<Shown_chord> graces;
    std::vector<Shown_chord> quarters;  // the upper staff's chords at the half
    for (const Shown_chord& chord : chordsIn(page, 1)) {
        if (chord.grace_flag)
            graces.push_back(chord);
        else if (chord.staff_idx == 0 && chord.count * 2 == chord.lcm)
            quarters.push_back(chord);
    }
    ASSERT_EQ(graces.size(), 2u);
    ASSERT_EQ(quarters.size(), 1u);
    // A head is about a space wide; the staff is four spaces high.
    const float space = (page.staff_lines[0][0].first - page.staff_lines[0][0].second) / 4.0f;
    EXPECT_EQ(graces[0].staff_idx, 1u);
    EXPECT_GT(graces[1].x - graces[0].x, 0.6f * space) << "the graces share one column";
    EXPECT_GT(quarters[0].x - graces[1].x, 0.6f * space) << "the last grace touches the next column";
    EXPECT_TRUE(graces[0].beamed);
    EXPECT_TRUE(graces[1].beamed);
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_TRUE(beams[0].grace);
}

TEST(EngravingNotes, AGraceNotesOwnSlashWinsOverTheLayouts)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-grace-slash");
    const std::vector<Shown_chord> chords = chordsIn(page, 1);
    ASSERT_EQ(chords.size(), 4u);
    // slash="no" draws an appoggiatura, slash="yes" an acciaccatura.
    EXPECT_TRUE(chords[0].grace_flag);
    EXPECT_FALSE(chords[0].slash);
    EXPECT_TRUE(chords[2].grace_flag);
    EXPECT_TRUE(chords[2].slash);
}

TEST(EngravingNotes, AGraceWithoutASlashAttributeIsNotSlashed)
{
    // A quarter grace and a beamed pair of sixteenth graces, none saying
    // slash="yes": appoggiaturas, even where the layout slashes graces.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-grace-no-slash");
    std::vector<bool> slashes;
    for (const Shown_chord& chord : chordsIn(page, 1)) {
        if (chord.grace_flag)
            slashes.push_back(chord.slash);
    }
    EXPECT_EQ(slashes, (std::vector<bool>{false, false, false}));
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 1u);
    EXPECT_TRUE(beams[0].grace);
}

TEST(EngravingNotes, TwoVoicesOfOneRhythmKeepTheirOwnStems)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-voices");
    for (std::int32_t measure : {1, 2}) {
        SCOPED_TRACE(measure);
        const std::vector<Shown_chord> chords = chordsIn(page, measure);
        ASSERT_FALSE(chords.empty());
        for (const Shown_chord& chord : chords) {
            SCOPED_TRACE(chord.count);
            EXPECT_EQ(chord.degrees.size(), 1u);
            EXPECT_TRUE(chord.stem);
            EXPECT_EQ(chord.stem_up, chord.voice == 1);
        }
    }
    EXPECT_EQ(chordsIn(page, 1).size(), 8u);
    EXPECT_EQ(chordsIn(page, 2).size(), 10u);
    // Two groups of two eighths in each voice.
    EXPECT_EQ(connectorsOf(page, "beam").size(), 4u);
}

TEST(EngravingNotes, BeamsAcrossTheStavesStayOneGroupAndChordsSpanBoth)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-cross-staff");
    // Each group of four eighths is one beam with anchors on both staves.
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 2u);
    for (const Shown_connector& beam : beams) {
        EXPECT_EQ(beam.anchor_staves.size(), 4u);
        EXPECT_NE(std::count(beam.anchor_staves.begin(), beam.anchor_staves.end(), 1u), 0);
        EXPECT_NE(std::count(beam.anchor_staves.begin(), beam.anchor_staves.end(), 0u), 0);
    }
    // Every eighth is drawn beamed, on whichever staff it stands.
    std::vector<std::int32_t> counts;
    for (const Shown_chord& chord : chordsIn(page, 1)) {
        if (chord.voice != 1 || chord.degrees.empty())
            continue;
        EXPECT_TRUE(chord.beamed) << chord.count;
        counts.push_back(chord.count);
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    EXPECT_EQ(counts.size(), 8u);
    // E4 on the treble staff, C3 and G3 on the bass staff.
    std::vector<std::size_t> heads_on(2, 0);
    for (const Shown_chord& chord : chordsIn(page, 2))
        if (chord.voice == 1 && chord.count == 0)
            for (std::int32_t staff : chord.head_staves)
                ++heads_on.at(static_cast<std::size_t>(staff));
    EXPECT_EQ(heads_on, (std::vector<std::size_t>{1, 2}));
    // Its stem is one line: the part on the bass staff runs from C3 up to E4,
    // where the treble staff's part goes on, at one x. The eighth chord of
    // measure 3 has such a stem too, and one flag, at its top.
    for (std::int32_t measure : {2, 3}) {
        SCOPED_TRACE(measure);
        std::vector<Shown_chord> parts;
        for (const Shown_chord& chord : chordsIn(page, measure))
            if (chord.voice == 1 && chord.count == 0)
                parts.push_back(chord);
        ASSERT_EQ(parts.size(), 2u);
        if (parts[0].staff_idx != 0)
            std::swap(parts[0], parts[1]);
        EXPECT_TRUE(parts[0].stem_up);
        EXPECT_TRUE(parts[1].stem_up);
        EXPECT_NEAR(parts[0].stem_x, parts[1].stem_x, 0.01f);
        EXPECT_NEAR(parts[1].stem_high, parts[0].stem_low, 1.0f);
        EXPECT_EQ(parts[0].draws_flags, measure == 3);
        EXPECT_FALSE(parts[1].draws_flags);
    }
}

TEST(EngravingNotes, BeamsAcrossTheStavesLieBetweenThem)
{
    // Eighths beamed across a grand staff, by a voice of either staff and
    // starting on either staff, with no stems given: every beam lies between
    // the treble staff's bottom line and the bass staff's top line, also
    // where the notes of both staves stand above their middle lines.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-cross-staff-voices");
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 8u);
    for (const Shown_connector& beam : beams) {
        SCOPED_TRACE(testing::Message() << "measure " << measurePlace(page, std::int32_t(beam.start.m_marker)) << " at "
                                        << beam.start.m_count << "/" << beam.start.m_divis);
        ASSERT_EQ(page.staff_lines.at(beam.system).size(), 2u);
        const float treble_bottom = page.staff_lines[beam.system][0].second;
        const float bass_top = page.staff_lines[beam.system][1].first;
        // The outer edge may meet a staff's line, never cross it.
        for (const float edge : {beam.start_edge, beam.end_edge}) {
            EXPECT_LE(edge, treble_bottom + 0.01f);
            EXPECT_GE(edge, bass_top - 0.01f);
        }
    }
}

TEST(EngravingNotes, AChordAcrossTheStavesHasOneStemThroughAllItsHeads)
{
    // C4 on the treble staff with G3 and E3 on the bass staff: stem up by
    // itself (measure 1), down as the file asks (2), and up to the beam it
    // shares with D4 (3). The two parts' stems together run from the far
    // head past the near one by at least 2.5 spaces, without a gap.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-cross-staff-chord-stems");
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 1u);
    for (std::int32_t measure : {1, 2, 3}) {
        SCOPED_TRACE(measure);
        std::vector<Shown_chord> parts;
        for (const Shown_chord& chord : chordsIn(page, measure))
            if (chord.voice == 1 && chord.count == 0)
                parts.push_back(chord);
        ASSERT_EQ(parts.size(), 2u);
        const auto& lines = page.staff_lines.at(parts[0].system);
        ASSERT_EQ(lines.size(), 2u);
        const float space = (lines[0].first - lines[0].second) / 4.0f;
        float lowest = 1e9f, highest = -1e9f;
        for (const Shown_chord& part : parts)
            for (std::size_t h = 0; h < part.degrees.size(); ++h) {
                const auto& staff = lines.at(static_cast<std::size_t>(part.head_staves[h]));
                const float y = (staff.first + staff.second) / 2.0f + part.degrees[h] * space / 2.0f;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        EXPECT_GT(highest - lowest, 6.0f * space);
        const bool up = measure != 2;
        std::sort(parts.begin(), parts.end(),
                  [](const Shown_chord& a, const Shown_chord& b) { return a.stem_low < b.stem_low; });
        for (const Shown_chord& part : parts) {
            EXPECT_EQ(part.stem_up, up);
            EXPECT_NEAR(part.stem_x, parts[0].stem_x, 0.01f);
        }
        EXPECT_NEAR(parts[0].stem_high, parts[1].stem_low, 0.5f * space);
        if (up) {
            EXPECT_NEAR(parts[0].stem_low, lowest, 0.5f * space);
            EXPECT_GE(parts[1].stem_high, highest + 2.5f * space);
        } else {
            EXPECT_LE(parts[0].stem_low, lowest - 2.5f * space);
            EXPECT_NEAR(parts[1].stem_high, highest, 0.5f * space);
        }
        if (measure == 3) {
            EXPECT_TRUE(parts[0].beamed && parts[1].beamed);
            EXPECT_GE(std::min(beams[0].start_edge, beams[0].end_edge), highest + 2.5f * space);
        }
    }
}

TEST(EngravingNotes, BeamsFollowTheFileWhereItWritesThem)
{
    // Per measure, the notes of each beam, in order; every other note of a
    // file that writes beams draws its flag.
    const std::vector<std::vector<std::size_t>> expected = {{4}, {4, 4}, {}, {2, 4}};
    useToolDataFolder();
    const Shown_page page = showFixture("notes-beams-as-written");
    std::vector<std::vector<std::size_t>> beamed(expected.size());
    for (const Shown_connector& beam : connectorsOf(page, "beam")) {
        const auto measure = static_cast<std::size_t>(measurePlace(page, std::int32_t(beam.start.m_marker)));
        ASSERT_GE(measure, 1u);
        ASSERT_LE(measure, expected.size());
        EXPECT_FALSE(beam.grace);
        beamed[measure - 1].push_back(beam.anchor_staves.size());
    }
    EXPECT_EQ(beamed, expected);
    for (std::int32_t measure : {3, 4}) {
        SCOPED_TRACE(measure);
        std::size_t flagged = 0;
        for (const Shown_chord& chord : chordsIn(page, measure)) {
            if (chord.flags == 0)
                continue;
            EXPECT_NE(chord.beamed, chord.draws_flags) << chord.count;
            flagged += chord.draws_flags ? 1 : 0;
        }
        EXPECT_EQ(flagged, measure == 3 ? 3u : 2u);
    }
}

TEST(EngravingNotes, BeamsTheFileWritesStandWithoutAMeter)
{
    // No time signature: the file's beams still join three eighths in
    // measure 1 and a chord pair in measure 2; no eighth draws a flag.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-beams-without-meter");
    std::vector<std::pair<std::int32_t, std::size_t>> beams;  // measure, anchors
    for (const Shown_connector& beam : connectorsOf(page, "beam"))
        beams.emplace_back(measurePlace(page, std::int32_t(beam.start.m_marker)), beam.anchor_staves.size());
    EXPECT_EQ(beams, (std::vector<std::pair<std::int32_t, std::size_t>>{{1, 3}, {2, 2}}));
    std::size_t eighths = 0;
    for (std::int32_t measure : {1, 2})
        for (const Shown_chord& chord : chordsIn(page, measure)) {
            if (chord.flags == 0)
                continue;
            ++eighths;
            EXPECT_TRUE(chord.beamed) << measure << " " << chord.count;
            EXPECT_FALSE(chord.draws_flags) << measure << " " << chord.count;
        }
    EXPECT_EQ(eighths, 5u);
}

TEST(EngravingNotes, ATwoNoteTremoloInATripletIsOneGroupWithTheTripletsOtherNotes)
{
    useToolDataFolder();
    const Shown_page page = showFixture("marks-tremolo-triplet");
    const std::vector<Shown_chord> chords = chordsIn(page, 1);
    ASSERT_EQ(chords.size(), 4u);
    const std::vector<Shown_connector> tuplets = connectorsOf(page, "tuplet");
    ASSERT_EQ(tuplets.size(), 1u);
    const auto at = [](const Score_pos& pos, const Shown_chord& chord) {
        return std::int64_t(pos.m_count) * chord.lcm == std::int64_t(chord.count) * pos.m_divis;
    };
    EXPECT_TRUE(at(tuplets[0].start, chords[0]));
    EXPECT_TRUE(at(tuplets[0].end, chords[2])) << tuplets[0].end.m_count << "/" << tuplets[0].end.m_divis;
    // The pair's stems point one way.
    EXPECT_EQ(chords[0].stem_up, chords[1].stem_up);
}

TEST(EngravingNotes, ATwoNoteTremoloInsideABeamedGroupKeepsTheGroupWhole)
{
    // Measure 3: G4, the tremolo pair B4-D5 and G4, A4, beamed by the file
    // as one group of eighths (after the halves' tremolo); no note of it
    // draws a flag.
    useToolDataFolder();
    const Shown_page page = showFixture("marks-tremolos-written");
    std::vector<std::pair<bool, std::size_t>> beams;  // tremolo strokes or not, anchors
    for (const Shown_connector& beam : connectorsOf(page, "beam"))
        if (measurePlace(page, std::int32_t(beam.start.m_marker)) == 3)
            beams.emplace_back(beam.tremolo, beam.anchor_staves.size());
    std::sort(beams.begin(), beams.end());
    EXPECT_EQ(beams, (std::vector<std::pair<bool, std::size_t>>{{false, 5}, {true, 2}}));
    std::size_t eighths = 0;
    for (const Shown_chord& chord : chordsIn(page, 3)) {
        if (chord.flags == 0)
            continue;
        ++eighths;
        EXPECT_TRUE(chord.beamed) << chord.count;
        EXPECT_FALSE(chord.draws_flags) << chord.count;
    }
    EXPECT_EQ(eighths, 5u);
}

TEST(EngravingNotes, AnOctaveLineEndsAtItsLastNote)
{
    useToolDataFolder();
    const Shown_page page = showFixture("notes-octave-line");
    const std::vector<Shown_connector> lines = connectorsOf(page, "octave");
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<Shown_chord> first = chordsIn(page, 1);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(lines[0].start.m_marker)), 1);
    EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(lines[0].end.m_marker)), 1);
    // Positions compared as fractions of a whole note.
    const auto at = [](const Score_pos& pos, const Shown_chord& chord) {
        return std::int64_t(pos.m_count) * chord.lcm == std::int64_t(chord.count) * pos.m_divis;
    };
    EXPECT_TRUE(at(lines[0].start, first[1]));
    EXPECT_TRUE(at(lines[0].end, first[3])) << lines[0].end.m_count << "/" << lines[0].end.m_divis;
}

TEST(EngravingNotes, SlursFromOneStaffToTheOtherAreKept)
{
    // A piano's slurs, each drawn on the staff of its start note: the first
    // stop comes in the file before its start (treble, then the bass after a
    // backup), the third ends on the other staff, the fifth starts on the
    // note where the one before it stops, written before that stop, and the
    // last has a continue point on its third note.
    struct Slur {
        std::size_t staff_idx;
        std::int32_t start_measure;
        std::uint32_t start_quarter;  // quarters from the measure's start
        std::int32_t end_measure;
        std::uint32_t end_quarter;
    };
    const Slur expected[] = {{1, 1, 0, 1, 2}, {0, 2, 0, 2, 3}, {0, 3, 0, 3, 2},
                             {0, 4, 0, 4, 2}, {0, 4, 2, 5, 0}, {0, 6, 0, 7, 0}};
    useToolDataFolder();
    Score_model model;
    Convert_outcome outcome;
    ASSERT_TRUE(readScoreForConvert(Temp_folder::widePath(kNotesFixtures / "notes-cross-staff-slurs.musicxml"), model,
                                    outcome));
    for (const ustring& warning : outcome.m_warnings)
        EXPECT_EQ(toUtf8(warning).find("slur"), std::string::npos) << toUtf8(warning);
    const Shown_page page = showFixture("notes-cross-staff-slurs");
    const auto place = [&](const Score_pos& pos) {
        return measurePlace(page, static_cast<std::int32_t>(pos.m_marker)) * 64 +
               static_cast<std::int32_t>(std::uint64_t(pos.m_count) * 16 / pos.m_divis);
    };
    std::vector<Shown_connector> slurs = connectorsOf(page, "slur");
    std::sort(slurs.begin(), slurs.end(),
              [&](const Shown_connector& a, const Shown_connector& b) { return place(a.start) < place(b.start); });
    ASSERT_EQ(slurs.size(), std::size(expected));
    for (std::size_t i = 0; i < slurs.size(); ++i) {
        SCOPED_TRACE(i);
        const Slur& slur = expected[i];
        EXPECT_EQ(slurs[i].staff_idx, slur.staff_idx);
        EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(slurs[i].start.m_marker)), slur.start_measure);
        EXPECT_EQ(measurePlace(page, static_cast<std::int32_t>(slurs[i].end.m_marker)), slur.end_measure);
        EXPECT_EQ(std::uint64_t(slurs[i].start.m_count) * 4,
                  std::uint64_t(slur.start_quarter) * slurs[i].start.m_divis);
        EXPECT_EQ(std::uint64_t(slurs[i].end.m_count) * 4, std::uint64_t(slur.end_quarter) * slurs[i].end.m_divis);
    }
}

TEST(EngravingNotes, BeamsTheLayoutMakesClearTheirHeadsAndRests)
{
    // The file gives no beams. Eighths whose stems it gives up and down
    // share one beam above: every stem reaches it, none ends in its head.
    // A sixteenth rest inside a beam below the notes stands clear of both
    // beam lines.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-unbeamed");
    const std::vector<Shown_chord> first = chordsIn(page, 1);
    ASSERT_EQ(first.size(), 4u);
    for (const Shown_chord& chord : first) {
        SCOPED_TRACE(chord.count);
        EXPECT_TRUE(chord.beamed);
        EXPECT_TRUE(chord.stem_up);
        EXPECT_GT(chord.stem_x, chord.x);
    }
    std::vector<Shown_rest> rests;
    for (const Shown_rest& rest : page.rests)
        if (rest.measure == 2)
            rests.push_back(rest);
    ASSERT_FALSE(rests.empty());
    const Shown_rest& rest = *std::min_element(rests.begin(), rests.end(),
                                               [](const Shown_rest& a, const Shown_rest& b) { return a.x < b.x; });
    // The beam below C5, the rest, D5 and E5: its two lines of 0.5 space,
    // 0.25 apart, lie above its lower edge; the rest stands above them.
    const std::vector<Shown_chord> second = chordsIn(page, 2);
    ASSERT_GE(second.size(), 3u);
    const Shown_connector* beam = nullptr;
    for (const Shown_connector& shown : page.connectors)
        if (shown.type == "beam" && measurePlace(page, static_cast<std::int32_t>(shown.start.m_marker)) == 2 &&
            shown.start.m_count == 0)
            beam = &shown;
    ASSERT_NE(beam, nullptr);
    const float t = (rest.x - second[0].stem_x) / (second[2].stem_x - second[0].stem_x);
    const float edge = beam->start_edge + t * (beam->end_edge - beam->start_edge);
    EXPECT_GE(rest.low - edge, 1.45f * rest.space) << "rest " << rest.low << ", beam edge " << edge;
}

TEST(EngravingNotes, AGraceNoteInsideABeamedGroupLeavesOneBeam)
{
    // Two groups of four sixteenths with grace notes before their third
    // notes: each group keeps one beam from its first to its last note, and
    // the two beamed grace sixteenths get a grace beam of their own.
    struct Group {
        std::uint32_t first;  // sixteenths from the measure's start
        std::uint32_t last;
    };
    const Group groups[] = {{0, 3}, {4, 7}};
    useToolDataFolder();
    const Shown_page page = showFixture("notes-grace-inside-beam");
    std::vector<Shown_connector> beams;
    std::size_t grace_beams = 0;
    for (const Shown_connector& beam : connectorsOf(page, "beam")) {
        if (beam.grace)
            ++grace_beams;
        else
            beams.push_back(beam);
    }
    EXPECT_EQ(grace_beams, 1u);
    ASSERT_EQ(beams.size(), std::size(groups));
    std::sort(beams.begin(), beams.end(), [](const Shown_connector& a, const Shown_connector& b) {
        return std::uint64_t(a.start.m_count) * b.start.m_divis < std::uint64_t(b.start.m_count) * a.start.m_divis;
    });
    for (std::size_t i = 0; i < beams.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::uint64_t(beams[i].start.m_count) * 16, std::uint64_t(groups[i].first) * beams[i].start.m_divis);
        EXPECT_EQ(std::uint64_t(beams[i].end.m_count) * 16, std::uint64_t(groups[i].last) * beams[i].end.m_divis);
    }
}

TEST(EngravingNotes, TwoVoicesOfAnImportedStaffStemUpAndDown)
{
    // Voice 2 stems down under voice 1, where the rhythms differ (measure 1)
    // and where they agree (measure 2), and the staff keeps separate stems.
    useToolDataFolder();
    for (const char* name : {"notes-second-voice-stems", "notes-joined-stems"}) {
        SCOPED_TRACE(name);
        std::int32_t mode = 0;
        const Shown_page page = showFixture(
            name, [&](Score_model& model) { mode = model.partsVector().at(0).staves().at(0).m_voice_stem_mode; });
        EXPECT_EQ(mode, ENUM_VOICE_STEM_MODE_SEPARATE_UP_DOWN);
        for (std::int32_t measure : {1, 2}) {
            SCOPED_TRACE(measure);
            const std::vector<Shown_chord> chords = chordsIn(page, measure);
            ASSERT_FALSE(chords.empty());
            for (const Shown_chord& chord : chords) {
                EXPECT_TRUE(chord.stem) << chord.count;
                EXPECT_EQ(chord.stem_up, chord.voice == 1) << chord.count << " voice " << chord.voice;
            }
        }
    }
}

TEST(EngravingNotes, VoicesThatShareJoinedStemsShareOneBeam)
{
    // Two voices of one rhythm without stem directions on a staff whose
    // voices may join: the stems join, up in measure 1 (below the middle
    // line) and down in measure 2, and each group of four eighths is one
    // beam holding both voices' notes.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-joined-stems", [](Score_model& model) {
        model.partsVector().at(0).staves().at(0).m_voice_stem_mode = ENUM_VOICE_STEM_MODE_SEPARATE_PER_MEASURE;
    });
    for (std::int32_t measure : {1, 2}) {
        SCOPED_TRACE(measure);
        const std::vector<Shown_chord> chords = chordsIn(page, measure);
        ASSERT_EQ(chords.size(), 16u);
        for (const Shown_chord& chord : chords) {
            EXPECT_TRUE(chord.beamed) << chord.count;
            EXPECT_EQ(chord.stem_up, measure == 1) << chord.count;
        }
    }
    const std::vector<Shown_connector> beams = connectorsOf(page, "beam");
    ASSERT_EQ(beams.size(), 4u);
    for (const Shown_connector& beam : beams)
        EXPECT_EQ(beam.anchor_staves.size(), 8u);
}

TEST(EngravingNotes, MarksAndRestsOfAGrandStaffStayOnTheirOwnStaff)
{
    // The file's voice 3 writes staccato eighths on the lower staff: each
    // dot is an item of its chord's own staff, next to its head. The upper
    // staff's second voice rests under the first voice's C5, inside the
    // staff, whatever the lower staff holds.
    useToolDataFolder();
    const Shown_page page = showFixture("notes-lower-staff-staccatos");
    std::size_t dots = 0;
    for (const Shown_chord& chord : page.chords) {
        if (chord.staff_idx != 1)
            continue;
        SCOPED_TRACE(std::to_string(chord.measure) + "@" + std::to_string(chord.count));
        ASSERT_EQ(chord.artic_staves.size(), 1u);
        EXPECT_EQ(chord.artic_staves[0], 1);
        ASSERT_EQ(chord.degrees.size(), 1u);
        // Beamed stems down: the dot above the head, one or two degrees off.
        EXPECT_GE(chord.artic_degrees[0] - chord.degrees[0], 1);
        EXPECT_LE(chord.artic_degrees[0] - chord.degrees[0], 3);
        ++dots;
    }
    EXPECT_EQ(dots, 16u);
    std::vector<Shown_rest> second_voice;
    for (const Shown_rest& rest : page.rests)
        if (rest.voice == 2)
            second_voice.push_back(rest);
    ASSERT_EQ(second_voice.size(), 1u);
    EXPECT_EQ(second_voice[0].measure, 2);
    EXPECT_EQ(second_voice[0].staff_idx, 0u);
    // A half rest on the second line: below C5 (degree 1), above the bottom line.
    EXPECT_EQ(second_voice[0].degree, -4);
}

}  // namespace
}  // namespace engraving_notes
