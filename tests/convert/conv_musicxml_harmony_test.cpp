// MusicXML chord symbols: roots and basses, kinds, and fretboard frames with
// the pitches their strings sound.
#include "core/core_enum_codes.h"
#include "score/values/score_pitch.h"
#include "tests/convert/conv_test_support.h"
#include "tests/convert/conv_writer_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using conv_test::enumCode;
using conv_test::ofType;
using conv_test::part;
using conv_test::partwise;
using conv_test::readText;
using conv_test::scorePart;
using conv_test::walkText;

// The chord symbols of the first measure after walking its content.
std::vector<Core_packet> chords(Conv_musicxml_reader& reader, const std::string& content)
{
    // Walking fills reader.m_parts, where the packets are then looked up. A failed walk is only an
    // EXPECT, since a function that returns a value cannot use ASSERT. The reader belongs to the
    // caller, who may seed a measure before the walk and ask for losses after it.
    EXPECT_TRUE(walkText(reader, partwise(scorePart("P1", "A"), part("P1", {content}))));
    // The measure map must not be empty here, as begin() is read at once.
    return ofType(reader.m_parts[u"P1"].m_measures.begin()->second, PACKET_CHORD_SYMBOL);
}

// The root argument is the inside of the root element, so that a row can leave out or garble the
// step. The rest follows it as siblings, such as kind, bass, degrees and frame.
std::string harmony(const std::string& root, const std::string& rest = {})
{
    return "<harmony><root>" + root + "</root>" + rest + "</harmony>";
}

// A code is 2 for C and three more for each natural step, up to B at 20, less one for a flat and
// plus one for a sharp. So B flat is 20 - 1 = 19, C flat is the lowest at 1 and B sharp the
// highest at 21, which leaves 0 free to mean no root. A double alteration has no code of its own:
// A with -2 or 2 gives plain A, 17.
TEST(ConvMusicXmlHarmony, NoteNamesComeFromStepAndAlteration)
{
    struct Row {
        const char* step;
        const char* alter;
        bool known;
        std::int32_t code;
    };
    // The alteration may be a number, a word or a sign: -1, flat and b lower the step, while 1,
    // +1, # and -sharp raise it. The step has to be a single letter from A to G, in either case;
    // H, CC and an empty step are refused.
    const Row rows[] = {
        {"C", "", true, 2},   {"b", "-1", true, 19}, {"B", "flat", true, 19},   {"E", " Flat", true, 7},
        {"F", "#", true, 12}, {"f", "1", true, 12},  {"G", "-sharp", true, 15}, {"A", "-2", true, 17},
        {"A", "2", true, 17}, {"D", "0", true, 5},   {"C", "b", true, 1},       {"B", "+1", true, 21},
        {"H", "", false, 99}, {"", "", false, 99},   {"CC", "", false, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.step) + "/" + row.alter);
        // 99 lies outside the codes, so the refused rows, which expect 99, also check that a
        // failed call leaves its output untouched.
        std::int32_t code = 99;
        EXPECT_EQ(noteNameFromText(row.step, row.alter, code), row.known);
        EXPECT_EQ(code, row.code);
    }
}

// A kind is split in two: the flavor and a list of extensions. The major-seventh and major-minor
// kinds share extension 71 and differ in flavor, while dominant and major-seventh share the flavor
// and differ in 7 against 71.
TEST(ConvMusicXmlHarmony, KindsSetFlavorAndExtensions)
{
    struct Row {
        const char* kind;
        bool known;
        std::uint16_t flavor;
        std::vector<std::uint8_t> extensions;
    };
    // A list of {0} and an empty list are different results: major and suspended-second carry the
    // 0, half-diminished and power carry nothing. The capital makes Major an unknown kind, as
    // names are matched with their case.
    const Row rows[] = {
        {"major", true, ENUM_CHORD_FLAVOR_MAJ, {0}},
        {"minor-seventh", true, ENUM_CHORD_FLAVOR_MIN, {7}},
        {"dominant", true, ENUM_CHORD_FLAVOR_MAJ, {7}},
        {"major-seventh", true, ENUM_CHORD_FLAVOR_MAJ, {71}},
        {"major-minor", true, ENUM_CHORD_FLAVOR_MIN, {71}},
        {"half-diminished", true, ENUM_CHORD_FLAVOR_HDIM, {}},
        {"suspended-second", true, ENUM_CHORD_FLAVOR_SUS2, {0}},
        // The major seventh with the ninth, as "maj9" beside "maj7".
        {"major-ninth", true, ENUM_CHORD_FLAVOR_MAJ, {71, 9}},
        // Not 112 and 131: those are the added eleventh and thirteenth.
        {"major-11th", true, ENUM_CHORD_FLAVOR_MAJ, {71, 11}},
        {"major-13th", true, ENUM_CHORD_FLAVOR_MAJ, {71, 13}},
        {"power", true, ENUM_CHORD_FLAVOR_FIFTH, {}},
        {"Major", false, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Core_packet packet(PACKET_CHORD_SYMBOL);
        EXPECT_EQ(Conv_musicxml_reader::readChordKind(utf8StringToWide(row.kind), packet), row.known);
        EXPECT_EQ(packet.hasProperty(PROP_CHORD_FLAVOR), row.known);
        // Expected on a known kind even where its list is empty. An unknown kind must leave both
        // properties off and not half a chord.
        EXPECT_EQ(packet.hasProperty(PROP_CHORD_EXTENSIONS), row.known);
        if (!row.known)
            continue;
        EXPECT_EQ(enumCode(packet, PROP_CHORD_FLAVOR), row.flavor);
        // Starts with a value no row expects, so that the empty list of half-diminished has to be
        // written by the read and cannot be an untouched vector.
        std::vector<std::uint8_t> extensions{99};
        packet.getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
        EXPECT_EQ(extensions, row.extensions);
    }
}

// Every kind the reader takes, exported and read again, is the same chord:
// the writer names the kind that reads back to its flavor and extensions.
TEST(ConvMusicXmlHarmony, EveryKindReadsBackAsTheSameChordAfterExport)
{
    // The list is kept by hand: a kind added to the reader is covered only once its name stands
    // here too.
    for (const char* kind : {"major",
                             "minor",
                             "augmented",
                             "diminished",
                             "dominant",
                             "suspended-fourth",
                             "suspended-second",
                             "major-seventh",
                             "minor-seventh",
                             "diminished-seventh",
                             "augmented-seventh",
                             "half-diminished",
                             "major-minor",
                             "major-sixth",
                             "minor-sixth",
                             "dominant-ninth",
                             "major-ninth",
                             "minor-ninth",
                             "dominant-11th",
                             "major-11th",
                             "minor-11th",
                             "dominant-13th",
                             "major-13th",
                             "minor-13th",
                             "power"}) {
        SCOPED_TRACE(kind);
        Core_packet expected(PACKET_CHORD_SYMBOL);
        // The expected chord comes from readChordKind() itself and not from numbers written here.
        // So this test checks that writer and reader agree, and the one above which codes they
        // use.
        ASSERT_TRUE(Conv_musicxml_reader::readChordKind(utf8StringToWide(kind), expected));
        // One 4/4 measure, filled by a whole note of duration 4 at one division a quarter, with
        // the chord at its start. The E flat root, code 7, sends an alteration through the round
        // trip as well.
        const std::string file = partwise(
            scorePart("P1", "A"),
            part("P1", {"<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                        "</attributes>" +
                        harmony("<root-step>E</root-step><root-alter>-1</root-alter>",
                                std::string("<kind>") + kind + "</kind>") +
                        "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
                        "<type>whole</type></note>"}));
        // The first pass has to be a full import, as the writer is given a Score_document. For the
        // second a walk is enough, since the packets are looked up in m_parts.
        Conv_musicxml_reader first;
        Score_document document;
        ASSERT_TRUE(readText(first, file, document)) << toUtf8(first.m_error);
        const std::string exported = conv_writer_test::exportText(document);
        Conv_musicxml_reader again;
        ASSERT_TRUE(walkText(again, exported)) << exported;
        ASSERT_FALSE(again.m_parts[u"P1"].m_measures.empty()) << exported;
        const std::vector<Core_packet> found =
            ofType(again.m_parts[u"P1"].m_measures.begin()->second, PACKET_CHORD_SYMBOL);
        ASSERT_EQ(found.size(), 1u) << exported;
        EXPECT_EQ(enumCode(found[0], PROP_CHORD_ROOT), 7);
        EXPECT_EQ(enumCode(found[0], PROP_CHORD_FLAVOR), enumCode(expected, PROP_CHORD_FLAVOR));
        std::vector<std::uint8_t> want;
        // The two vectors start out different, so reads that both find nothing cannot pass as
        // equal lists.
        std::vector<std::uint8_t> got{99};
        expected.getUInt8Vector(PROP_CHORD_EXTENSIONS, want);
        found[0].getUInt8Vector(PROP_CHORD_EXTENSIONS, got);
        EXPECT_EQ(got, want);
    }
}

// The root step decides whether there is a chord at all. Without a root or a root step nothing is
// written, but a step that cannot be read, such as Q, still gives a chord with its kind and no
// root. A bass that cannot be read becomes C, code 2, and is not left out.
TEST(ConvMusicXmlHarmony, HarmonyGivesOneChordSymbol)
{
    struct Row {
        const char* what;
        std::string harmony;
        bool written;
        std::uint16_t root;  // 0: none
        std::uint16_t flavor;
        std::uint16_t over;
        bool symbols;
    };
    // The codes are those of the first test: E with two flats counts as plain E, 8, and D over F
    // sharp gives 5 and 12. The row with the unreadable bass has no kind either, so its flavor is
    // 0.
    const Row rows[] = {
        {"B flat m7", harmony("<root-step>B</root-step><root-alter>-1</root-alter>", "<kind>minor-seventh</kind>"),
         true, 19, ENUM_CHORD_FLAVOR_MIN, 0, false},
        {"a double flat stays natural",
         harmony("<root-step>E</root-step><root-alter>-2</root-alter>", "<kind use-symbols=\"yes\">augmented</kind>"),
         true, 8, ENUM_CHORD_FLAVOR_AUG, 0, true},
        {"power: a fifth chord", harmony("<root-step>G</root-step>", "<kind>power</kind>"), true, 14,
         ENUM_CHORD_FLAVOR_FIFTH, 0, false},
        {"over F sharp",
         harmony("<root-step>D</root-step>", "<kind>major</kind><bass><bass-step>F</bass-step>"
                                             "<bass-alter>1</bass-alter></bass>"),
         true, 5, ENUM_CHORD_FLAVOR_MAJ, 12, false},
        {"an unreadable bass is C", harmony("<root-step>A</root-step>", "<bass><bass-step>X</bass-step></bass>"), true,
         17, 0, 2, false},
        {"a degree keeps the kind",
         harmony("<root-step>C</root-step>", "<kind>dominant</kind><degree>"
                                             "<degree-value>9</degree-value><degree-alter>0</degree-alter>"
                                             "<degree-type>add</degree-type></degree>"),
         true, 2, ENUM_CHORD_FLAVOR_MAJ, 0, false},
        {"an unreadable root step", harmony("<root-step>Q</root-step>", "<kind>major</kind>"), true, 0,
         ENUM_CHORD_FLAVOR_MAJ, 0, false},
        {"no root step", harmony("<root-alter>1</root-alter>", "<kind>major</kind>"), false, 0, 0, 0, false},
        {"no root", "<harmony><kind>major</kind></harmony>", false, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const std::vector<Core_packet> found = chords(reader, row.harmony);
        if (!row.written) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const Core_packet& chord = found[0];
        EXPECT_EQ(enumCode(chord, PROP_CHORD_ROOT), row.root);
        EXPECT_EQ(enumCode(chord, PROP_CHORD_FLAVOR), row.flavor);
        EXPECT_EQ(enumCode(chord, PROP_CHORD_OVER), row.over);
        EXPECT_EQ(chord.hasProperty(PROP_CHORD_DISPLAY_OPTIONS), row.symbols);
        // None of the rows has a frame, and a diagram or a staff comes only with one.
        EXPECT_FALSE(chord.hasProperty(PROP_SHOW_DIAGRAM));
        EXPECT_FALSE(chord.hasProperty(PROP_STAFF));
    }
}

// Added and altered degrees with an extension code join the kind's
// extensions; kinds that flavor and extensions cannot spell get a label.
TEST(ConvMusicXmlHarmony, DegreesAddExtensionsAndOtherKindsALabel)
{
    // A degree is its number, its alteration in semitones and what to do with it. The type matters
    // as much as the number: 9 with 0 gives an extension when it is added and nothing when it is
    // altered.
    const auto degree = [](const char* value, const char* alter, const char* type) {
        return std::string("<degree><degree-value>") + value + "</degree-value><degree-alter>" + alter +
               "</degree-alter><degree-type>" + type + "</degree-type></degree>";
    };
    struct Row {
        const char* what;
        std::string rest;
        std::vector<std::uint8_t> extensions;
        const char* label;
    };
    // In these rows a flat degree is its number followed by 0 and a sharp one its number followed
    // by 1: 5 with -1 is 50, 11 with 1 is 111. The added natural ninth is 92. So major with 9,
    // sharp 9 and flat 13 gives 0, 92, 91, 130: the kind's own 0, then the degrees in file order.
    // The added fourth has no code and leaves no trace in the list or the label.
    const Row rows[] = {
        {"maj7 sharp 11", "<kind>major-seventh</kind>" + degree("11", "1", "add"), {71, 111}, ""},
        {"7 flat 5 by alteration", "<kind>dominant</kind>" + degree("5", "-1", "alter"), {7, 50}, ""},
        {"add9, sharp 9 and flat 13",
         "<kind>major</kind>" + degree("9", "0", "add") + degree("9", "1", "add") + degree("13", "-1", "add"),
         {0, 92, 91, 130},
         ""},
        {"a nine altered by nothing is no added nine", "<kind>dominant</kind>" + degree("9", "0", "alter"), {7}, ""},
        // No extension takes a degree away: the label shows it.
        {"a subtracted degree and one without a code",
         "<kind>major</kind>" + degree("5", "0", "subtract") + degree("4", "0", "add"),
         {0},
         "(no5)"},
        {"a repeated degree once",
         "<kind>major</kind>" + degree("11", "1", "add") + degree("11", "1", "add"),
         {0, 111},
         ""},
        {"major eleventh", "<kind>major-11th</kind>", {71, 11}, "maj11"},
        {"an exotic kind by its text", "<kind text=\"+6\">German</kind>", {}, "+6"},
        {"an exotic kind without text", "<kind>Italian</kind>", {}, "It"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const std::vector<Core_packet> found = chords(reader, harmony("<root-step>C</root-step>", row.rest));
        ASSERT_EQ(found.size(), 1u);
        std::vector<std::uint8_t> extensions;
        found[0].getUInt8Vector(PROP_CHORD_EXTENSIONS, extensions);
        EXPECT_EQ(extensions, row.extensions);
        // A label that is not set reads as empty, so the rows with an empty one demand that none
        // is given. The major eleventh has both its extensions and a label.
        ustring label;
        found[0].getString(PROP_CHORD_LABEL, label);
        EXPECT_EQ(toUtf8(label), row.label);
    }
}

// Chord symbols stand at the running position of voice 1.
TEST(ConvMusicXmlHarmony, ChordSymbolsStandAtTheRunningPosition)
{
    // Two divisions make a quarter, so the forward of 3 is three eighths long and puts the second
    // chord at 3/8: count 3, divis 8.
    Conv_musicxml_reader reader;
    EXPECT_TRUE(walkText(
        reader,
        partwise(scorePart("P1", "A"),
                 part("P1", {"<attributes><divisions>2</divisions></attributes>" + harmony("<root-step>C</root-step>") +
                             "<forward><duration>3</duration></forward>" + harmony("<root-step>F</root-step>")}))));
    const Conv_musicxml_measure& measure = reader.m_parts[u"P1"].m_measures.begin()->second;
    // Copied to be read by index; the slots come in key order, so index 1 is the later chord. The
    // size of two also shows that neither the attributes nor the forward made a slot.
    std::vector<std::pair<Conv_musicxml_slot_key, Core_packet>> slots(measure.m_slots.begin(), measure.m_slots.end());
    ASSERT_EQ(slots.size(), 2u);
    std::uint32_t count = 0;
    std::uint32_t divis = 0;
    slots[1].second.getUInt32(PROP_SPECIFIC_COUNT, count);
    slots[1].second.getUInt32(PROP_SPECIFIC_DIVIS, divis);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(divis, 8u);
    EXPECT_EQ(slots[1].first.m_voice, 1u);
    EXPECT_EQ(slots[1].first.m_pos.m_count, 3u);
    EXPECT_EQ(slots[1].first.m_pos.m_divis, 8u);
    EXPECT_EQ(slots[1].first.m_pos.m_marker, kConvInsideMarker);
}

// The lists need not be equally long: a frame-note without a fret adds to the strings only, while
// fingerings and pitches grow together. A fingering of -3 stands for a string without a usable
// finger.
struct Frame_row {
    const char* what;
    std::string frame_notes;
    std::vector<std::uint8_t> strings;
    std::vector<std::int8_t> fingerings;
    std::vector<ustring> pitches;
    std::size_t warnings;
};

// The pitches are those of a guitar in standard tuning, E2 A2 D3 G3 B3 E4 from string 6 to string
// 1, a semitone higher with each fret: string 6 at fret 3 is G2.
TEST(ConvMusicXmlHarmony, FramesGiveStringsFingeringsAndPitches)
{
    // In the first-fret row string 2 at fret 1 is C4 until the element is met; from then on fret 1
    // means fret 5, so the same string gives E4 and string 1 gives A4. Under the barre only string
    // 2 has no frame-note of its own, so it goes to the end of the lists and sounds a semitone
    // above B3, C4. The fret 2147483647 is the largest 32-bit int, to which nothing can be added
    // without overflow.
    const Frame_row rows[] = {
        {"no fingerings",
         "<frame-note><string>6</string><fret>3</fret></frame-note>"
         "<frame-note><string>5</string><fret>2</fret></frame-note>"
         "<frame-note><string>1</string><fret>0</fret></frame-note>",
         {6, 5, 1},
         {-3, -3, -3},
         {u"G2", u"B2", u"E4"},
         0},
        {"fingerings, one out of range",
         "<frame-note><string>4</string><fret>2</fret><fingering>3</fingering></frame-note>"
         "<frame-note><string>3</string><fret>2</fret><fingering>7</fingering></frame-note>",
         {4, 3},
         {3, -3},
         {u"E3", u"A3"},
         0},
        {"a fifth finger, which the diagram cannot show, is left out",
         "<frame-note><string>4</string><fret>2</fret><fingering>5</fingering></frame-note>"
         "<frame-note><string>3</string><fret>2</fret><fingering>4</fingering></frame-note>",
         {4, 3},
         {-3, 4},
         {u"E3", u"A3"},
         0},
        {"a first fret inside a frame-note counts from there on",
         "<frame-note><string>2</string><fret>1</fret></frame-note>"
         "<frame-note><string>2</string><fret>1</fret><first-fret>5</first-fret></frame-note>"
         "<frame-note><string>1</string><fret>1</fret></frame-note>",
         {2, 2, 1},
         {-3, -3, -3},
         {u"C4", u"E4", u"A4"},
         0},
        {"a frame-note without fret: its string only",
         "<frame-note><string>3</string></frame-note><frame-note><string>2</string><fret>0</fret></frame-note>",
         {3, 2},
         {-3},
         {u"B3"},
         0},
        {"strings and frets out of range are dropped with a warning",
         "<frame-note><string>7</string><fret>1</fret></frame-note>"
         "<frame-note><string>-1</string><fret>1</fret></frame-note>"
         "<frame-note><string>1</string><fret>2147483647</fret></frame-note>"
         "<frame-note><string>1</string><fret>-4</fret></frame-note>"
         "<frame-note><string>6</string><fret>5</fret></frame-note>",
         {6},
         {-3},
         {u"A2"},
         4},
        // F at the first fret: string 2 lies under the barre.
        {"strings under a barre sound at its fret",
         "<frame-note><string>6</string><fret>1</fret><fingering>1</fingering><barre type=\"start\"/></frame-note>"
         "<frame-note><string>5</string><fret>3</fret></frame-note>"
         "<frame-note><string>4</string><fret>3</fret></frame-note>"
         "<frame-note><string>3</string><fret>2</fret></frame-note>"
         "<frame-note><string>1</string><fret>1</fret><barre type=\"stop\"/></frame-note>",
         {6, 5, 4, 3, 1, 2},
         {1, -3, -3, -3, -3, -3},
         {u"F2", u"C3", u"F3", u"A3", u"F4", u"C4"},
         0},
        {"no frame-notes", "", {}, {}, {}, 0},
    };
    for (const Frame_row& row : rows) {
        SCOPED_TRACE(row.what);
        Conv_musicxml_reader reader;
        const std::vector<Core_packet> found =
            chords(reader, harmony("<root-step>C</root-step>", "<kind>major</kind><frame><frame-strings>6"
                                                               "</frame-strings><frame-frets>4</frame-frets>" +
                                                                   row.frame_notes + "</frame>"));
        ASSERT_EQ(found.size(), 1u);
        const Core_packet& chord = found[0];
        // Starts as false, so the property has to be there to pass. A frame without any
        // frame-notes still asks for a diagram.
        bool diagram = false;
        chord.getBool(PROP_SHOW_DIAGRAM, diagram);
        EXPECT_TRUE(diagram);
        std::vector<std::uint8_t> strings;
        std::vector<std::int8_t> fingerings;
        std::vector<std::uint16_t> codes;
        chord.getUInt8Vector(PROP_TAB_STRINGS, strings);
        chord.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings);
        chord.getUInt16Vector(PROP_PITCHES, codes);
        EXPECT_EQ(strings, row.strings);
        EXPECT_EQ(fingerings, row.fingerings);
        std::vector<ustring> pitches;
        for (std::uint16_t code : codes) {
            Score_pitch pitch;
            pitch.fromCode(code);
            pitches.push_back(pitch.toString());
        }
        EXPECT_EQ(pitches, row.pitches);
        EXPECT_EQ(chord.hasProperty(PROP_PITCHES), !row.pitches.empty());
        EXPECT_FALSE(chord.hasProperty(PROP_STAFF));  // the measure holds no notes
        // One line a dropped string or fret.
        reader.summarizeLosses();
        // Counts only lines that speak of dropping, because these frames are 4 frets tall and may
        // lose other things that are told in other words. The four bad values of one row are all
        // different, so each has a line of its own. The cast matches the signed type that count_if
        // returns.
        EXPECT_EQ(std::count_if(reader.warnings().begin(), reader.warnings().end(),
                                [](const ustring& line) { return line.find(u"dropped") != ustring::npos; }),
                  std::ptrdiff_t(row.warnings));
    }
}

// With notes in the measure, a chord with a frame stands on their staff.
TEST(ConvMusicXmlHarmony, FrameTakesTheStaffOfTheMeasuresLastNotes)
{
    // The second case is the fallback: notes that carry no staff count as staff 1, whereas a
    // measure without notes gives the chord no staff at all.
    for (const bool with_staff : {true, false}) {
        SCOPED_TRACE(with_staff ? "notes on staff 2" : "notes without a staff");
        Conv_musicxml_reader reader;
        Core_packet notes(PACKET_NOTES);
        if (with_staff)
            notes.setUInt8(PROP_STAFF, 2);
        // Put in before the walk and under the key of the measure it will read, so that the chord
        // finds notes there.
        reader.m_parts[u"P1"].m_measures[Conv_musicxml_measure_key{0, u"1"}].addAt(1, Score_pos(100, 0, 1), notes);
        const std::vector<Core_packet> found =
            chords(reader, harmony("<root-step>A</root-step>", "<frame><frame-note><string>5</string><fret>0</fret>"
                                                               "</frame-note></frame>") +
                               harmony("<root-step>E</root-step>"));
        ASSERT_EQ(found.size(), 2u);
        std::int32_t staff = 0;
        found[0].getInt(PROP_STAFF, staff);
        EXPECT_EQ(staff, with_staff ? 2 : 1);
        EXPECT_FALSE(found[1].hasProperty(PROP_STAFF));  // no frame, no staff
    }
}

// The pitches are spelled in the major key of the root.
TEST(ConvMusicXmlHarmony, FramePitchesAreSpelledInTheRootsKey)
{
    // String 5 is A2 and fret 1 raises it by a semitone. E flat major has a B flat, so the pitch
    // is written Bb2 and not as A sharp.
    Conv_musicxml_reader reader;
    const std::vector<Core_packet> found = chords(
        reader, harmony("<root-step>E</root-step><root-alter>-1</root-alter>",
                        "<kind>major</kind><frame><frame-note><string>5</string><fret>1</fret></frame-note></frame>"));
    ASSERT_EQ(found.size(), 1u);
    std::vector<std::uint16_t> codes;
    found[0].getUInt16Vector(PROP_PITCHES, codes);
    ASSERT_EQ(codes.size(), 1u);
    Score_pitch pitch;
    pitch.fromCode(codes[0]);
    EXPECT_EQ(pitch.toString(), u"Bb2");
}

}  // namespace
