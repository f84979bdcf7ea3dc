// The notes of the engraving gallery's "notes-" fixtures as the reader files
// them and the rhythm tables see them: written values and tuplet groups,
// ties, keys and clefs of single staves, wide keys, transpositions, rests
// and measure numbers. Each case names what the page must show.
#include "convert/conv_import.h"
#include "core/core_enum_codes.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "score/check/score_document_check.h"
#include "score/document/score_sys_staff.h"
#include "score/rhythm/score_rhythm_table.h"
#include "tests/tools/score_round_trip_compare.h"
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-dump/score_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kGalleryFolder = std::filesystem::path(SCRIVO_TOOLS_DATA_FOLDER) / "engraving";

struct Imported {
    Score_document document;
    std::vector<ustring> warnings;
};

void importGallery(const std::string& name, Imported& out)
{
    useToolDataFolder();
    Conv_import_result result;
    ASSERT_TRUE(convert(Temp_folder::widePath(kGalleryFolder / (name + ".musicxml")), out.document, result))
        << toUtf8(result.m_message);
    out.warnings = result.m_warnings;
    std::vector<ustring> messages;
    checkDocument(out.document, false, messages);
}

std::uint32_t markerOf(const Score_document& document, std::size_t measure)
{
    const std::vector<std::uint32_t> markers = round_trip::markers(document);
    return measure < markers.size() ? markers[measure] : 0;
}

Score_rhythm_table tableOf(Score_document& document, std::size_t part_index, std::uint8_t staff, std::size_t measure,
                           std::int32_t mode = ENUM_SCORE_TRANSPOSITION_TRANSPOSED)
{
    Score_part& part = document.partsVector().at(part_index);
    const std::uint32_t marker = markerOf(document, measure);
    Score_rhythm_table table;
    table.setStaff(part.staves().at(staff - 1u));
    table.build(part, 0, staff, marker, mode, true, false);
    table.resolveItems(part, staff, marker);
    table.computeAccidentals(part, staff, marker, mode);
    return table;
}

std::string fraction(std::uint32_t count, std::uint32_t divis)
{
    Score_dur value(count, divis);
    reduceDuration(value);
    return std::to_string(value.m_count) + "/" + std::to_string(value.m_divis);
}

// One line per item: the notated value, the tuplet state and ratio.
std::string tupletLines(const Score_rhythm_table& table)
{
    std::string out;
    for (const Score_rhythm_item& item : table.m_items)
        out += fraction(item.m_ndur_count, item.m_ndur_divis) + " t" + std::to_string(item.m_tuplet_state) + " " +
               std::to_string(item.m_tuplet_fits) + "\n";
    return out;
}

// The pitches as shown, with "!" after one that shows an accidental, one
// item of the staff (0: of every staff) a line.
std::string shownLines(const Score_rhythm_table& table, std::uint8_t staff = 0)
{
    std::string out;
    for (const Score_rhythm_item& item : table.m_items) {
        if (staff != 0 && item.m_staff != staff)
            continue;
        std::string line;
        for (const Score_rhythm_note& note : item.m_notes)
            line += (line.empty() ? "" : " ") + toUtf8(note.m_display_pitch.toString()) +
                    (note.m_show_accidental ? "!" : "");
        out += (item.m_rest ? std::string("rest") : line) + "\n";
    }
    return out;
}

TEST(EngravingNotes, ANoteTiedInFromAnotherSpellingShowsItsAccidental)
{
    // G#4 tied to Ab4, Ab4 tied over the barline to G#4: the tied-in notes
    // change their spelling, so each shows its accidental.
    Imported in;
    importGallery("ties-enharmonic", in);
    EXPECT_EQ(shownLines(tableOf(in.document, 0, 1, 0)), "G#4!\nAb4!\n");
    EXPECT_EQ(shownLines(tableOf(in.document, 0, 1, 1)), "G#4!\n");
}

TEST(EngravingNotes, TupletsShowTheFilesValuesInNumberedGroups)
{
    // Four quarters in the time of two and four eighths in the time of three
    // (time-modification only) show quarters and eighths under 4; dotted
    // quarters under 3; a triplet nested in a triplet shows eighths, and
    // 5:4 thirty-seconds inside an eighth triplet 32nds, in one group each
    // (numbered by its first item's ratio).
    Imported in;
    importGallery("notes-tuplets", in);
    const char* const expected[] = {
        "1/4 t2 4\n1/4 t3 4\n1/4 t3 4\n1/4 t4 4\n1/4 t1 0\n1/4 t1 0\n",
        "1/8 t2 4\n1/8 t3 4\n1/8 t3 4\n1/8 t4 4\n1/8 t1 0\n1/2 t1 0\n",
        "3/8 t2 3\n3/8 t3 3\n3/8 t4 3\n1/4 t1 0\n",
        "1/4 t2 3\n1/8 t3 9\n1/8 t3 9\n1/8 t3 9\n1/4 t4 3\n"
        "1/8 t2 3\n1/32 t3 15\n1/32 t3 15\n1/32 t3 15\n1/32 t3 15\n1/32 t3 15\n1/8 t4 3\n1/4 t1 0\n",
    };
    for (std::size_t m = 0; m < std::size(expected); ++m)
        EXPECT_EQ(tupletLines(tableOf(in.document, 0, 1, m)), expected[m]) << "measure " << m + 1;
}

TEST(EngravingNotes, TiesWrittenOnlyAsTiedNotationsAreKept)
{
    Imported in;
    importGallery("notes-ties", in);
    EXPECT_EQ(round_trip::notesSummary(in.document), "part 'Oboe'\n"
                                                     " 1 @0/1 grace 0 v1 s1 1/2 E5\n"
                                                     " 1 @1/2 grace 0 v1 s1 1/2 G4~\n"
                                                     " 2 @0/1 grace 0 v1 s1 1/4 G4\n"
                                                     " 2 @1/4 grace 0 v1 s1 1/4 A4~ C5~\n"
                                                     " 2 @1/2 grace 0 v1 s1 1/2 A4 C5\n"
                                                     " 3 @0/1 grace 0 v1 s1 1/4 F5~\n"
                                                     " 3 @1/4 grace 0 v1 s1 1/4 F5\n"
                                                     " 3 @1/2 grace 0 v1 s1 1/2 D5\n");
}

TEST(EngravingNotes, KeysAndClefsOfSingleStavesStayOnTheirStaves)
{
    Imported in;
    importGallery("notes-staff-attributes", in);
    Score_document& document = in.document;
    const Score_pos start(markerOf(document, 0), 0, 1, 0);

    // The grand staff: D major above, C major below, and no naturals there.
    Score_part& piano = document.partsVector().at(0);
    TKeysig_info upper, lower;
    ASSERT_TRUE(piano.maps().keysigMap(1).valueAt(start, upper));
    ASSERT_TRUE(piano.maps().keysigMap(2).valueAt(start, lower));
    EXPECT_EQ(upper.m_fifths, 2);
    EXPECT_EQ(lower.m_fifths, 0);
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 0), 1), "F#5\nC#5\nD5\nA4\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 2, 0), 2), "F3\nC3\nG3\nD3\n");

    // A C clef on the second line: middle C stands on that line.
    Score_part& voice = document.partsVector().at(1);
    TClef_info clef;
    ASSERT_TRUE(voice.maps().clefMap(1).valueAt(start, clef));
    EXPECT_EQ(clef.m_clef_type, ENUM_CLEF_TYPE_ALTO);
    EXPECT_EQ(clef.m_staff_pos, -2);
    const Score_rhythm_table voice_table = tableOf(document, 1, 1, 0);
    ASSERT_FALSE(voice_table.m_items.empty());
    EXPECT_EQ(voice_table.m_items.front().m_notes.at(0).m_staff_pos, -2);

    // One TAB clef in the guitar's second measure leaves it a notation staff.
    Score_part& guitar = document.partsVector().at(2);
    EXPECT_EQ(guitar.staffCount(), 1);
    ASSERT_EQ(guitar.staves().size(), 1u);
    EXPECT_NE(guitar.staves().front().m_staff_type, ENUM_STAFF_TYPE_TABLATURE);
    ASSERT_TRUE(guitar.maps().clefMap(1).valueAt(Score_pos(markerOf(document, 1), 0, 1, 0), clef));
    EXPECT_EQ(clef.m_clef_type, ENUM_CLEF_TYPE_TREBLE_8VB);
    EXPECT_EQ(in.warnings.size(), 1u);
}

TEST(EngravingNotes, AKeyNamingOneStaffAfterABackupStaysOnThatStaff)
{
    // The upper staff's C major comes first, the lower staff's two sharps
    // in an attributes element after the backup: the F4s above show no
    // sharp, the F#3 below shows none either.
    Imported in;
    importGallery("notes-key-after-backup", in);
    Score_document& document = in.document;
    Score_part& piano = document.partsVector().at(0);
    for (std::size_t m = 0; m < 2; ++m) {
        SCOPED_TRACE("measure " + std::to_string(m + 1));
        const Score_pos start(markerOf(document, m), 0, 1, 0);
        TKeysig_info upper, lower;
        ASSERT_TRUE(piano.maps().keysigMap(1).valueAt(start, upper));
        ASSERT_TRUE(piano.maps().keysigMap(2).valueAt(start, lower));
        EXPECT_EQ(upper.m_fifths, 0);
        EXPECT_EQ(lower.m_fifths, 2);
    }
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 0), 1), "F4\nG4\nA4\nC5\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 1), 1), "F4\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 2, 1), 2), "F#3\n");
}

TEST(EngravingNotes, KeysBeyondSevenFifthsKeepTheWrittenPitches)
{
    // Eight sharps read as A flat major, eight flats as E major, nine
    // sharps as E flat major; every note as written, shown as written.
    Imported in;
    importGallery("notes-wide-keys", in);
    Score_document& document = in.document;
    EXPECT_EQ(round_trip::notesSummary(document), "part 'Flute'\n"
                                                  " 1 @0/1 grace 0 v1 s1 1/4 C4\n"
                                                  " 1 @1/4 grace 0 v1 s1 1/4 D#4\n"
                                                  " 1 @1/2 grace 0 v1 s1 1/4 Fx4\n"
                                                  " 1 @3/4 grace 0 v1 s1 1/4 G#4\n"
                                                  " 2 @0/1 grace 0 v1 s1 1/4 C4\n"
                                                  " 2 @1/4 grace 0 v1 s1 1/4 Bbb3\n"
                                                  " 2 @1/2 grace 0 v1 s1 1/4 Eb4\n"
                                                  " 2 @3/4 grace 0 v1 s1 1/4 Fb4\n"
                                                  " 3 @0/1 grace 0 v1 s1 1/2 C4\n"
                                                  " 3 @1/2 grace 0 v1 s1 1/2 D4\n");
    const int fifths[] = {-4, 4, -3};
    for (std::size_t m = 0; m < std::size(fifths); ++m) {
        TKeysig_info key;
        ASSERT_TRUE(
            document.partsVector().at(0).maps().keysigMap(1).valueAt(Score_pos(markerOf(document, m), 0, 1, 0), key));
        EXPECT_EQ(key.m_fifths, fifths[m]) << "measure " << m + 1;
    }
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 0)), "C4!\nD#4!\nFx4!\nG#4!\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 2)), "C4!\nD4!\n");
}

TEST(EngravingNotes, TranspositionHoldsFromWhereTheFileGivesIt)
{
    // Stored pitches sound: C5 D5 E5 F5 in both halves of the clarinet;
    // written D major under B flat, E flat major under A; the trumpet in C
    // is written as it sounds.
    Imported in;
    importGallery("notes-transposition", in);
    Score_document& document = in.document;
    const std::string sounding = " @0/1 grace 0 v1 s1 1/4 C5\n";
    const std::string summary = round_trip::notesSummary(document);
    EXPECT_NE(summary.find(" 3" + sounding), std::string::npos) << summary;
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 0)), "D5\nE5\nF#5\nG5\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 1)), "D5\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 2)), "Eb5\nF5\nG5\nAb5\n");
    EXPECT_EQ(shownLines(tableOf(document, 0, 1, 3)), "Eb5\n");
    for (std::size_t m = 0; m < 4; m += 2)
        EXPECT_EQ(shownLines(tableOf(document, 1, 1, m)), "C5\nD5\nE5\nF5\n") << "measure " << m + 1;
}

TEST(EngravingNotes, ChoraleVoicesShowTheirNotesAsStored)
{
    // No part of the chorale gives a transposition: the bass (and every
    // other voice) shows what is stored, in transposed and concert views.
    Imported in;
    importGallery("chorale", in);
    Score_document& document = in.document;
    const std::size_t measures = round_trip::markers(document).size();
    for (std::size_t p = 0; p < document.partsVector().size(); ++p) {
        for (std::size_t m = 0; m < measures; ++m) {
            for (const std::int32_t mode :
                 {ENUM_SCORE_TRANSPOSITION_TRANSPOSED, ENUM_SCORE_TRANSPOSITION_CONCERT_TUNING}) {
                for (const Score_rhythm_item& item : tableOf(document, p, 1, m, mode).m_items)
                    for (const Score_rhythm_note& note : item.m_notes)
                        EXPECT_EQ(toUtf8(note.m_display_pitch.toString()), toUtf8(note.m_written_pitch.toString()))
                            << "part " << p + 1 << " measure " << m + 1 << " mode " << mode;
            }
        }
    }
}

// "Staff distance" of each rest of the part that has one, in order.
std::string restDistances(Score_part& part)
{
    std::string out;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
        float distance = 0;
        if (node->m_packet.type() == PACKET_REST && node->m_packet.hasProperty(PROP_STAFF_DISTANCE) &&
            node->m_packet.getFloat(PROP_STAFF_DISTANCE, distance) == kPacketOk)
            out += std::to_string(distance).substr(0, 4) + " ";
    }
    return out;
}

TEST(EngravingNotes, RestsStandWhereTheirDisplayPositionPutsThem)
{
    // D5 raises a whole rest one space, E5 a quarter rest one and a half;
    // G4 lowers one a space; B4 is the middle line; C4 in voice 2 three spaces.
    Imported in;
    importGallery("notes-rests", in);
    EXPECT_EQ(restDistances(in.document.partsVector().at(0)), "1.00 1.50 -1.0 -3.0 ");
}

TEST(EngravingNotes, AFileWithoutDivisionsKeepsItsWrittenValues)
{
    Imported in;
    importGallery("notes-no-divisions", in);
    EXPECT_EQ(round_trip::notesSummary(in.document), "part 'Cello'\n"
                                                     " 1 @0/1 grace 0 v1 s1 1/1 rest\n"
                                                     " 2 @0/1 grace 0 v1 s1 1/4 C3\n"
                                                     " 2 @1/4 grace 0 v1 s1 1/4 D3\n"
                                                     " 2 @1/2 grace 0 v1 s1 1/4 E3\n"
                                                     " 2 @3/4 grace 0 v1 s1 1/4 F3\n"
                                                     " 3 @0/1 grace 0 v1 s1 1/2 rest\n"
                                                     " 3 @1/2 grace 0 v1 s1 1/2 G3\n");
    EXPECT_EQ(in.warnings.size(), 1u);
}

// The "Measnum text" of every measure, each followed by a space.
std::string measureNumbers(const Score_document& document)
{
    std::string numbers;
    const Core_packet_list& meta = document.metapart().packetList();
    for (const Core_packet_node* node = meta.firstNode(); node != meta.endNode(); node = node->m_next) {
        ustring text;
        if (node->m_packet.type() == PACKET_MARKER_POINT &&
            node->m_packet.getString(PROP_MEASNUM_TEXT, text) == kPacketOk)
            numbers += toUtf8(text) + " ";
    }
    return numbers;
}

TEST(EngravingNotes, AShortMeasureInMidPieceKeepsItsNumber)
{
    Imported in;
    importGallery("notes-measure-numbers", in);
    EXPECT_EQ(measureNumbers(in.document), "1 2 3 4 5 6 7 8 9 10 ");
}

TEST(EngravingNotes, ABarTheFileSplitsCountsOnce)
{
    // Bars "4" and "4a" share number 4; bar "5" and every later bar keep the file's number.
    Imported in;
    importGallery("notes-split-bar", in);
    std::string expected = "1 2 3 4 4 ";
    for (int bar = 5; bar <= 40; ++bar)
        expected += std::to_string(bar) + " ";
    EXPECT_EQ(measureNumbers(in.document), expected);
    // The same where the file calls bar 4a implicit: it is still bar 4's
    // second half, not an uncounted bar after it.
    Imported implicit;
    importGallery("notes-split-bar-implicit", implicit);
    EXPECT_EQ(measureNumbers(implicit.document), "1 2 3 4 4 5 6 7 8 9 10 11 ");
}

TEST(EngravingNotes, ObjectsTheFileDoesNotPrintAreHidden)
{
    // The hidden rest of measure 2 and the two hidden time signatures.
    Imported in;
    importGallery("notes-hidden", in);
    std::string hidden;
    const auto collect = [&](const Core_packet_list& list) {
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            bool flag = false;
            if (packet.type() == PACKET_REST && packet.getBool(PROP_HIDDEN_REST, flag) == kPacketOk && flag)
                hidden += "rest ";
            if (packet.type() == PACKET_TIME_SIGNATURE && packet.getBool(PROP_HIDDEN, flag) == kPacketOk && flag)
                hidden += "time ";
        }
    };
    collect(in.document.metapart().packetList());
    collect(in.document.partsVector().at(0).packetList());
    EXPECT_EQ(hidden, "time time rest ");
}

TEST(EngravingNotes, ACapoSoundsInTheStoredPitchAndShowsFromTheCapo)
{
    // One rule through import, staff, tablature and playback: with a capo on
    // fret 2 the open low E string is stored and sounds F#2, stands as E2 on
    // the staff and as 0 in the tablature.
    Imported in;
    importGallery("notes-capo", in);
    Score_document& document = in.document;
    EXPECT_EQ(round_trip::notesSummary(document), "part 'Guitar'\n"
                                                  " 1 @0/1 grace 0 v1 s1 1/2 F#2\n"
                                                  " 1 @1/2 grace 0 v1 s1 1/2 B2\n"
                                                  " 2 @0/1 grace 0 v1 s1 1/1 G#3\n");
    std::string frets;
    for (std::size_t m = 0; m < 2; ++m) {
        const Score_rhythm_table table = tableOf(document, 0, 1, m);
        for (const Score_rhythm_item& item : table.m_items)
            for (const Score_rhythm_note& note : item.m_notes)
                frets += toUtf8(note.m_display_pitch.toString()) + " fret " + std::to_string(note.m_fret) + "\n";
    }
    EXPECT_EQ(frets, "E2 fret 0\nA2 fret 0\nF#3 fret 4\n");

    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions;
    std::vector<Score_pos> beats;
    compileDocument(compiler, document, {}, events, positions, beats);
    std::string sounding;
    for (const Ply_play_event& event : events)
        sounding += toUtf8(event.pitch.toString()) + " ";
    EXPECT_EQ(sounding, "F#2 B2 G#3 ");
}

TEST(EngravingNotes, PartsOfThreeAndFourStavesStayOneBracedPartEach)
{
    // The organ (manuals and pedal) and the horns (four staves) are one
    // part each, with the clefs, keys and meters of all their staves and
    // the horns' transposition; nothing is split, so nothing is reported.
    // Each part's staves share one brace of their own. Every note keeps its
    // staff, and the staves past the second have voices of their own.
    Imported in;
    importGallery("notes-many-staves", in);
    Score_document& document = in.document;
    EXPECT_EQ(round_trip::measureSummary(document), "measures 2\n"
                                                    "part 'Organ' staves 3\n"
                                                    " 1: time 4/4 key -1 mode 1 clef1 1 clef2 8 clef3 8\n"
                                                    " 2: time 3/4 key 0 mode 1 clef1 1 clef2 8 clef3 3\n"
                                                    "part 'Horn' staves 4\n"
                                                    " 1: time 4/4 key -1 mode 1 clef1 1 clef2 1 clef3 1 clef4 8\n"
                                                    " 2: time 3/4 key 0 mode 1 clef1 1 clef2 1 clef3 1 clef4 8\n");
    // Stored pitches sound: the horns' a fifth below what they show.
    EXPECT_EQ(round_trip::notesSummary(document), "part 'Organ'\n"
                                                  " 1 @0/1 grace 0 v1 s1 1/2 F5\n"
                                                  " 1 @1/2 grace 0 v1 s1 1/2 A5\n"
                                                  " 1 @0/1 grace 0 v2 s3 1/1 F2\n"
                                                  " 1 @0/1 grace 0 v5 s2 1/1 C4\n"
                                                  " 2 @0/1 grace 0 v1 s1 1/4 G5\n"
                                                  " 2 @1/4 grace 0 v1 s1 1/2 E5\n"
                                                  " 2 @0/1 grace 0 v2 s3 1/2 C3\n"
                                                  " 2 @1/2 grace 0 v2 s3 1/4 F3\n"
                                                  " 2 @0/1 grace 0 v5 s2 3/4 Bb3\n"
                                                  "part 'Horn'\n"
                                                  " 1 @0/1 grace 0 v1 s1 1/1 F4\n"
                                                  " 1 @0/1 grace 0 v2 s3 1/1 A3\n"
                                                  " 1 @0/1 grace 0 v5 s2 1/1 C4\n"
                                                  " 1 @0/1 grace 0 v6 s4 1/1 F2\n"
                                                  " 2 @0/1 grace 0 v1 s1 3/4 G4\n"
                                                  " 2 @0/1 grace 0 v2 s3 3/4 B3\n"
                                                  " 2 @0/1 grace 0 v5 s2 3/4 B3\n"
                                                  " 2 @0/1 grace 0 v6 s4 3/4 G2\n");
    std::vector<std::int32_t> braces;
    for (Score_part& part : document.partsVector())
        for (const Score_sys_staff& staff : part.staves())
            braces.push_back(staff.m_brace_group);
    ASSERT_EQ(braces.size(), 7u);
    EXPECT_NE(braces[0], 0);
    EXPECT_EQ(std::count(braces.begin(), braces.begin() + 3, braces[0]), 3) << braces[0];
    EXPECT_EQ(std::count(braces.begin() + 3, braces.end(), braces[3]), 4) << braces[3];
    EXPECT_NE(braces[0], braces[3]);
    // The pedal's dynamic and the third horn's stay on their staves.
    std::string dynamics;
    for (std::size_t p = 0; p < document.partsVector().size(); ++p) {
        const Core_packet_list& list = document.partsVector()[p].packetList();
        for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next) {
            std::int32_t staff = 1;
            if (node->m_packet.type() == PACKET_DYNAMIC) {
                node->m_packet.getInt(PROP_STAFF, staff);
                dynamics += "part " + std::to_string(p + 1) + " staff " + std::to_string(staff) + " ";
            }
        }
    }
    EXPECT_EQ(dynamics, "part 1 staff 3 part 2 staff 3 ");
    // The lower horns show their written notes, in their written keys.
    for (std::size_t m = 0; m < 2; ++m)
        EXPECT_EQ(shownLines(tableOf(document, 1, 3, m), 3) + shownLines(tableOf(document, 1, 4, m), 4),
                  m == 0 ? "E4\nC3\n" : "F#4\nD3\n")
            << "measure " << m + 1;
    EXPECT_TRUE(in.warnings.empty());
}

}  // namespace
