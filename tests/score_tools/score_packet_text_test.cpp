/*
 * Pins the one-line texts that describePacket gives for a score packet and the words that
 * describePlaybackChange gives for pitch, volume and tempo adjustments. Tables drive both: a row
 * builds a packet from a type and a few properties, and a loop compares the returned text with the
 * expected one. Properties left out matter as much as those set, since many rows fix what is said
 * when something is absent. Further tests cover unknown types, a stored enum code without a table
 * entry, and a word translated through a catalog in a temporary folder. That last test changes
 * shared localization settings, so its steps must keep their order.
 */
#include "score_tools/score_packet_text.h"

#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "score/values/pitch_list.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Converting to UTF-8 lets the tables hold plain string literals and makes a failed comparison
// print readable text.
std::string text(const ustring& wide)
{
    return toUtf8(wide);
}

// Parses the names and stores them in the encoded form that a packet carries. The ASSERT macros
// need a function returning void, and on failure they leave just this helper: the test is marked
// as failed, but the calling lambda and the loop over the rows go on.
void setPitches(Core_packet& packet, const char* names)
{
    std::vector<Score_pitch> pitches;
    ASSERT_TRUE(parsePitchList(pitches, utf8StringToWide(names)));
    ASSERT_EQ(packet.setUInt16Vector(PROP_PITCHES, encodePitchList(pitches)), kPacketOk);
}

// One row of the table: fill receives an empty packet of the given type, and line is the whole
// expected text, so a stray space or an extra part fails the row too.
struct DescribeCase {
    const char* what;
    std::int32_t type;
    std::function<void(Core_packet&)> fill;
    const char* line;
};

TEST(DescribePacket, SummariesByPacketType)
{
    // Absent properties come out in two ways. Some types fall back to their bare name, as in
    // "Glyph define" or "Controller action"; others print a zero or an empty part, as in "Inst 0
    // ()" or "Slur 0 end". Both ways are fixed here, type by type.
    const DescribeCase cases[] = {
        {"marker with section", PACKET_MARKER_POINT,
         [](Core_packet& p) {
             p.setUInt32(PROP_MARKER, 12);
             p.setUInt32(PROP_NUMBERING_SECTION, 2);
         },
         "Marker 12(2)"},
        {"marker 0 keeps the name", PACKET_MARKER_POINT,
         [](Core_packet& p) {
             // Marker number 0 counts as no number, so the type name stays in front. The measure
             // text then follows with an "m" before it and the section in parentheses: "Marker
             // point", " m12a", "(3)".
             p.setUInt32(PROP_MARKER, 0);
             p.setString(PROP_MEASNUM_TEXT, u"12a");
             p.setUInt32(PROP_NUMBERING_SECTION, 3);
         },
         "Marker point m12a(3)"},
        {"marker with an empty measure text", PACKET_MARKER_POINT,
         [](Core_packet& p) {
             p.setUInt32(PROP_MARKER, 5);
             // A measure text that is present but empty must read like an absent one, without a
             // lone "m" after the number.
             p.setString(PROP_MEASNUM_TEXT, u"");
         },
         "Marker 5"},
        {"empty marker", PACKET_MARKER_POINT, [](Core_packet&) {}, "Marker point"},
        {"list instrument", PACKET_LIST_INSTRUMENT,
         [](Core_packet& p) {
             // The abbreviation decides the form. With it, the id is printed even when absent (as
             // 0); without it, the id is dropped and the type name is used.
             p.setUInt32(PROP_INSTRUMENT_ID, 2400);
             p.setString(PROP_TRACK_ABBR, u"Vln.");
         },
         "2400 Vln."},
        {"list instrument without id", PACKET_LIST_INSTRUMENT,
         [](Core_packet& p) { p.setString(PROP_TRACK_ABBR, u"Vla."); }, "0 Vla."},
        {"list instrument without abbreviation", PACKET_LIST_INSTRUMENT,
         [](Core_packet& p) { p.setUInt32(PROP_INSTRUMENT_ID, 2400); }, "List instrument"},
        {"glyph", PACKET_GLYPH_DEFINE, [](Core_packet& p) { p.setEnumCode(PROP_GLYPH_ID, 48); }, "Glyph natl"},
        {"small glyph", PACKET_GLYPH_DEFINE,
         [](Core_packet& p) {
             p.setEnumCode(PROP_GLYPH_ID, 50);
             // The small set adds " (s)" to a glyph that is named. Without a glyph id the flag
             // alone changes nothing, as the next row shows.
             p.setBool(PROP_SMALL_GLYPHSET, true);
         },
         "Glyph shrp (s)"},
        {"small without a glyph", PACKET_GLYPH_DEFINE, [](Core_packet& p) { p.setBool(PROP_SMALL_GLYPHSET, true); },
         "Glyph define"},
        {"theme color", PACKET_THEME_COLOR, [](Core_packet& p) { p.setEnumCode(PROP_OUTPUT_ELEMENT, 2); },
         "OE: Barline"},
        {"text style", PACKET_TEXT_STYLE, [](Core_packet& p) { p.setEnumCode(PROP_STYLE_ID, 2); }, "Text style titl"},
        {"text style without id", PACKET_TEXT_STYLE, [](Core_packet&) {}, "Text style"},
        {"expression", PACKET_EXPRESSION_DEFINE, [](Core_packet& p) { p.setString(PROP_EXPRESSION_IDENT, u"tonr"); },
         "Expr tonr"},
        {"key sequence, shift, up", PACKET_KEYBOARD_MAPPING,
         [](Core_packet& p) {
             p.setString(PROP_KEYBOARD_SEQUENCE, u"ab");
             // Shift is shown through the case of the direction: "up" and "dn" become "UP" and
             // "DN". Direction code 2 is up, and a packet without a direction reads as down.
             p.setBool(PROP_KEYBOARD_SHIFT, true);
             p.setEnumCode(PROP_KEYBOARD_DIR, 2);
         },
         "Keymap 'ab' UP"},
        {"key sequence, shift, down", PACKET_KEYBOARD_MAPPING,
         [](Core_packet& p) {
             p.setString(PROP_KEYBOARD_SEQUENCE, u"q");
             p.setBool(PROP_KEYBOARD_SHIFT, true);
         },
         "Keymap 'q' DN"},
        {"key sequence, no shift", PACKET_KEYBOARD_MAPPING,
         [](Core_packet& p) {
             p.setString(PROP_KEYBOARD_SEQUENCE, u"q");
             p.setEnumCode(PROP_KEYBOARD_DIR, 2);
         },
         "Keymap 'q' up"},
        {"sequence and symbol show the symbol", PACKET_KEYBOARD_MAPPING,
         [](Core_packet& p) {
             p.setString(PROP_KEYBOARD_SEQUENCE, u"q");
             // A symbol outranks a sequence when both are set. Code 1 is the nil symbol and counts
             // as none, so the row that has just that code falls back to the type name.
             p.setEnumCode(PROP_KEYBOARD_SYMBOL, 2);
         },
         "Keymap 'Spacebar' dn"},
        {"symbol alone", PACKET_KEYBOARD_MAPPING, [](Core_packet& p) { p.setEnumCode(PROP_KEYBOARD_SYMBOL, 7); },
         "Keymap 'Up arrow' dn"},
        {"nil symbol", PACKET_KEYBOARD_MAPPING, [](Core_packet& p) { p.setEnumCode(PROP_KEYBOARD_SYMBOL, 1); },
         "Keyboard mapping"},
        {"controller note", PACKET_CONTROLLER_ACTION, [](Core_packet& p) { p.setUInt8(PROP_CONTROLLER_NOTE, 60); },
         "Controller C4"},
        {"controller black key", PACKET_CONTROLLER_ACTION, [](Core_packet& p) { p.setUInt8(PROP_CONTROLLER_NOTE, 70); },
         "Controller Bb4"},
        {"controller without note", PACKET_CONTROLLER_ACTION, [](Core_packet&) {}, "Controller action"},
        {"notes", PACKET_NOTES,
         [](Core_packet& p) {
             p.setUInt8(PROP_VOICE, 2);
             p.setUInt32(PROP_DURATION_COUNT, 6);
             // The duration is reduced before printing: 6/16 becomes 3/8.
             p.setUInt32(PROP_DURATION_DIVIS, 16);
             // A line lists at most four pitches. These three are shown whole, as is the chord of
             // four further down, while the chord of six stops after F4 and ends in "...".
             setPitches(p, "C4 E4 G4");
         },
         "Notes v2 3/8 C4 E4 G4"},
        {"grace notes", PACKET_NOTES,
         [](Core_packet& p) {
             // The "-g" depends on the value of the flag and not on its presence: a later row
             // stores false and gets plain "Notes".
             p.setBool(PROP_IS_GRACE_NOTE, true);
             p.setUInt8(PROP_VOICE, 1);
             p.setUInt32(PROP_DURATION_COUNT, 1);
             p.setUInt32(PROP_DURATION_DIVIS, 8);
             setPitches(p, "D5");
         },
         "Notes-g v1 1/8 D5"},
        {"six pitches show four", PACKET_NOTES, [](Core_packet& p) { setPitches(p, "C4 D4 E4 F4 G4 A4"); },
         "Notes C4 D4 E4 F4 ..."},
        {"four pitches show all", PACKET_NOTES, [](Core_packet& p) { setPitches(p, "C4 D#4 Eb4 F4"); },
         "Notes C4 D#4 Eb4 F4"},
        {"count without divisor", PACKET_NOTES,
         [](Core_packet& p) {
             // A count without a divisor makes no fraction, so the whole duration is left out and
             // the pitches follow the name directly.
             p.setUInt32(PROP_DURATION_COUNT, 1);
             setPitches(p, "C4");
         },
         "Notes C4"},
        {"not a grace note", PACKET_NOTES, [](Core_packet& p) { p.setBool(PROP_IS_GRACE_NOTE, false); }, "Notes"},
        {"rest", PACKET_REST,
         [](Core_packet& p) {
             p.setUInt8(PROP_VOICE, 3);
             p.setUInt32(PROP_DURATION_COUNT, 2);
             p.setUInt32(PROP_DURATION_DIVIS, 8);
         },
         "Rest v3 1/4"},
        {"empty rest", PACKET_REST, [](Core_packet&) {}, "Rest"},
        {"instrument", PACKET_INSTRUMENT,
         [](Core_packet& p) {
             // Unlike the list instrument above, this form is fixed: "Inst", the id, and the
             // abbreviation in parentheses, even when both are absent.
             p.setUInt32(PROP_INSTRUMENT_ID, 2400);
             p.setString(PROP_TRACK_ABBR, u"Vln.");
         },
         "Inst 2400 (Vln.)"},
        {"empty instrument", PACKET_INSTRUMENT, [](Core_packet&) {}, "Inst 0 ()"},
        {"slur start", PACKET_SLUR,
         [](Core_packet& p) {
             // Code 1 gives "start". Code 2 and an absent code both give "end", and an absent
             // region id prints as 0. Trills and hairpins follow the same pattern with their own
             // names.
             p.setEnumCode(PROP_START_OR_END, 1);
             p.setInt(PROP_REGION_ID, 3);
         },
         "Slur 3 start"},
        {"slur end", PACKET_SLUR,
         [](Core_packet& p) {
             p.setEnumCode(PROP_START_OR_END, 2);
             p.setInt(PROP_REGION_ID, 3);
         },
         "Slur 3 end"},
        {"slur without start or end", PACKET_SLUR, [](Core_packet&) {}, "Slur 0 end"},
        {"trill", PACKET_TRILL, [](Core_packet& p) { p.setEnumCode(PROP_START_OR_END, 1); }, "Trill 0 start"},
        {"hairpin", PACKET_HAIRPIN,
         [](Core_packet& p) {
             p.setEnumCode(PROP_START_OR_END, 2);
             p.setInt(PROP_REGION_ID, 7);
         },
         "Hairpin 7 end"},
        {"other types", PACKET_TEXT, [](Core_packet&) {}, "Text"},
    };
    for (const DescribeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh packet for each row keeps properties of one case from leaking into the next. The
        // trace above names the failing row, and EXPECT lets the remaining rows run.
        Core_packet packet(c.type);
        c.fill(packet);
        EXPECT_EQ(text(describePacket(packet)), c.line);
    }
}

TEST(DescribePacket, UnknownTypeIsEmpty)
{
    // A type number without a description gives an empty text and no exception, so a caller can
    // test the result for emptiness.
    EXPECT_EQ(describePacket(Core_packet(0)), u"");
    EXPECT_EQ(describePacket(Core_packet(3)), u"");
    EXPECT_EQ(describePacket(Core_packet(200)), u"");
}

TEST(DescribePacket, LeavesThePacketAlone)
{
    Core_packet packet(PACKET_NOTES);
    packet.setUInt32(PROP_DURATION_COUNT, 6);
    packet.setUInt32(PROP_DURATION_DIVIS, 16);
    // The copy is taken after filling and before the call. The duration is chosen to need
    // reducing, so writing 3/8 back in place of 6/16 would make the two packets differ.
    const Core_packet before = packet;
    describePacket(packet);
    EXPECT_EQ(packet, before);
}

TEST(DescribePacket, EnumCodeOutsideItsTableIsAPacketError)
{
    Core_packet packet(PACKET_THEME_COLOR);
    const std::uint16_t code = 9999;
    // setRaw stores the bare 16-bit code. The store has to succeed, or the throw expected below
    // would not be about the code. The error then comes from describing the packet and not from
    // filling it, so callers of describePacket must be ready for Core_packet_error.
    ASSERT_EQ(packet.setRaw(PROP_OUTPUT_ELEMENT, &code, 1), kPacketOk);
    EXPECT_THROW(describePacket(packet), Core_packet_error);
}

// Builds and fills a packet within one expression, so that a table row can hold the finished
// packet by value.
Core_packet adjust(std::int32_t type, const std::function<void(Core_packet&)>& fill)
{
    Core_packet packet(type);
    fill(packet);
    return packet;
}

TEST(DescribePlaybackChange, PitchVolumeAndTempo)
{
    // The row owns its packet, which keeps the pointer passed to describePlaybackChange valid for
    // the whole loop.
    struct Case {
        const char* what;
        Core_packet packet;
        const char* words;
    };
    const Case cases[] = {
        {"pitch reset",
         adjust(PACKET_ADJUST_PITCH,
                [](Core_packet& p) {
                    // Reset wins over the 3 half steps stored with it. In the rows below the sign
                    // picks "up" or "down", a negative count keeps its minus sign, and the
                    // singular "half step" is used for both 1 and -1.
                    p.setBool(PROP_ADJUST_RESET, true);
                    p.setInt8(PROP_ADJUST_HALF_STEPS, 3);
                }),
         "end transpose"},
        {"up 12", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, 12); }),
         "transpose up (12 half steps)"},
        {"up 2", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, 2); }),
         "transpose up (2 half steps)"},
        {"up 1", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, 1); }),
         "transpose up (1 half step)"},
        {"zero", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, 0); }),
         "transpose 0 half steps"},
        {"absent steps", adjust(PACKET_ADJUST_PITCH, [](Core_packet&) {}), "transpose 0 half steps"},
        {"down 1", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, -1); }),
         "transpose down (-1 half step)"},
        {"down 3", adjust(PACKET_ADJUST_PITCH, [](Core_packet& p) { p.setInt8(PROP_ADJUST_HALF_STEPS, -3); }),
         "transpose down (-3 half steps)"},
        {"volume reset",
         adjust(PACKET_ADJUST_VOLUME,
                [](Core_packet& p) {
                    // Reset also hides the -6 dB. Otherwise zero and above read "louder" with a
                    // plus sign and values below zero "softer". Negative zero, made with copysign,
                    // must come out as "+0" and not as "-0".
                    p.setBool(PROP_ADJUST_RESET, true);
                    p.setFloat(PROP_ADJUST_DECIBELS, -6);
                }),
         "default vol."},
        {"+0 dB", adjust(PACKET_ADJUST_VOLUME, [](Core_packet& p) { p.setFloat(PROP_ADJUST_DECIBELS, 0); }),
         "louder (+0 dB)"},
        {"-0 dB reads as +0",
         adjust(PACKET_ADJUST_VOLUME,
                [](Core_packet& p) { p.setFloat(PROP_ADJUST_DECIBELS, std::copysign(0.0f, -1.0f)); }),
         "louder (+0 dB)"},
        {"absent dB", adjust(PACKET_ADJUST_VOLUME, [](Core_packet&) {}), "louder (+0 dB)"},
        {"+3.5 dB", adjust(PACKET_ADJUST_VOLUME, [](Core_packet& p) { p.setFloat(PROP_ADJUST_DECIBELS, 3.5f); }),
         "louder (+3.5 dB)"},
        {"-0.5 dB", adjust(PACKET_ADJUST_VOLUME, [](Core_packet& p) { p.setFloat(PROP_ADJUST_DECIBELS, -0.5f); }),
         "softer (-0.5 dB)"},
        {"-6 dB", adjust(PACKET_ADJUST_VOLUME, [](Core_packet& p) { p.setFloat(PROP_ADJUST_DECIBELS, -6); }),
         "softer (-6 dB)"},
        {"tempo reset",
         adjust(PACKET_ADJUST_TEMPO,
                [](Core_packet& p) {
                    // Without a reset the text is the ratio's distance from 1 in percent: 1.25
                    // gives 25% faster, 0.9 gives 10% slower. An absent ratio reads as 0, hence
                    // 100% slower, and a negative one is held at that same limit. Four significant
                    // digits are kept, so 12.3456 prints as 12.35 while 0.001 survives.
                    p.setBool(PROP_ADJUST_RESET, true);
                    p.setDouble(PROP_ADJUST_TEMPO, 2.0);
                }),
         "[notated tempo]"},
        {"ratio 1", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 1.0); }),
         "[notated tempo]"},
        {"absent ratio", adjust(PACKET_ADJUST_TEMPO, [](Core_packet&) {}), "[100% slower]"},
        {"1.25", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 1.25); }),
         "[25% faster]"},
        {"0.9", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 0.9); }),
         "[10% slower]"},
        {"2.5", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 2.5); }),
         "[150% faster]"},
        {"1.00001", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 1.00001); }),
         "[0.001% faster]"},
        {"1.123456", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, 1.123456); }),
         "[12.35% faster]"},
        {"negative ratio", adjust(PACKET_ADJUST_TEMPO, [](Core_packet& p) { p.setDouble(PROP_ADJUST_TEMPO, -3); }),
         "[100% slower]"},
        {"text packet", Core_packet(PACKET_TEXT), "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(describePlaybackChange(&c.packet)), c.words);
    }
    // A null pointer is accepted and gives the same "?" as a packet type that is no playback
    // adjustment.
    EXPECT_EQ(describePlaybackChange(nullptr), u"?");
}

TEST(DescribePlaybackChange, VolumeResetIsTranslated)
{
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id keeps test programs that run at the same time from writing into, or deleting,
    // each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("scrivo-change-" + std::to_string(getpid()));
    const std::string code = "t-change-" + test;
    std::filesystem::create_directories(folder / code);
    // The stream is a temporary, destroyed at the end of this statement, so the catalog is flushed
    // and closed before it is loaded.
    std::ofstream(folder / code / "score_tables.po", std::ios::binary) << "msgid \"default vol.\"\n"
                                                                          "msgstr \"Normal\"\n";
    // The folder has to be set first, because loadLanguageCatalog is given just the language code.
    setLocalizationFolder(utf8StringToWide(folder.string()));
    loadLanguageCatalog(utf8StringToWide(code));
    Core_packet packet(PACKET_ADJUST_VOLUME);
    packet.setBool(PROP_ADJUST_RESET, true);
    const ustring words = describePlaybackChange(&packet);
    // Clearing the flag on the same packet brings the decibel text back. The catalog has no entry
    // for it, so it stays in English while that catalog is loaded.
    packet.setBool(PROP_ADJUST_RESET, false);
    packet.setFloat(PROP_ADJUST_DECIBELS, -6);
    const ustring softer = describePlaybackChange(&packet);
    // The setting outlives this test, so it is replaced before the directory is deleted. Both
    // texts were fetched earlier, while the catalog was in place.
    setLocalizationFolder(u"");
    std::error_code ec;
    // The overload with an error code reports a failed removal without throwing, so leftovers on
    // disk do not fail the test.
    std::filesystem::remove_all(folder, ec);
    EXPECT_EQ(words, u"Normal");
    EXPECT_EQ(softer, u"softer (-6 dB)");
}

}  // namespace
