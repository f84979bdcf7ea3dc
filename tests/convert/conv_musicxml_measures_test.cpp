// MusicXML measures and attributes: the running position, keys, times,
// clefs, barlines, the measure-level tempo and the measure keys.
#include "core/core_enum_codes.h"
#include "score/values/key_spelling.h"
#include "score/values/score_pitch.h"
#include "tests/convert/conv_test_support.h"

#include <gtest/gtest.h>

namespace {

using conv_test::enumCode;
using conv_test::ofType;
using conv_test::part;
using conv_test::partwise;
using conv_test::scorePart;
using conv_test::uints;
using conv_test::walkText;

// The first measure record of P1 after walking one measure of content.
Conv_musicxml_measure walkMeasure(Conv_musicxml_reader& reader, const std::string& content,
                                  const std::string& part_list = scorePart("P1", "A"))
{
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and do
    // not compile in a function that returns one. A failed walk is recorded here and the test goes
    // on.
    EXPECT_TRUE(walkText(reader, partwise(part_list, part("P1", {content}))));
    // The measure comes back as a copy. The part state, the meta measures and the warnings stay in
    // the caller's reader, where the tests look at them afterwards. begin() is dereferenced
    // unchecked, so the content must leave P1 at least one measure.
    return reader.m_parts[u"P1"].m_measures.begin()->second;
}

// divisions is the number of duration units in a quarter note, so a step is duration / (4 x
// divisions) of a whole note. expected holds the exact count and divisor, not just their value:
// 2/4 and 1/2 are different answers here.
struct Step_row {
    const char* what;
    std::int32_t divisions;
    Score_pos start;
    bool forward;
    std::uint64_t duration;
    Score_dur expected;
};

TEST(ConvMusicXmlMeasures, BackupAndForwardMoveExactly)
{
    // In the third row a step of 16/16 back from 1/8 would go below zero: the position stops at 0
    // and keeps the divisor 8. In the fifth, 1/4 is 3/12 and a step of 1/12 makes 4/12, which is
    // not reduced to 1/3. In the last, two units of 1/16 arrive as 1/8.
    const Step_row rows[] = {
        // A sixteenth back from 1/4 lands on 3/16 whatever the position's divisor.
        {"sixteenth back from 1/4", 4, Score_pos(100, 1, 4), false, 1, Score_dur(3, 16)},
        {"sixteenth back from 4/16", 4, Score_pos(100, 4, 16), false, 1, Score_dur(3, 16)},
        {"further back than the start", 4, Score_pos(100, 1, 8), false, 16, Score_dur(0, 8)},
        {"a quarter back", 1, Score_pos(100, 3, 4), false, 1, Score_dur(2, 4)},
        {"forward by a triplet eighth", 3, Score_pos(100, 1, 4), true, 1, Score_dur(4, 12)},
        {"forward from the start", 4, Score_pos(100, 0, 1), true, 2, Score_dur(1, 8)},
    };
    for (const Step_row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        // Set by hand because no attributes are walked here: goForward and backUp run directly on
        // a fresh measure.
        reader.m_divisions = row.divisions;
        Conv_musicxml_measure measure;
        Score_pos pos = row.start;
        if (row.forward)
            reader.goForward(measure, pos, row.duration);
        else
            reader.backUp(measure, pos, row.duration);
        EXPECT_EQ(pos.m_count, row.expected.m_count);
        EXPECT_EQ(pos.m_divis, row.expected.m_divis);
        // A step leaves its result in two places, the caller's position and the measure's own
        // current position, and both must agree. The last note position takes the new divisor as
        // well.
        EXPECT_EQ(measure.m_current_pos.m_count, row.expected.m_count);
        EXPECT_EQ(measure.m_current_pos.m_divis, row.expected.m_divis);
        EXPECT_EQ(measure.m_last_note_pos.m_divis, row.expected.m_divis);
        // Being held at the start of the measure does not count as a dropped step, so the third
        // row must stay without a warning too.
        EXPECT_TRUE(reader.warnings().empty());
    }
}

TEST(ConvMusicXmlMeasures, StepsBeyond32BitsAreDroppedWithAWarning)
{
    // 4 x 2147483647 divisions does not fit 32 bits; nor does the common
    // divisor of a position over 3^20 and a step over 2^31.
    struct Row {
        std::int32_t divisions;
        Score_pos start;
        bool forward;
        std::uint64_t duration;
    };
    // In the first two rows 4 x 2147483647 = 8589934588, above the 32-bit limit of 4294967295. In
    // the third, 4 x 536870912 = 2147483648 still fits, but 3486784401 is odd, so the common
    // divisor is the product of the two, about 7.5 x 10^18.
    const Row rows[] = {
        {2147483647, Score_pos(100, 1, 4), true, 1},
        {2147483647, Score_pos(100, 1, 4), false, 1},
        {536870912, Score_pos(100, 1, 3486784401u), true, 1},
    };
    for (const Row& row : rows) {
        Conv_musicxml_reader reader;
        reader.m_divisions = row.divisions;
        Conv_musicxml_measure measure;
        Score_pos pos = row.start;
        if (row.forward)
            reader.goForward(measure, pos, row.duration);
        else
            reader.backUp(measure, pos, row.duration);
        // A dropped step leaves the position exactly as it was, count and divisor, and gives one
        // warning. It is not rounded to something that would fit.
        EXPECT_EQ(pos.m_count, row.start.m_count);
        EXPECT_EQ(pos.m_divis, row.start.m_divis);
        EXPECT_EQ(reader.warnings().size(), 1u);
    }
    // A huge divisions value that reduces with the duration still works.
    Conv_musicxml_reader reader;
    reader.m_divisions = 2147483647;
    Conv_musicxml_measure measure;
    Score_pos pos(100, 0, 1);
    // The step 2147483647 / (4 x 2147483647) reduces to 1/4. The size check has to look at the
    // reduced step, or this plain quarter would be dropped like the rows above.
    reader.goForward(measure, pos, 2147483647);
    EXPECT_EQ(pos.m_count, 1u);
    EXPECT_EQ(pos.m_divis, 4u);
}

// transpose may be empty and is put ahead of the key in the same attributes element. When written
// is false no key packet is expected, and tonic and mode are not looked at. The tonic codes met
// here are 2 for C, 3 for C sharp, 5 for D and 7 for E flat.
struct Key_row {
    const char* key;
    const char* transpose;
    bool written;
    std::int32_t tonic;
    std::uint16_t mode;
};

TEST(ConvMusicXmlMeasures, KeysBecomeSoundingTonics)
{
    // Keys with too many signs turn into the equal key twelve fifths away: -8 + 12 = 4 sharps, in
    // minor C sharp, and 9 - 12 = -3, in major E flat. A key with 15 fifths or without a fifths
    // element gives no packet. In the last row the written D major sounds two semitones lower, as
    // C.
    const Key_row rows[] = {
        // Eight flats minor is D flat minor, held as its equal C sharp minor.
        {"<fifths>-8</fifths><mode>minor</mode>", "", true, 3, ENUM_TONIC_MODE_MINOR},
        {"<fifths>2</fifths>", "", true, 5, ENUM_TONIC_MODE_MAJOR},  // D
        {"<fifths>0</fifths><mode>Minor</mode>", "", true, 2, ENUM_TONIC_MODE_MAJOR},  // not exactly "minor"
        {"<fifths>9</fifths>", "", true, 7, ENUM_TONIC_MODE_MAJOR},  // D sharp major as E flat
        {"<fifths>15</fifths>", "", false, 0, 0},
        {"<mode>minor</mode>", "", false, 0, 0},
        // A B-flat instrument writes two sharps for C major.
        {"<fifths>2</fifths><mode>major</mode>",
         "<transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>", true, 2, ENUM_TONIC_MODE_MAJOR},
    };
    for (const Key_row& row : rows) {
        SCOPED_TRACE(row.key);
        Conv_musicxml_reader reader;
        const Conv_musicxml_measure measure = walkMeasure(reader, std::string("<attributes>") + row.transpose +
                                                                      "<key>" + row.key + "</key></attributes>");
        const std::vector<Core_packet> keys = ofType(measure, PACKET_KEY_SIGNATURE);
        // ASSERT, because keys[0] is read below and must exist.
        ASSERT_EQ(keys.size(), row.written ? 1u : 0u);
        if (!row.written)
            continue;
        EXPECT_EQ(enumCode(keys[0], PROP_TONIC), row.tonic);
        EXPECT_EQ(enumCode(keys[0], PROP_TONIC_MODE), row.mode);
    }
}

TEST(ConvMusicXmlMeasures, TransposeSetsThePartsInterval)
{
    // direction carries the sign of the interval, pitch is the spelled index of the note that a
    // written C sounds as, and octaves counts the whole octaves that come on top.
    struct Row {
        const char* transpose;
        std::int32_t direction;
        std::int32_t pitch;
        std::uint8_t octaves;
    };
    // The first argument counts scale steps from middle C and the second is the alteration, so
    // (-1, -1) is the B just below, flattened, and (-4, 0) is the F below.
    Score_pitch b_flat(-1, -1);
    Score_pitch f(-4, 0);
    Score_pitch d(1, 0);
    // The third row gives no diatonic step: two semitones up are spelled as D. The fourth has no
    // octave-change, yet twelve semitones down become one octave and the index 2, which is C
    // itself.
    const Row rows[] = {
        {"<diatonic>-1</diatonic><chromatic>-2</chromatic>", kTransposeDown, b_flat.spelledIndex(), 0},
        {"<diatonic>-4</diatonic><chromatic>-7</chromatic>", kTransposeDown, f.spelledIndex(), 0},
        {"<chromatic>2</chromatic><octave-change>1</octave-change>", kTransposeUp, d.spelledIndex(), 1},
        {"<diatonic>0</diatonic><chromatic>-12</chromatic>", kTransposeDown, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.transpose);
        Conv_musicxml_reader reader;
        // The returned measure is not needed, since the interval belongs to the part and is read
        // from its state.
        walkMeasure(reader, std::string("<attributes><transpose>") + row.transpose + "</transpose></attributes>");
        const Conv_musicxml_part_state& state = reader.m_parts[u"P1"];
        EXPECT_TRUE(state.m_transposed);
        EXPECT_EQ(state.m_transpose_direction, row.direction);
        EXPECT_EQ(state.m_transpose_pitch, row.pitch);
        EXPECT_EQ(state.m_transpose_octaves, row.octaves);
    }
    // A diatonic step of this size is refused as a whole: the part stays untransposed and one
    // warning is given.
    Conv_musicxml_reader reader;
    walkMeasure(reader, "<attributes><transpose><diatonic>2147483647</diatonic></transpose></attributes>");
    EXPECT_FALSE(reader.m_parts[u"P1"].m_transposed);
    EXPECT_EQ(reader.warnings().size(), 1u);
}

TEST(ConvMusicXmlMeasures, TimesGiveMeterCountsAndDivisors)
{
    struct Row {
        const char* time;
        std::vector<std::uint32_t> counts;
        std::vector<std::uint32_t> divisors;
        bool common;
    };
    // A single pair of beats and beat-type keeps one divisor for its counts: 3+2 over 8 gives {3,
    // 2} and {8}. With two pairs the divisor is repeated for each count: 2+2 over 8 and 3 over 4
    // give {2, 2, 3} and {8, 8, 4}. A pair that cannot be read is left out while the other stands;
    // when none is left there is no packet.
    const Row rows[] = {
        {"<time><beats>3+2</beats><beat-type>8</beat-type></time>", {3, 2}, {8}, false},
        {"<time><beats>6</beats><beat-type>8</beat-type></time>", {6}, {8}, false},
        {"<time symbol=\"cut\"><beats>2</beats><beat-type>2</beat-type></time>", {2}, {2}, true},
        {"<time><beats>3</beats><beat-type>8</beat-type><beats>2</beats><beat-type>4</beat-type></time>",
         {3, 2},
         {8, 4},
         false},
        {"<time><beats>2+2</beats><beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type></time>",
         {2, 2, 3},
         {8, 8, 4},
         false},
        {"<time><beats>3</beats><beat-type>8</beat-type><beats>y</beats><beat-type>4</beat-type></time>",
         {3},
         {8},
         false},
        {"<time><beats>x</beats><beat-type>4</beat-type></time>", {}, {}, false},
        {"<time><beats>4</beats></time>", {}, {}, false},
        {"<time><beats>0</beats><beat-type>4</beat-type></time>", {}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        Conv_musicxml_reader reader;
        const Conv_musicxml_measure measure =
            walkMeasure(reader, std::string("<attributes>") + row.time + "</attributes>");
        const std::vector<Core_packet> times = ofType(measure, PACKET_TIME_SIGNATURE);
        // Empty counts in a row stand for a time that must not be written.
        ASSERT_EQ(times.size(), row.counts.empty() ? 0u : 1u);
        if (row.counts.empty())
            continue;
        EXPECT_EQ(uints(times[0], PROP_METER_COUNTS), row.counts);
        EXPECT_EQ(uints(times[0], PROP_METER_DIVISORS), row.divisors);
        EXPECT_EQ(times[0].hasProperty(PROP_METER_AS_COMMON), row.common);
        // The measure takes its beats and beat type from the first count and the first divisor:
        // 3+2 over 8 leaves 3 and 8, not 5 and 8.
        EXPECT_EQ(measure.m_beats, row.counts[0]);
        EXPECT_EQ(measure.m_beat_type, row.divisors[0]);
    }
}

TEST(ConvMusicXmlMeasures, AnUnchangedTimeIsWrittenOnce)
{
    Conv_musicxml_reader reader;
    const std::string six_eight = "<attributes><time><beats>6</beats><beat-type>8</beat-type></time></attributes>";
    // Three measures: the first two state the same 6/8 and the third states no time.
    ASSERT_TRUE(walkText(reader, partwise(scorePart("P1", "A"), part("P1", {six_eight, six_eight, ""}))));
    // Summed over the whole part, so a packet for the repeated 6/8 in the second measure would
    // make the total 2.
    std::size_t written = 0;
    for (const auto& [key, measure] : reader.m_parts[u"P1"].m_measures) {
        written += ofType(measure, PACKET_TIME_SIGNATURE).size();
        EXPECT_EQ(measure.m_beats, 6u);  // carried into later measures
    }
    EXPECT_EQ(written, 1u);
}

TEST(ConvMusicXmlMeasures, ClefsByTheirSignLineAndOctave)
{
    // "Clef staff pos" when the line is not the type's own; kOwnLine without.
    constexpr std::int32_t kOwnLine = 99;
    struct Row {
        const char* clef;
        std::uint16_t code;
        std::uint8_t staff;
        // Rows that leave this out expect a clef packet without a stored position.
        std::int32_t staff_pos = kOwnLine;
    };
    const Row rows[] = {
        {"<clef><sign>G</sign><line>2</line></clef>", ENUM_CLEF_TYPE_TREBLE, 1},
        {"<clef><sign>C</sign><line>3</line></clef>", ENUM_CLEF_TYPE_ALTO, 1},
        {"<clef><sign>C</sign><line>4</line></clef>", ENUM_CLEF_TYPE_TENOR, 1},
        {"<clef><sign>C</sign><line>1</line></clef>", ENUM_CLEF_TYPE_ALTO, 1, -4},
        {"<clef><sign>C</sign><line>2</line></clef>", ENUM_CLEF_TYPE_ALTO, 1, -2},
        {"<clef><sign>C</sign><line>5</line></clef>", ENUM_CLEF_TYPE_ALTO, 1, 4},
        {"<clef><sign>G</sign><line>1</line></clef>", ENUM_CLEF_TYPE_TREBLE, 1, -4},
        {"<clef><sign>F</sign><line>3</line></clef>", ENUM_CLEF_TYPE_BASS, 1, 0},
        {"<clef><sign>G</sign><clef-octave-change>-1</clef-octave-change></clef>", ENUM_CLEF_TYPE_TREBLE_8VB, 1},
        {"<clef><sign>G</sign><clef-octave-change>1</clef-octave-change></clef>", ENUM_CLEF_TYPE_TREBLE_8VA, 1},
        {"<clef><sign>G</sign><clef-octave-change>2</clef-octave-change></clef>", ENUM_CLEF_TYPE_TREBLE_15MA, 1},
        {"<clef><sign>F</sign><clef-octave-change>-1</clef-octave-change></clef>", ENUM_CLEF_TYPE_BASS_8VB, 1},
        {"<clef><sign>F</sign><clef-octave-change>1</clef-octave-change></clef>", ENUM_CLEF_TYPE_BASS, 1},
        {"<clef number=\"2\"><sign>percussion</sign></clef>", ENUM_CLEF_TYPE_PERCUSSION, 2},
        {"<clef number=\"2\"><sign>TAB</sign></clef>", ENUM_CLEF_TYPE_TAB, 2},
        {"<clef number=\"7\"><sign>jecklin</sign></clef>", ENUM_CLEF_TYPE_TREBLE, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.clef);
        Conv_musicxml_reader reader;
        // Two staves are declared ahead of the clef, so number 2 names a staff of the part and
        // number 7 does not.
        const Conv_musicxml_measure measure =
            walkMeasure(reader, std::string("<attributes><staves>2</staves>") + row.clef + "</attributes>");
        const std::vector<Core_packet> clefs = ofType(measure, PACKET_CLEF);
        ASSERT_EQ(clefs.size(), 1u);
        EXPECT_EQ(enumCode(clefs[0], PROP_CLEF_TYPE), row.code);
        std::int32_t staff_pos = 0;
        // getInt returns 0 when it has read the value. A clef without the property compares as 99,
        // so a position stored where the row expects none fails as well.
        EXPECT_EQ(clefs[0].hasProperty(PROP_CLEF_STAFF_POS) && clefs[0].getInt(PROP_CLEF_STAFF_POS, staff_pos) == 0
                      ? staff_pos
                      : kOwnLine,
                  row.staff_pos);
        std::int32_t staff = 0;
        clefs[0].getInt(PROP_STAFF, staff);
        EXPECT_EQ(staff, row.staff);
        const Conv_musicxml_part_state& state = reader.m_parts[u"P1"];
        // The tablature flag is kept on the part, the percussion flag and the staff kind on the
        // measure. A tab clef leaves the staff kind normal.
        EXPECT_EQ(state.m_has_tab_staff, row.code == ENUM_CLEF_TYPE_TAB);
        EXPECT_EQ(measure.m_percussion_clef, row.code == ENUM_CLEF_TYPE_PERCUSSION);
        EXPECT_EQ(measure.m_staff_kind,
                  row.code == ENUM_CLEF_TYPE_PERCUSSION ? kConvStaffPercussion : kConvStaffNormal);
    }
}

TEST(ConvMusicXmlMeasures, ATabClefAfterANotationClefOnItsStaffIsNotTaken)
{
    // A staff keeps its kind: the guitar's second measure does not turn the
    // part into tablature, and says so.
    Conv_musicxml_reader reader;
    ASSERT_TRUE(walkText(reader, partwise(scorePart("P1", "Guitar"),
                                          part("P1", {"<attributes><clef><sign>G</sign></clef></attributes>",
                                                      "<attributes><clef><sign>TAB</sign></clef></attributes>"}))));
    const Conv_musicxml_part_state& state = reader.m_parts[u"P1"];
    ASSERT_EQ(state.m_measures.size(), 2u);
    // std::next is valid because the size of 2 is asserted above. The refused clef is not filed
    // under another type either: the measure has no clef packet at all.
    EXPECT_TRUE(ofType(std::next(state.m_measures.begin())->second, PACKET_CLEF).empty());
    EXPECT_FALSE(state.m_has_tab_staff);
    EXPECT_EQ(reader.warnings().size(), 1u);
}

TEST(ConvMusicXmlMeasures, StaffTuningListsTheHighestStringFirst)
{
    Conv_musicxml_reader reader;
    const Conv_musicxml_measure measure = walkMeasure(
        reader, "<attributes><staff-details><staff-lines>4</staff-lines>"
                "<staff-tuning line=\"1\"><tuning-step>E</tuning-step><tuning-octave>1</tuning-octave></staff-tuning>"
                "<staff-tuning line=\"4\"><tuning-step>G</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
                "<staff-tuning line=\"100\"><tuning-step>G</tuning-step></staff-tuning>"
                "</staff-details></attributes>");
    const std::vector<Score_pitch> strings = measure.m_tab_tuning.get().stringPitches();
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(strings[0], Score_pitch(-10, 0));  // G2
    EXPECT_EQ(strings[1], Score_pitch());  // lines never given stay zero pitches
    EXPECT_EQ(strings[3], Score_pitch(-19, 0));  // E1
}

TEST(ConvMusicXmlMeasures, BarlinesSetTheMetapartFlags)
{
    struct Row {
        const char* barline;
        // A pointer to member names the one flag the barline has to set; nullptr stands for a
        // barline that sets none of them.
        bool Conv_musicxml_measure::*flag;
    };
    // A barline without a location counts as a right one. The two right-hand ending starts,
    // numbered 2 and 1, 3, set nothing, and neither does an ending stop or a light-heavy bar
    // without a repeat. An empty number with the text 1. still counts as a start on the left.
    const Row rows[] = {
        {"<barline location=\"middle\"><repeat direction=\"backward\"/></barline>",
         &Conv_musicxml_measure::m_right_backward_repeat},
        {"<barline location=\"left\"><repeat direction=\"forward\"/></barline>",
         &Conv_musicxml_measure::m_left_forward_repeat},
        {"<barline><bar-style>light-light</bar-style></barline>", &Conv_musicxml_measure::m_right_double_bar},
        {"<barline location=\"left\"><ending number=\"1, 2\" type=\"start\"/></barline>",
         &Conv_musicxml_measure::m_left_ending_start},
        {"<barline><ending number=\"2\" type=\"start\"/></barline>", nullptr},
        {"<barline><ending number=\"1, 3\" type=\"start\"/></barline>", nullptr},
        {"<barline location=\"left\"><ending number=\"\" type=\"start\">1.</ending></barline>",
         &Conv_musicxml_measure::m_left_ending_start},
        {"<barline><ending number=\"1\" type=\"stop\"/></barline>", nullptr},
        {"<barline><bar-style>light-heavy</bar-style></barline>", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.barline);
        Conv_musicxml_reader reader;
        walkMeasure(reader, row.barline);
        // The flags are looked up in the reader's meta measures, not in the measure of P1 that
        // walkMeasure returns.
        const Conv_musicxml_measure& meta = reader.m_meta_measures.begin()->second;
        // The eight flags are compared in every row, so a barline that sets a second flag besides
        // its own fails too. With nullptr the comparison flag == row.flag is false for each of
        // them.
        for (bool Conv_musicxml_measure::*flag :
             {&Conv_musicxml_measure::m_left_double_bar, &Conv_musicxml_measure::m_right_double_bar,
              &Conv_musicxml_measure::m_left_forward_repeat, &Conv_musicxml_measure::m_right_forward_repeat,
              &Conv_musicxml_measure::m_left_backward_repeat, &Conv_musicxml_measure::m_right_backward_repeat,
              &Conv_musicxml_measure::m_left_ending_start, &Conv_musicxml_measure::m_right_ending_start})
            EXPECT_EQ(meta.*flag, flag == row.flag);
    }
}

TEST(ConvMusicXmlMeasures, MeasureSoundTempoIsAMarkAboveThirtyForGuitarZuvAndHiddenForOthers)
{
    struct Row {
        const char* tempo;
        double bpm;  // 0: no packet
    };
    // The tempo is rounded before it is compared with 30: 30.4 becomes 30 and is not above it,
    // 30.5 becomes 31 and is. Text that is not a number gives no packet.
    const Row rows[] = {{"30", 0}, {"30.4", 0}, {"30.5", 31}, {"120", 120}, {"fast", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tempo);
        Conv_musicxml_reader reader;
        const std::string sound = std::string("<sound tempo=\"") + row.tempo + "\"/>";
        // The third argument adds the comment that tells the reader which program wrote the file.
        // The reader further down gets no such comment and follows the other rule.
        walkText(reader, partwise(scorePart("P1", "A"), part("P1", {sound + sound}), "<!--Guitar Zuv 5-->"));
        const std::vector<Core_packet> tempos = ofType(reader.m_meta_measures.begin()->second, PACKET_TEMPO);
        ASSERT_EQ(tempos.size(), row.bpm == 0 ? 0u : 1u);  // the second one replaces the first
        if (row.bpm == 0)
            continue;
        double bpm = 0;
        tempos[0].getDouble(PROP_BEATS_PER_MIN, bpm);
        EXPECT_EQ(bpm, row.bpm);
    }
    // Other encoders' measure sounds play without a mark: any tempo above 0.
    Conv_musicxml_reader other;
    // 20.5 is below 30, yet it is kept, unrounded and hidden. The exact comparison of doubles
    // below holds because 20.5 has an exact binary form.
    walkText(other, partwise(scorePart("P1", "A"), part("P1", {"<sound tempo=\"20.5\"/>"})));
    const std::vector<Core_packet> played = ofType(other.m_meta_measures.begin()->second, PACKET_TEMPO);
    ASSERT_EQ(played.size(), 1u);
    double bpm = 0;
    bool hidden = false;
    played[0].getDouble(PROP_BEATS_PER_MIN, bpm);
    played[0].getBool(PROP_HIDDEN, hidden);
    EXPECT_EQ(bpm, 20.5);
    EXPECT_TRUE(hidden);
}

TEST(ConvMusicXmlMeasures, MeasureKeysPairIndexAndNumberText)
{
    // A measure's key is its index in the part together with its number text. P1 and P3 have the
    // same two keys and share them. The second measure of P2 has index 1 as well but the number
    // 5a, so it gets an entry of its own: three entries from six measures.
    Conv_musicxml_reader reader;
    const std::string p1 = "<part id=\"P1\"><measure number=\"1\"/><measure number=\"5\"/></part>";
    const std::string p2 = "<part id=\"P2\"><measure number=\"1\"/><measure number=\"5a\"/></part>";
    const std::string p3 = "<part id=\"P3\"><measure number=\"1\"/><measure number=\"5\"/></part>";
    ASSERT_TRUE(
        walkText(reader, partwise(scorePart("P1", "A") + scorePart("P2", "B") + scorePart("P3", "C"), p1 + p2 + p3)));
    ASSERT_EQ(reader.m_measure_list.size(), 3u);
    EXPECT_EQ(reader.m_measure_list[1].m_number, u"5");
    EXPECT_EQ(reader.m_measure_list[2].m_number, u"5a");
    EXPECT_EQ(reader.m_measure_list[2].m_index, 1);
}

TEST(ConvMusicXmlMeasures, MeasureRepeatsContinueAtEveryAttributes)
{
    Conv_musicxml_reader reader;
    const std::string start = "<attributes><measure-style><measure-repeat type=\"start\">1</measure-repeat>"
                              "</measure-style></attributes>";
    const std::string stop = "<attributes><measure-style><measure-repeat type=\"stop\"/></measure-style></attributes>";
    ASSERT_TRUE(walkText(
        reader, partwise(scorePart("P1", "A"), part("P1", {start, "<attributes/>", "", stop, "<attributes/>"}))));
    std::vector<std::size_t> repeats;
    for (const auto& [key, measure] : reader.m_parts[u"P1"].m_measures)
        repeats.push_back(ofType(measure, PACKET_MEASURE_REPEAT).size());
    // The packet is written where an attributes element is met while a repeat is open: in the
    // first two measures. The third has no attributes and gets none although the repeat is still
    // open. The fourth closes it, so the empty attributes of the fifth add nothing.
    EXPECT_EQ(repeats, (std::vector<std::size_t>{1, 1, 0, 0, 0}));
}

// A first ending's numbers give the repeats when they are the numbers
// from 1 on, listed or as a range; anything else is not known (0).
TEST(ConvMusicXmlMeasures, FirstEndingNumbersGiveTheRepeats)
{
    // A known result is one more than the highest number: 1 gives 2 and 1-3 gives 4. Commas, full
    // stops and blanks may separate the numbers. A gap, a list that does not begin with 1, a
    // letter after the digit, empty text and an overlong range give 0.
    const std::pair<const char16_t*, std::uint32_t> rows[] = {
        {u"1", 2},    {u"1.", 2}, {u"1, 2", 3}, {u"1,2,3", 4}, {u"1-3", 4},     {u"1. 2.", 3},
        {u"1, 3", 0}, {u"2", 0},  {u"1a", 0},   {u"", 0},      {u"1-99999", 0},
    };
    for (const auto& [number, repeats] : rows) {
        SCOPED_TRACE(toUtf8(number));
        EXPECT_EQ(Conv_musicxml_reader::endingRepeats(number), repeats);
    }
}

}  // namespace
