// MusicXML directions: words, expressions and texts, tempo marks, paired
// hairpins, octave lines and guitar techniques, dynamics, the shared
// position with its clamp at the measure end, and where packets are filed.
#include "core/core_enum_codes.h"
#include "tests/convert/conv_test_support.h"
#include "text/text_convert.h"
#include "util/app_data_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using conv_test::enumCode;
using conv_test::ofType;
using conv_test::part;
using conv_test::partwise;
using conv_test::scorePart;
using conv_test::walkText;

// Tests pass this as the header argument of walk() to make the reader treat the file as the
// encoder's own. The same x- elements walked without it write nothing, as the legacy marks test
// shows by walking one content both ways.
const char* const kLegacyHeader =
    "<identification><encoding><software>RerediZuduza 7</software></encoding></identification>";

// The status of getString is ignored, so a call that leaves out untouched yields an empty string.
// Tables use u"" both for "nothing stored" and for an empty value.
ustring text(const Core_packet& packet, std::int32_t property)
{
    ustring out;
    packet.getString(property, out);
    return out;
}

// Starts from 0, so a count that getUInt32 does not fill in reads as 0.
std::uint32_t uint32(const Core_packet& packet, std::int32_t property)
{
    std::uint32_t out = 0;
    packet.getUInt32(property, out);
    return out;
}

// Starts from -1, which lies below the lowest region id (1) and the staff numbers expected here,
// so a value that was not read stands out from a real one.
std::int32_t integer(const Core_packet& packet, std::int32_t property)
{
    std::int32_t out = -1;
    packet.getInt(property, out);
    return out;
}

// Holds one reader that walk() fills and that measure(), meta() and packets() look into
// afterwards. The reader gathers records, warnings, open marks and region ids, so a test that
// walks several inputs calls fresh() before each of them.
class ConvMusicXmlDirections : public ::testing::Test {
protected:
    // Walks one part of the given measures; the part's and the metapart's
    // records stay in the reader for a look.
    void walk(const std::vector<std::string>& measures, const std::string& header = {})
    {
        // The part id "P1" is also the key under which the tests look in m_parts, so the two must
        // change together. A failed ASSERT here leaves walk() but not the calling test, which goes
        // on to its own checks.
        ASSERT_TRUE(walkText(*m_reader, partwise(scorePart("P1", "A"), part("P1", measures), header)));
    }
    const Conv_musicxml_measure& measure(std::size_t index = 0)
    {
        // Counts in key order, not by the printed measure number, and index must be less than the
        // number of measures walked, since the iterator is dereferenced without a check. The
        // reference points into the reader and ends with the next fresh().
        return std::next(m_reader->m_parts[u"P1"].m_measures.begin(), std::ptrdiff_t(index))->second;
    }
    const Conv_musicxml_measure& meta(std::size_t index = 0)
    {
        // The same lookup in the metapart. A walk leaves a measure here even when nothing is filed
        // in it, which the tests rely on when they call meta() and find its m_slots empty.
        return std::next(m_reader->m_meta_measures.begin(), std::ptrdiff_t(index))->second;
    }
    // Every packet of the first measure of the part, in slot order.
    std::vector<Core_packet> packets(std::size_t index = 0)
    {
        // The packets are copied into a vector so that tests can index them. Slots follow the
        // position, and marks at one position come out in the order of the file, which is what
        // makes found[0], found[1] and so on meaningful.
        std::vector<Core_packet> out;
        for (const auto& [slot, packet] : measure(index).m_slots)
            out.push_back(packet);
        return out;
    }

    // Replaces the whole reader, so open hairpins, used region ids and warnings of an earlier
    // table row cannot reach the next one. References obtained from measure() or meta() before the
    // call are dangling after it.
    void fresh() { m_reader = std::make_unique<Conv_musicxml_reader>(); }

    std::unique_ptr<Conv_musicxml_reader> m_reader = std::make_unique<Conv_musicxml_reader>();
};

// Builds one direction with a single direction-type. The attributes are glued straight to the tag
// name and so must begin with a space, as in " placement=\"above\"". The rest goes behind the
// direction-type, where offset and staff belong.
std::string direction(const std::string& types, const std::string& rest = {}, const std::string& attributes = {})
{
    return "<direction" + attributes + "><direction-type>" + types + "</direction-type>" + rest + "</direction>";
}

// The words are compared with the list of known expressions without regard to case, white space
// before them or one closing full stop. On a match the packet names the expression by its ident,
// otherwise the words are kept as a text with an alignment.
TEST_F(ConvMusicXmlDirections, WordsBecomeAnExpressionOrAText)
{
    struct Row {
        const char* words;
        std::int32_t type;  // 0: nothing at all
        const char16_t* value;  // the ident of an expression, the text of a text
        std::uint16_t alignment;
        const char16_t* printed = u"";  // an expression's "Score text": the file's words where its own differ
    };
    // "cresc." equals the text of the crsc definition, so no Score text is stored. "Crescendo" and
    // " Cresc." find the same definition but print differently, so their own spelling is stored
    // with the leading space removed. An unknown justify value such as "middle" gives the same
    // alignment as no justify at all.
    const Row rows[] = {
        {"<words>cresc.</words>", PACKET_EXPRESSION, u"crsc", 0},
        {"<words>Crescendo</words>", PACKET_EXPRESSION, u"crsc", 0, u"Crescendo"},
        {"<words> Cresc.</words>", PACKET_EXPRESSION, u"crsc", 0, u"Cresc."},
        {"<words>ritard</words>", PACKET_EXPRESSION, u"ritd", 0, u"ritard"},
        {"<words>  pizz.</words>", PACKET_EXPRESSION, u"pizz", 0},
        // The shipped list holds the tempo words; other words stay texts.
        {"<words>Allegro</words>", PACKET_EXPRESSION, u"allg", 0},
        {"<words>Allegro assai</words>", PACKET_TEXT, u"Allegro assai", ENUM_ALIGNMENT_TUCKED},
        {"<words justify=\"center\">Allegro assai</words>", PACKET_TEXT, u"Allegro assai", ENUM_ALIGNMENT_CENTER},
        {"<words justify=\"left\">Allegro assai</words>", PACKET_TEXT, u"Allegro assai", ENUM_ALIGNMENT_LEFT},
        {"<words justify=\"right\">Allegro assai</words>", PACKET_TEXT, u"Allegro assai", ENUM_ALIGNMENT_RIGHT},
        {"<words justify=\"middle\">Allegro assai</words>", PACKET_TEXT, u"Allegro assai", ENUM_ALIGNMENT_TUCKED},
        // Only one full stop counts.
        {"<words>cresc..</words>", PACKET_TEXT, u"cresc..", ENUM_ALIGNMENT_TUCKED},
        // Words of one direction are one text, joined by a space where neither brings one.
        {"<words>a</words><words>dolce</words>", PACKET_TEXT, u"a dolce", ENUM_ALIGNMENT_TUCKED},
        {"<words>Slowly (</words><words>very</words><words>)</words>", PACKET_TEXT, u"Slowly (very)",
         ENUM_ALIGNMENT_TUCKED},
        {"<words>dolce </words><words>e</words><words>, espr.</words>", PACKET_TEXT, u"dolce e, espr.",
         ENUM_ALIGNMENT_TUCKED},
        {"<words></words>", 0, u"", 0},
        // Words of white space alone, a line break among it, print nothing.
        {"<words>\n    </words>", 0, u"", 0},
        {"<words> \t</words>", 0, u"", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        fresh();
        // The placement is given for each row so that the staff side checked below is one that the
        // input supplied.
        walk({direction(row.words, {}, " placement=\"above\"")});
        const std::vector<Core_packet> found = packets();
        if (row.type == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because found[0] is read next and does not exist in an empty
        // vector.
        ASSERT_EQ(found.size(), 1u);
        const Core_packet& packet = found[0];
        EXPECT_EQ(packet.type(), row.type);
        EXPECT_EQ(enumCode(packet, PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_ABOVE);
        if (row.type == PACKET_EXPRESSION) {
            EXPECT_EQ(text(packet, PROP_EXPRESSION_IDENT), row.value);
            // An empty result means that the expression prints the text of its definition.
            EXPECT_EQ(text(packet, PROP_SCORE_TEXT), row.printed);
        } else {
            EXPECT_EQ(text(packet, PROP_SCORE_TEXT), row.value);
            EXPECT_EQ(enumCode(packet, PROP_ALIGNMENT), row.alignment);
        }
        // Words without a metronome belong to the part, even a tempo word like "Allegro". The next
        // test shows the same word going to the metapart once a metronome stands beside it.
        EXPECT_TRUE(meta().m_slots.empty());
    }
}

// A metronome turns its direction into one tempo packet whose Score text is the direction's words,
// so the words must not also appear as an expression or a text. If the metronome cannot be read,
// the words are lost with it and one warning is left.
TEST_F(ConvMusicXmlDirections, MetronomeTakesTheWordsAndGoesToTheMetapart)
{
    struct Row {
        const char* what;
        std::string elements;
        bool written;
        // The beat is a fraction of a whole note and each dot adds half of the value before it: a
        // dotted quarter is 1/4 + 1/8 = 3/8, and a double-dotted half is 1/2 + 1/4 + 1/8 = 7/8.
        Score_dur beat;
        double per_minute;
        const char16_t* text;
        bool parens;
    };
    const Row rows[] = {
        {"words and a quarter",
         "<words>Allegro</words><metronome><beat-unit>quarter</beat-unit>"
         "<per-minute>120</per-minute></metronome>",
         true,
         {1, 4},
         120,
         u"Allegro",
         false},
        {"a dotted quarter in parentheses",
         "<metronome parentheses=\"yes\"><beat-unit>quarter</beat-unit>"
         "<beat-unit-dot/><per-minute>60.5</per-minute></metronome>",
         true,
         {3, 8},
         60.5,
         u"",
         true},
        {"a double-dotted half",
         "<metronome><beat-unit>half</beat-unit><beat-unit-dot/><beat-unit-dot/>"
         "<per-minute>40</per-minute></metronome>",
         true,
         {7, 8},
         40,
         u"",
         false},
        {"no tempo: the words go too",
         "<words>Lento</words><metronome><beat-unit>quarter</beat-unit></metronome>",
         false,
         {},
         0,
         u"",
         false},
        {"an unknown beat unit",
         "<metronome><beat-unit>crotchet</beat-unit><per-minute>90</per-minute></metronome>",
         false,
         {},
         0,
         u"",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fresh();
        walk({direction(row.elements)});
        EXPECT_TRUE(packets().empty());  // neither a text nor anything else in the part
        const std::vector<Core_packet> tempos = ofType(meta(), PACKET_TEMPO);
        if (!row.written) {
            EXPECT_TRUE(tempos.empty());
            // Exactly one warning: the failed metronome is reported once, and the words that go
            // with it do not add a second report.
            EXPECT_EQ(m_reader->warnings().size(), 1u);
            continue;
        }
        ASSERT_EQ(tempos.size(), 1u);
        const Core_packet& tempo = tempos[0];
        // Count and divisor are compared as they are stored, so a dotted quarter written as 6/16
        // would not pass for 3/8.
        EXPECT_EQ(uint32(tempo, PROP_BEAT_COUNT), row.beat.m_count);
        EXPECT_EQ(uint32(tempo, PROP_BEAT_DIVIS), row.beat.m_divis);
        double bpm = 0;
        tempo.getDouble(PROP_BEATS_PER_MIN, bpm);
        // An exact comparison works here because 120, 60.5 and 40 have exact binary forms.
        EXPECT_EQ(bpm, row.per_minute);
        EXPECT_EQ(text(tempo, PROP_SCORE_TEXT), row.text);
        // Starts from the opposite of the expected value, so the check fails if getBool leaves the
        // variable alone. The property has to be written for "no parentheses" as well.
        bool parens = !row.parens;
        tempo.getBool(PROP_SHOW_TEMPO_PARENS, parens);
        EXPECT_EQ(parens, row.parens);
        EXPECT_TRUE(m_reader->warnings().empty());
    }
}

// A start gets a new id and a stop the newest open id of its key.
TEST_F(ConvMusicXmlDirections, HairpinsPairNewestFirstByNumber)
{
    // Two starts without a number open first. The stop with number 2 finds nothing open under that
    // number, the next stop closes the diminuendo, the one after it the crescendo, and the last
    // stop finds nothing left.
    walk({direction("<wedge type=\"crescendo\"/>", {}, " placement=\"below\"") +
          direction("<wedge type=\"diminuendo\"/>") + direction("<wedge type=\"stop\" number=\"2\"/>") +
          direction("<wedge type=\"stop\"/>") + direction("<wedge type=\"stop\"/>") +
          direction("<wedge type=\"stop\"/>") + direction("<wedge type=\"continue\"/>")});
    const std::vector<Core_packet> pins = ofType(measure(), PACKET_HAIRPIN);
    ASSERT_EQ(pins.size(), 4u);  // the unmatched stops and the continue write nothing
    EXPECT_EQ(enumCode(pins[0], PROP_HAIRPIN_DIRECTION), ENUM_HAIRPIN_DIRECTION_CRESC);
    EXPECT_EQ(enumCode(pins[0], PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_BELOW);
    EXPECT_EQ(enumCode(pins[1], PROP_HAIRPIN_DIRECTION), ENUM_HAIRPIN_DIRECTION_DIM);
    // The marks all stand at the start of the measure, so these indexes follow the order of the
    // file: two starts, then the two stops that found a partner.
    for (int i : {0, 1})
        EXPECT_EQ(enumCode(pins[i], PROP_START_OR_END), ENUM_START_OR_END_START);
    for (int i : {2, 3}) {
        EXPECT_EQ(enumCode(pins[i], PROP_START_OR_END), ENUM_START_OR_END_END);
        // The direction is stored on the start alone. A stop is tied to its start by the region
        // id.
        EXPECT_FALSE(pins[i].hasProperty(PROP_HAIRPIN_DIRECTION));
    }
    // The two ids have to differ first, otherwise the two comparisons below would also hold for a
    // wrong pairing.
    EXPECT_NE(integer(pins[0], PROP_REGION_ID), integer(pins[1], PROP_REGION_ID));
    EXPECT_EQ(integer(pins[2], PROP_REGION_ID), integer(pins[1], PROP_REGION_ID));  // newest first
    EXPECT_EQ(integer(pins[3], PROP_REGION_ID), integer(pins[0], PROP_REGION_ID));
}

// "down" means that the notes are written lower than they sound, which gives the signs above the
// staff (8va, 15ma), and "up" gives 8vb and 15mb. A missing size counts as 8.
TEST_F(ConvMusicXmlDirections, OctaveShiftsTakeTheirTypeFromSizeAndDirection)
{
    struct Row {
        const char* shift;
        std::uint16_t type;
    };
    // A type that is neither "down" nor "stop" is handled as "up", hence 15mb for "continue".
    // Sizes other than 8 and 15 have no octave type, yet still open a line that a later stop can
    // close. The size -2147483648 is the lowest 32-bit integer, whose absolute value does not fit
    // the same type.
    const Row rows[] = {
        {"<octave-shift type=\"down\"/>", ENUM_OCTAVE_TYPE_8VA},
        {"<octave-shift type=\"down\" size=\"8\"/>", ENUM_OCTAVE_TYPE_8VA},
        {"<octave-shift type=\"up\" size=\"8\"/>", ENUM_OCTAVE_TYPE_8VB},
        {"<octave-shift type=\"down\" size=\"15\"/>", ENUM_OCTAVE_TYPE_15MA},
        {"<octave-shift type=\"up\" size=\"15\"/>", ENUM_OCTAVE_TYPE_15MB},
        {"<octave-shift type=\"continue\" size=\"15\"/>", ENUM_OCTAVE_TYPE_15MB},
        {"<octave-shift type=\"up\" size=\"22\"/>", ENUM_OCTAVE_TYPE_NONE},  // still a start
        {"<octave-shift type=\"down\" size=\"-2147483648\"/>", ENUM_OCTAVE_TYPE_NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shift);
        fresh();
        walk({direction(row.shift)});
        const std::vector<Core_packet> lines = ofType(measure(), PACKET_OCTAVE);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(enumCode(lines[0], PROP_OCTAVE_TYPE), row.type);
        EXPECT_EQ(enumCode(lines[0], PROP_START_OR_END), ENUM_START_OR_END_START);
        // No placement is given in these rows, and the reader must not fill in a side by itself.
        EXPECT_FALSE(lines[0].hasProperty(PROP_STAFF_SIDE));
        // The part also remembers the type of the shift now in force, besides the packet it
        // writes.
        EXPECT_EQ(m_reader->m_parts[u"P1"].m_octave_shift, row.type);
    }
}

// One stack for the whole part: numbers do not matter, and the stop closes
// the newest start; an extra stop writes nothing.
TEST_F(ConvMusicXmlDirections, OctaveShiftsPairAcrossNumbersAndMeasures)
{
    // The stop in the second measure has number 1 but closes the start with number 2, because that
    // is the newest. The first stop in the third measure closes the remaining start, and the one
    // after it finds the stack empty.
    walk({direction("<octave-shift type=\"down\" number=\"1\"/>") +
              direction("<octave-shift type=\"up\" number=\"2\"/>"),
          direction("<octave-shift type=\"stop\" number=\"1\"/>"),
          direction("<octave-shift type=\"stop\"/>") + direction("<octave-shift type=\"stop\"/>")});
    const std::vector<Core_packet> starts = ofType(measure(0), PACKET_OCTAVE);
    const std::vector<Core_packet> first_stop = ofType(measure(1), PACKET_OCTAVE);
    const std::vector<Core_packet> second_stop = ofType(measure(2), PACKET_OCTAVE);
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(first_stop.size(), 1u);
    ASSERT_EQ(second_stop.size(), 1u);
    EXPECT_EQ(integer(first_stop[0], PROP_REGION_ID), integer(starts[1], PROP_REGION_ID));
    EXPECT_EQ(integer(second_stop[0], PROP_REGION_ID), integer(starts[0], PROP_REGION_ID));
    EXPECT_EQ(enumCode(first_stop[0], PROP_OCTAVE_TYPE), ENUM_OCTAVE_TYPE_NONE);
    // With the stack empty the running shift of the part has to be back at none, otherwise it
    // would carry on past the end of the line.
    EXPECT_EQ(m_reader->m_parts[u"P1"].m_octave_shift, ENUM_OCTAVE_TYPE_NONE);
}

// Marks with a plain dynamic code become dynamic packets, and accents such as sfz and fp become
// expressions. Without a placement both go below the staff. The order of the children does not
// decide: ff wins although sfz stands before it.
TEST_F(ConvMusicXmlDirections, DynamicsBecomeDynamicsOrAccentExpressions)
{
    struct Row {
        const char* what;
        std::string direction;
        std::int32_t type;
        std::uint16_t dynamic;  // or nothing for an expression
        const char16_t* ident;
        std::uint16_t side;
        // The distance between the printed and the played dynamic in steps, where a plus or minus
        // sign counts 0.3. From mf to f is one step, so "f+" gives 1 + 0.3 = 1.3. From f down to
        // mp is two, so "mp-" gives -2 - 0.3 = -2.3.
        float tweak;  // 0: none written
    };
    const Row rows[] = {
        {"mf, below by default", direction("<dynamics><mf/></dynamics>"), PACKET_DYNAMIC, ENUM_DYNAMIC_MF, u"",
         ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
        {"pp above", direction("<dynamics><pp/></dynamics>", {}, " placement=\"above\""), PACKET_DYNAMIC,
         ENUM_DYNAMIC_PP, u"", ENUM_MEASNUM_STAFF_SIDE_ABOVE, 0},
        {"sfz is an expression", direction("<dynamics><sfz/></dynamics>"), PACKET_EXPRESSION, 0, u"sfzo",
         ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
        {"fp is an expression", direction("<dynamics><fp/></dynamics>"), PACKET_EXPRESSION, 0, u"fpno",
         ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
        {"a plain dynamic wins over an accent before it", direction("<dynamics><sfz/><ff/></dynamics>"), PACKET_DYNAMIC,
         ENUM_DYNAMIC_FF, u"", ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
        {"mf played as f+",
         "<direction><direction-type><dynamics edynamic=\"f+\"><mf/></dynamics></direction-type>"
         "</direction>",
         PACKET_DYNAMIC, ENUM_DYNAMIC_MF, u"", ENUM_MEASNUM_STAFF_SIDE_BELOW, 1.3f},
        {"f played as mp-",
         "<direction><direction-type><dynamics edynamic=\"mp-\"><f/></dynamics></direction-type>"
         "</direction>",
         PACKET_DYNAMIC, ENUM_DYNAMIC_F, u"", ENUM_MEASNUM_STAFF_SIDE_BELOW, -2.3f},
        {"played as shown",
         "<direction><direction-type><dynamics edynamic=\"p\"><p/></dynamics></direction-type>"
         "</direction>",
         PACKET_DYNAMIC, ENUM_DYNAMIC_P, u"", ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
        {"nothing known", direction("<dynamics><x-mark/></dynamics>"), 0, 0, u"", 0, 0},
        // Its text is shown as written.
        {"an other-dynamics is a text", direction("<dynamics><other-dynamics>rfz</other-dynamics></dynamics>"),
         PACKET_TEXT, 0, u"rfz", ENUM_MEASNUM_STAFF_SIDE_BELOW, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fresh();
        walk({row.direction});
        const std::vector<Core_packet> found = packets();
        if (row.type == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const Core_packet& packet = found[0];
        EXPECT_EQ(packet.type(), row.type);
        EXPECT_EQ(enumCode(packet, PROP_STAFF_SIDE), row.side);
        // For these rows the ident column holds what the packet should carry in its own main
        // property: the words of a text or the ident of an expression. A tweak is not looked for
        // on them.
        if (row.type != PACKET_DYNAMIC) {
            EXPECT_EQ(text(packet, row.type == PACKET_TEXT ? PROP_SCORE_TEXT : PROP_EXPRESSION_IDENT), row.ident);
            continue;
        }
        EXPECT_EQ(enumCode(packet, PROP_DYNAMIC), row.dynamic);
        float tweak = 0;
        // A dynamic that is played as shown must not store a tweak of 0 but leave the property
        // out. This is why presence is checked apart from the value.
        EXPECT_EQ(packet.hasProperty(PROP_DYNAMIC_TWEAK), row.tweak != 0);
        packet.getFloat(PROP_DYNAMIC_TWEAK, tweak);
        // The comparison allows for rounding, since 1.3 and -2.3 have no exact binary form.
        EXPECT_FLOAT_EQ(tweak, row.tweak);
    }
}

// Dynamics with no "Dynamic" code and no accent expression show the file's
// letters as an expression; rinforzandos take the list's rinforzando.
TEST_F(ConvMusicXmlDirections, DynamicsWithoutACodeAreExpressionsShowingTheirLetters)
{
    struct Row {
        const char* tag;
        const char16_t* ident;  // empty: none
        const char16_t* shown;  // empty: the definition's own text
    };
    // Both rinforzando spellings take the ident rfzo. "rfz" is already the text of that
    // definition, so nothing is stored, while "rf" differs and is kept as Score text. The rows
    // without an ident depend on their Score text alone for what is printed.
    const Row rows[] = {
        {"pppppp", u"", u"pppppp"}, {"ffffff", u"", u"ffffff"}, {"sfpp", u"", u"sfpp"},
        {"rf", u"rfzo", u"rf"},     {"rfz", u"rfzo", u""},      {"sfzp", u"", u"sfzp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        fresh();
        // The first piece is made a std::string because two character pointers cannot be added.
        // The placement is given as "above" since dynamics go below without one, so the side check
        // shows that the attribute is read.
        walk({direction(std::string("<dynamics><") + row.tag + "/></dynamics>", {}, " placement=\"above\"")});
        const std::vector<Core_packet> found = packets();
        ASSERT_EQ(found.size(), 1u);
        const Core_packet& packet = found[0];
        EXPECT_EQ(packet.type(), PACKET_EXPRESSION);
        EXPECT_EQ(text(packet, PROP_EXPRESSION_IDENT), row.ident);
        EXPECT_EQ(text(packet, PROP_SCORE_TEXT), row.shown);
        EXPECT_EQ(enumCode(packet, PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    }
}

// A position is the running time plus the offset, both counted in divisions of a quarter note, and
// is then held between 0 and the end of the measure. Without a time signature the measure is 4/4
// long.
TEST_F(ConvMusicXmlDirections, PositionIsOffsetAndClampedToTheMeasureEnd)
{
    struct Row {
        const char* what;
        std::string content;
        Score_dur at;
    };
    // With 4 divisions a unit is 1/16: 1/16 - 3/16 falls below zero and becomes 0, while 4/16 +
    // 2/16 = 6/16 is stored as 3/8. With 3 divisions a unit is 1/12, so an offset of 10 is 10/12,
    // past the 9/12 that a 3/4 measure holds, and becomes 3/4. A forward of 6 quarters is cut to
    // 4/4 without any offset.
    const Row rows[] = {
        {"offset -3 at 1/16",
         "<attributes><divisions>4</divisions></attributes><forward><duration>1</duration>"
         "</forward>" +
             direction("<words>x</words>", "<offset>-3</offset>"),
         {0, 16}},
        {"offset 2 at 1/4",
         "<attributes><divisions>4</divisions></attributes><forward><duration>4</duration>"
         "</forward>" +
             direction("<words>x</words>", "<offset>2</offset>"),
         {3, 8}},
        {"offset 5/4 without a time signature",
         "<attributes><divisions>1</divisions></attributes>" + direction("<words>x</words>", "<offset>5</offset>"),
         {4, 4}},
        {"9/8 in 3/8",
         "<attributes><divisions>2</divisions><time><beats>3</beats><beat-type>8</beat-type></time>"
         "</attributes>" +
             direction("<words>x</words>", "<offset>9</offset>"),
         {3, 8}},
        {"an offset on a divisor that is no multiple of the beat type",
         "<attributes><divisions>3</divisions><time><beats>3</beats><beat-type>4</beat-type></time></attributes>" +
             direction("<words>x</words>", "<offset>10</offset>"),
         {3, 4}},
        {"a forward past the end",
         "<attributes><divisions>1</divisions></attributes><forward><duration>6"
         "</duration></forward>" +
             direction("<words>x</words>"),
         {4, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fresh();
        walk({row.content});
        const std::vector<Core_packet> texts = ofType(measure(), PACKET_TEXT);
        ASSERT_EQ(texts.size(), 1u);
        // Count and divisor are checked one by one, so these rows fix the stored form as well as
        // the value: 3/8 and not 6/16, and 4/4 and not 1/1 at the end of the measure.
        EXPECT_EQ(uint32(texts[0], PROP_SPECIFIC_COUNT), row.at.m_count);
        EXPECT_EQ(uint32(texts[0], PROP_SPECIFIC_DIVIS), row.at.m_divis);
    }
}

// A dynamic that an offset moves inside a note or rest of its staff stands at
// that note's start, and the words of its direction go with it; other
// directions keep the place the offset gives.
TEST_F(ConvMusicXmlDirections, AnOffsetDynamicStandsAtTheStartOfTheNoteItFallsIn)
{
    // With 2 divisions to the quarter a duration of 4 is a half note and an offset of 1 is an
    // eighth. Two halves therefore fill a 4/4 measure on the first staff, just as four of the low
    // quarters do on the second.
    const std::string half = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
                             "<voice>1</voice><type>half</type></note>";
    const std::string rest = "<note><rest/><duration>4</duration><voice>1</voice><type>half</type></note>";
    const std::string low = "<note><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration>"
                            "<voice>5</voice><type>quarter</type><staff>2</staff></note>";
    const std::string start = "<attributes><divisions>2</divisions><staves>2</staves></attributes>";
    struct Row {
        const char* what;
        std::string content;
        std::int32_t type;
        Score_dur at;
    };
    // In the second row the dynamic lands at 2/4 + 1/8 = 5/8, inside the second half, and moves
    // back to 2/4. An offset of 4 hits 2/4 exactly and stays, because a note does not cover its
    // own end. The notes that decide the place may follow the direction in the file, so it cannot
    // be settled from what stands before it. In the last row a quarter of staff 2 starts at 1/4,
    // but the dynamic belongs to staff 1 and goes to 0.
    const Row rows[] = {
        {"a quarter into the first half",
         start + direction("<dynamics><fp/></dynamics>", "<offset>2</offset>") + half + half,
         PACKET_EXPRESSION,
         {0, 4}},
        {"an eighth into the second",
         start + half + direction("<dynamics><p/></dynamics>", "<offset>1</offset>") + half,
         PACKET_DYNAMIC,
         {2, 4}},
        {"onto the second's start",
         start + direction("<dynamics><p/></dynamics>", "<offset>4</offset>") + half + half,
         PACKET_DYNAMIC,
         {2, 4}},
        {"into a rest",
         start + half + direction("<dynamics><f/></dynamics>", "<offset>3</offset>") + rest,
         PACKET_DYNAMIC,
         {2, 4}},
        {"back into the first half",
         start + half + direction("<dynamics><f/></dynamics>", "<offset>-1</offset>") + half,
         PACKET_DYNAMIC,
         {0, 4}},
        {"words alone", start + direction("<words>x</words>", "<offset>2</offset>") + half + half, PACKET_TEXT, {1, 4}},
        {"words beside the dynamic",
         start + direction("<dynamics><p/></dynamics><words>subito</words>", "<offset>2</offset>") + half + half,
         PACKET_TEXT,
         {0, 4}},
        // Only notes of the dynamic's own staff count.
        {"into a note of its staff where the other staff starts one",
         start + direction("<dynamics><p/></dynamics>", "<offset>2</offset>") + half + half +
             "<backup><duration>8</duration></backup>" + low + low + low + low,
         PACKET_DYNAMIC,
         {0, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fresh();
        walk({row.content});
        // The notes of the content stand in the same slots, so the mark is picked out by its type.
        const std::vector<Core_packet> found = ofType(measure(), row.type);
        ASSERT_EQ(found.size(), 1u);
        // The fractions are compared by cross-multiplication, so an unreduced 2/4 and a reduced
        // 1/2 both pass (1 * 4 == 2 * 2). Here the place matters and not the form it is stored in.
        EXPECT_EQ(uint32(found[0], PROP_SPECIFIC_COUNT) * row.at.m_divis,
                  row.at.m_count * uint32(found[0], PROP_SPECIFIC_DIVIS));
    }
}

// Rehearsal marks, flow marks and tempo take everything of their direction
// to the metapart; other marks stay in the part, at the given staff.
TEST_F(ConvMusicXmlDirections, ScoreWideMarksFileTheirWholeDirectionInTheMetapart)
{
    // A later flow mark at the same place replaces the earlier one.
    walk({direction("<rehearsal>B</rehearsal><dynamics><f/></dynamics>") +
          direction("<dynamics><p/></dynamics>", "<staff>2</staff>") + direction("<segno/>") +
          direction("<rehearsal></rehearsal>") + "<forward><duration>1</duration></forward>" + direction("<coda/>")});
    const std::vector<Core_packet> marks = ofType(meta(), PACKET_REHEARSAL);
    ASSERT_EQ(marks.size(), 1u);  // the empty one writes nothing
    EXPECT_EQ(text(marks[0], PROP_SCORE_TEXT), u"B");
    EXPECT_EQ(enumCode(marks[0], PROP_TEXT_BORDER), ENUM_TEXT_BORDER_RECTANGLE);
    const std::vector<Core_packet> forte = ofType(meta(), PACKET_DYNAMIC);
    ASSERT_EQ(forte.size(), 1u);
    EXPECT_EQ(enumCode(forte[0], PROP_DYNAMIC), ENUM_DYNAMIC_F);
    const std::vector<Core_packet> flows = ofType(meta(), PACKET_FLOW);
    // Both flow marks are kept, and the segno comes first because it stands earlier in the
    // measure.
    ASSERT_EQ(flows.size(), 2u);
    EXPECT_EQ(enumCode(flows[0], PROP_FLOW_DIRECTION), ENUM_FLOW_DIRECTION_SEGNO);
    EXPECT_EQ(enumCode(flows[1], PROP_FLOW_DIRECTION), ENUM_FLOW_DIRECTION_CODA);
    const std::vector<Core_packet> in_part = packets();
    // Nothing but the p is left in the part, so none of the marks sent to the metapart is written
    // twice.
    ASSERT_EQ(in_part.size(), 1u);
    EXPECT_EQ(enumCode(in_part[0], PROP_DYNAMIC), ENUM_DYNAMIC_P);
    EXPECT_EQ(integer(in_part[0], PROP_STAFF), 2);
}

TEST_F(ConvMusicXmlDirections, PedalMarksAreTheTablesExpressions)
{
    // A pedal change writes the same "pedal down" expression as a start, without a separate
    // release before it.
    walk({direction("<pedal type=\"start\"/>") + direction("<pedal type=\"change\"/>") +
          direction("<pedal type=\"stop\"/>") + direction("<pedal type=\"continue\"/><words>Ped.</words>")});
    const std::vector<Core_packet> found = packets();
    ASSERT_EQ(found.size(), 3u);  // the continue takes its words along and writes nothing
    EXPECT_EQ(text(found[0], PROP_EXPRESSION_IDENT), u"pddn");
    EXPECT_EQ(text(found[1], PROP_EXPRESSION_IDENT), u"pddn");
    EXPECT_EQ(text(found[2], PROP_EXPRESSION_IDENT), u"pdup");
}

// The encoder's extension elements are read in its files only.
TEST_F(ConvMusicXmlDirections, BracketsKeepTheirLineTypeAndTheHookOfEachEnd)
{
    // A bracket becomes a pair of guitar technique packets. The line type belongs to the whole
    // line and is stored at its start, while each end has its own hook and hook length.
    struct Case {
        const char* shows;
        std::string start;  // attributes of the start, then of the stop
        std::string stop;
        std::uint16_t type;
        std::uint16_t start_hook;
        std::uint16_t end_hook;
        // The file gives end-length in tenths of a staff space, so 15 becomes 1.5 and 30 becomes
        // 3.0. Zero, words and values above ten spaces, such as 101 tenths = 10.1, are not stored.
        float start_length;  // staff spaces; 0: none stored
        float end_length;
    };
    // An unknown line type falls back to solid and an unknown line end to no hook, the same result
    // as when the attributes are missing. The bracket itself is still written.
    const Case cases[] = {
        {"solid, down at the start, up at the end", " line-type=\"solid\" line-end=\"down\"", " line-end=\"up\"",
         ENUM_LINE_TYPE_SOLID, ENUM_LINE_HOOK_DOWN, ENUM_LINE_HOOK_UP, 0.0f, 0.0f},
        {"no line type is solid, no line end none", "", "", ENUM_LINE_TYPE_SOLID, ENUM_LINE_HOOK_NONE,
         ENUM_LINE_HOOK_NONE, 0.0f, 0.0f},
        {"dashed without hooks", " line-type=\"dashed\" line-end=\"none\"", " line-end=\"none\"", ENUM_LINE_TYPE_DASHED,
         ENUM_LINE_HOOK_NONE, ENUM_LINE_HOOK_NONE, 0.0f, 0.0f},
        {"dotted with both and an arrow, hook lengths in tenths",
         " line-type=\"dotted\" line-end=\"both\" end-length=\"15\"", " line-end=\"arrow\" end-length=\"30\"",
         ENUM_LINE_TYPE_DOTTED, ENUM_LINE_HOOK_BOTH, ENUM_LINE_HOOK_ARROW, 1.5f, 3.0f},
        {"wavy; a length of 0, of words or past ten spaces is not kept",
         " line-type=\"wavy\" line-end=\"up\" end-length=\"0\"", " line-end=\"down\" end-length=\"long\"",
         ENUM_LINE_TYPE_WAVY, ENUM_LINE_HOOK_UP, ENUM_LINE_HOOK_DOWN, 0.0f, 0.0f},
        {"values MusicXML does not define: solid, no hook", " line-type=\"zigzag\" line-end=\"sideways\"",
         " line-end=\"left\" end-length=\"101\"", ENUM_LINE_TYPE_SOLID, ENUM_LINE_HOOK_NONE, ENUM_LINE_HOOK_NONE, 0.0f,
         0.0f},
    };
    // Starts from 0, so an end without a stored length reads as 0.0, the value the table uses for
    // "none stored".
    const auto length = [](const Core_packet& packet) {
        float out = 0.0f;
        packet.getFloat(PROP_HOOK_LENGTH, out);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        fresh();
        // The start and stop strings bring their own leading space, because they are glued to the
        // number attribute. The note between the two directions puts the ends of the line at
        // different places.
        walk({direction("<bracket type=\"start\" number=\"1\"" + c.start + "/>", {}, " placement=\"above\"") +
              "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>" +
              direction("<bracket type=\"stop\" number=\"1\"" + c.stop + "/>", {}, " placement=\"above\"")});
        const std::vector<Core_packet> lines = ofType(measure(), PACKET_GUITAR_TECHNIQUE);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(enumCode(lines[0], PROP_START_OR_END), ENUM_START_OR_END_START);
        EXPECT_EQ(enumCode(lines[0], PROP_LINE_TYPE), c.type);
        EXPECT_EQ(enumCode(lines[0], PROP_LINE_HOOK), c.start_hook);
        EXPECT_FLOAT_EQ(length(lines[0]), c.start_length);
        EXPECT_FALSE(lines[1].hasProperty(PROP_LINE_TYPE));
        EXPECT_EQ(enumCode(lines[1], PROP_LINE_HOOK), c.end_hook);
        EXPECT_FLOAT_EQ(length(lines[1]), c.end_length);
    }

    // Dashes that make a technique line keep the look of one made in the
    // program: nothing is stored.
    fresh();
    // Dashes take the same packet type as brackets, so this shows that the line properties depend
    // on the element read and not on the packet written.
    walk({direction("<dashes type=\"start\"/>") +
          "<note><pitch><step>C</step><octave>5</octave></pitch><duration>1</duration><type>quarter</type></note>" +
          direction("<dashes type=\"stop\"/>")});
    const std::vector<Core_packet> dashes = ofType(measure(), PACKET_GUITAR_TECHNIQUE);
    ASSERT_EQ(dashes.size(), 2u);
    // The property number is added to the message because one expectation covers three properties.
    for (const Core_packet& packet : dashes)
        for (const std::int32_t property : {PROP_LINE_TYPE, PROP_LINE_HOOK, PROP_HOOK_LENGTH})
            EXPECT_FALSE(packet.hasProperty(property)) << property;
}

TEST_F(ConvMusicXmlDirections, LegacyMarksAreReadOnlyFromTheirEncoder)
{
    // The same content is walked twice. It mixes marks that would end up as guitar techniques, as
    // an expression and as a flow mark, so the first walk covers both the part and the metapart.
    const std::string content = direction("<x-palm-mute type=\"start\" number=\"0\"/>", {}, " placement=\"above\"") +
                                direction("<x-palm-mute type=\"start\" number=\"0\"/>", {}, " placement=\"below\"") +
                                direction("<x-palm-mute type=\"stop\" number=\"0\"/>", {}, " placement=\"below\"") +
                                direction("<x-slap type=\"stop\"/>") +
                                direction("<lvib/>", {}, " placement=\"above\"") + direction("<cut type=\"start\"/>");
    walk({content});
    EXPECT_TRUE(packets().empty());
    EXPECT_TRUE(meta().m_slots.empty());

    // Without a new reader the second walk would add to the records of the first.
    fresh();
    walk({content}, kLegacyHeader);
    const std::vector<Core_packet> marks = ofType(measure(), PACKET_GUITAR_TECHNIQUE);
    // Two palm mute starts, their one stop and the slap. The lvib and the cut are checked apart,
    // as they become an expression and a flow mark.
    ASSERT_EQ(marks.size(), 4u);
    for (const Core_packet& mark : marks)
        EXPECT_EQ(enumCode(mark, PROP_STYLE_ID), ENUM_STYLE_ID_GUITAR_TECHNIQUES);
    EXPECT_EQ(text(marks[0], PROP_SCORE_TEXT), u"P.M.");
    // The stop takes the id of the second start, and the first palm mute stays open. The
    // comparison after this one makes sure that the two starts have ids of their own.
    EXPECT_EQ(integer(marks[2], PROP_REGION_ID), integer(marks[1], PROP_REGION_ID));  // below pairs with below
    EXPECT_NE(integer(marks[2], PROP_REGION_ID), integer(marks[0], PROP_REGION_ID));
    // The slap's stop has nothing to close and is written without a region.
    EXPECT_EQ(enumCode(marks[3], PROP_GUITAR_TECHNIQUE), ENUM_GUITAR_TECHNIQUE_SLAP);
    EXPECT_EQ(text(marks[3], PROP_SCORE_TEXT), u"slap");
    EXPECT_FALSE(marks[3].hasProperty(PROP_START_OR_END));
    EXPECT_FALSE(marks[3].hasProperty(PROP_REGION_ID));
    const std::vector<Core_packet> vibrate = ofType(measure(), PACKET_EXPRESSION);
    ASSERT_EQ(vibrate.size(), 1u);
    EXPECT_EQ(text(vibrate[0], PROP_EXPRESSION_IDENT), u"lvib");
    EXPECT_EQ(enumCode(vibrate[0], PROP_STAFF_SIDE), ENUM_MEASNUM_STAFF_SIDE_ABOVE);
    // A cut concerns the whole score, so it is filed in the metapart like the segno and coda.
    const std::vector<Core_packet> cuts = ofType(meta(), PACKET_FLOW);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(enumCode(cuts[0], PROP_FLOW_DIRECTION), ENUM_FLOW_DIRECTION_CUT_START);
}

// The encoder writes a tempo change with its target tempo and words of its own.
TEST_F(ConvMusicXmlDirections, LegacyTempoChangeTakesTheFollowingMetronome)
{
    // The x-tempochg attribute turns the first metronome into a tempo change, so its own 80 does
    // not appear as a tempo mark. The second metronome does two things: it supplies the target of
    // the change and is still written as a tempo, a hidden one.
    walk({direction("<words>poco rit.</words><metronome x-tempochg=\"rit.\"><beat-unit>quarter</beat-unit>"
                    "<per-minute>80</per-minute></metronome>") +
          direction("<metronome x-hidden=\"yes\"><beat-unit>half</beat-unit><per-minute>50</per-minute>"
                    "</metronome>")},
         kLegacyHeader);
    const std::vector<Core_packet> changes = ofType(meta(), PACKET_TEMPO_CHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(enumCode(changes[0], PROP_TEMPO_CHANGE_TYPE), ENUM_TEMPO_CHANGE_TYPE_RITARD);
    EXPECT_EQ(text(changes[0], PROP_SCORE_TEXT), u"poco rit.");
    // The first metronome has a quarter (divisor 4) and the second a half (divisor 2), so a 2 can
    // only come from the second.
    EXPECT_EQ(uint32(changes[0], PROP_BEAT_DIVIS), 2u);  // the later metronome's beat
    const std::vector<Core_packet> tempos = ofType(meta(), PACKET_TEMPO);
    ASSERT_EQ(tempos.size(), 1u);
    bool hidden = false;
    tempos[0].getBool(PROP_HIDDEN, hidden);
    EXPECT_TRUE(hidden);
}

// The encoder writes a dynamic or a hairpin end that closes a measure at the
// start of the next one; such marks go back to the end of the previous measure.
TEST_F(ConvMusicXmlDirections, LegacyMeasureEndMarksGoBackToThePreviousMeasure)
{
    // With 2 divisions the forward of 8 is eight eighths, which brings the first measure to its
    // full 4/4. In the second measure the f and the stop at default-x 0 count as closing the first
    // measure. The stop at default-x 12 does not, nor does the p that shares its direction with a
    // new hairpin.
    walk({"<attributes><divisions>2</divisions></attributes>" + direction("<wedge type=\"crescendo\"/>") +
              direction("<wedge type=\"crescendo\" number=\"2\"/>") + "<forward><duration>8</duration></forward>",
          direction("<dynamics><f/></dynamics>") + direction("<wedge type=\"stop\" default-x=\"0\"/>") +
              direction("<wedge type=\"stop\" number=\"2\" default-x=\"12\"/>") +
              direction("<dynamics><p/></dynamics><wedge type=\"diminuendo\"/>")},
         kLegacyHeader);
    const std::vector<Core_packet> first = packets(0);
    // ASSERT, as the four indexes are used below. The marks moved back sort behind the two starts
    // because their position is the end of the measure.
    ASSERT_EQ(first.size(), 4u);  // two starts, then the forte and the first stop
    EXPECT_EQ(enumCode(first[2], PROP_DYNAMIC), ENUM_DYNAMIC_F);
    EXPECT_EQ(enumCode(first[3], PROP_START_OR_END), ENUM_START_OR_END_END);
    // The end of the 4/4 measure is stored here as 1/1.
    for (int i : {2, 3}) {
        EXPECT_EQ(uint32(first[i], PROP_SPECIFIC_COUNT), 1u);
        EXPECT_EQ(uint32(first[i], PROP_SPECIFIC_DIVIS), 1u);
    }
    // A stop placed elsewhere, and a dynamic whose direction also starts a
    // hairpin, stay at the start of their own measure.
    const std::vector<Core_packet> second = packets(1);
    ASSERT_EQ(second.size(), 3u);
    // The stop with number 2 pairs with the second start, although both the measure line and the
    // moving of the other stop lie between them.
    EXPECT_EQ(integer(second[0], PROP_REGION_ID), integer(first[1], PROP_REGION_ID));
    EXPECT_EQ(enumCode(second[1], PROP_DYNAMIC), ENUM_DYNAMIC_P);
    EXPECT_EQ(uint32(second[1], PROP_SPECIFIC_COUNT), 0u);
}

// A left-hand mute turns every note of the last chord into an x notehead.
TEST_F(ConvMusicXmlDirections, LeftHandMuteMarksTheLastChordOfTheMeasure)
{
    // The chord is put into the measure before the walk, so the test needs no note elements. The
    // walk has to add to the record it finds under this key, for a new one would lose the chord.
    Core_packet chord(PACKET_NOTES);
    chord.setUInt16Vector(PROP_PITCHES, {4400, 4800, 5000});
    m_reader->m_parts[u"P1"].m_measures[Conv_musicxml_measure_key{0, u"1"}].addAt(1, Score_pos(100, 0, 1), chord);
    walk({direction("<x-lh-mute/>") + direction("<words>mute</words>")}, kLegacyHeader);
    const std::vector<Core_packet> notes = ofType(measure(), PACKET_NOTES);
    ASSERT_EQ(notes.size(), 1u);
    std::vector<std::uint8_t> symbols;
    notes[0].getUInt8Vector(PROP_NOTE_SYMBOLS, symbols);
    // There is one symbol for each pitch of the chord, three here. A shorter list would leave some
    // of the notes with a normal head.
    EXPECT_EQ(symbols, (std::vector<std::uint8_t>{1, 1, 1}));
    // Whether "mute" is a known expression or a plain text does not matter to this test, so the
    // two counts are added. The sum of 1 also shows that the mute element writes no mark of its
    // own.
    EXPECT_EQ(ofType(measure(), PACKET_EXPRESSION).size() + ofType(measure(), PACKET_TEXT).size(), 1u);
}

// The voice, the unknown mark and the sound element must not stop the words from being read. A
// staff number without a staff behind it falls back to staff 1 instead of dropping the mark, while
// the staff 2 of an earlier test is kept.
TEST_F(ConvMusicXmlDirections, UnknownChildrenAreSkippedAndTheRestRead)
{
    walk({"<direction><voice>1</voice><direction-type><x-mark type=\"start\"/><words>dolce</words>"
          "</direction-type><sound dynamics=\"80\"/><staff>9</staff></direction>"});
    const std::vector<Core_packet> found = packets();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(text(found[0], PROP_EXPRESSION_IDENT), u"dolc");
    EXPECT_EQ(integer(found[0], PROP_STAFF), 1);  // staff 9 is beyond every part a split makes
}

TEST(ConvMusicXmlRegionIds, TakenDrawsMoveToTheNextFreeIdAndRunOutCleanly)
{
    Conv_musicxml_part_state part;
    // Leaves 1 as the single free id. The counter is 16 bits wide, so this loop ends only while
    // kConvMaxRegionId is below 65535; at that value ++id would wrap to 0 and start again.
    for (std::uint16_t id = 2; id <= kConvMaxRegionId; ++id)
        part.m_region_ids[std::size_t(Conv_region_kind::hairpin)].m_taken.insert(id);
    // whatever the draw, the walk wraps to the one free id
    EXPECT_EQ(part.newRegionId(Conv_region_kind::hairpin, 0), 1u);
    // The call before this one took the last id, so the search has to stop after one round. It
    // answers 0, which is therefore kept out of the valid range of 1 to kConvMaxRegionId.
    EXPECT_EQ(part.newRegionId(Conv_region_kind::hairpin, 0), 0u);
    // The id handed out was entered in m_taken, and the failed call added nothing.
    EXPECT_EQ(part.m_region_ids[std::size_t(Conv_region_kind::hairpin)].m_taken.size(), std::size_t(kConvMaxRegionId));

    Conv_musicxml_part_state fresh;
    std::set<std::uint16_t> seen;
    // A new state hands out 1000 ids without a repeat, which needs kConvMaxRegionId to be at least
    // 1000. The draw may be random, so the test checks the range and the uniqueness and no
    // particular values.
    for (int i = 0; i < 1000; ++i) {
        const std::uint16_t id = fresh.newRegionId(Conv_region_kind::hairpin, 0);
        ASSERT_GE(id, 1u);
        ASSERT_LE(id, kConvMaxRegionId);
        // The second member is false when the set already holds the id, so a repeated id fails
        // here.
        EXPECT_TRUE(seen.insert(id).second);
    }
}

// With every id in use a hairpin is dropped with a warning, not searched for forever.
TEST_F(ConvMusicXmlDirections, MarksWithoutAFreeRegionIdAreDroppedWithAWarning)
{
    // Creates the part before the walk, which must take over this state and its used ids and not
    // start with a new one.
    Conv_musicxml_part_state& state = m_reader->m_parts[u"P1"];
    // Each kind of region has its own set of ids, so the sets are all filled to cover the hairpin
    // and the octave line alike.
    for (std::uint16_t id = 1; id <= kConvMaxRegionId; ++id)
        for (Conv_region_ids& ids : state.m_region_ids)
            ids.m_taken.insert(id);
    walk({direction("<wedge type=\"crescendo\"/>") + direction("<octave-shift type=\"up\"/>") +
          direction("<words>dolce</words>")});
    EXPECT_TRUE(ofType(measure(), PACKET_HAIRPIN).empty());
    EXPECT_TRUE(ofType(measure(), PACKET_OCTAVE).empty());
    // Words need no region id, so the direction after the two dropped marks is still written.
    EXPECT_EQ(ofType(measure(), PACKET_EXPRESSION).size(), 1u);
    // One warning for the hairpin and one for the octave line.
    EXPECT_EQ(m_reader->warnings().size(), 2u);
}

}  // namespace
