// The text form: valueToText, setFromText, describe and trimWhitespace.
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "text/format.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Returns the text, or the status in angle brackets, so that one string comparison covers both
// outcomes. The status is written as a single character and reads as a digit only from 0 to 9.
// "<unset>" shows up if the call reports success without writing any text.
ustring textOf(const Core_packet& packet, std::int32_t property, std::uint32_t flags = 0)
{
    ustring text = u"<unset>";
    const std::int32_t status = packet.valueToText(property, text, flags);
    return status == kPacketOk ? text : u"<status " + ustring(1, static_cast<char16_t>(u'0' + status)) + u">";
}

TEST(CorePacketText, ValuesAsText)
{
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setBool(PROP_HIDDEN, false), kPacketOk);
    ASSERT_EQ(test.setInt32(PROP_AMOUNT, -42), kPacketOk);
    ASSERT_EQ(test.setFloat(PROP_X_OFFSET, 0.1f), kPacketOk);
    ASSERT_EQ(test.setDouble(PROP_BEATS_PER_MIN, 1234.5678), kPacketOk);
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 2), kPacketOk);
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u" two  words "), kPacketOk);
    ASSERT_EQ(test.setDoubleVector(PROP_TEST_DOUBLES, {1e20, -0.125}), kPacketOk);
    const std::uint8_t atd[] = {1, 2, 3};
    ASSERT_EQ(test.setRaw(PROP_STATUS, atd, 3), kPacketOk);
    ASSERT_EQ(test.setRaw(PROP_CACHE_ITEMS, atd, 2), kPacketOk);
    EXPECT_EQ(textOf(test, PROP_HIDDEN), u"False");
    EXPECT_EQ(textOf(test, PROP_AMOUNT), u"-42");
    // The float nearest to 0.1 is slightly larger, yet it prints as 0.1 because the text is
    // limited in digits. The double below keeps all of its own.
    EXPECT_EQ(textOf(test, PROP_X_OFFSET), u"0.1");
    EXPECT_EQ(textOf(test, PROP_BEATS_PER_MIN), u"1234.5678");
    EXPECT_EQ(textOf(test, PROP_CLEF_TYPE), u"tr+8");
    EXPECT_EQ(textOf(test, PROP_SCORE_TEXT), u" two  words ");
    EXPECT_EQ(textOf(test, PROP_TEST_DOUBLES), u"1e+20 -0.125");
    // Without the describe flag this data still reports success but gives an empty text; with the
    // flag only its size is written, never its bytes.
    EXPECT_EQ(textOf(test, PROP_STATUS), u"");
    EXPECT_EQ(textOf(test, PROP_STATUS, kTextDescribeAtd), u"ATD, 3 bytes");
    EXPECT_EQ(textOf(test, PROP_CACHE_ITEMS, kTextDescribeAtd), u"ATD list, 2 bytes");
    EXPECT_EQ(textOf(test, PROP_INDEX), u"<status 1>");  // absent
    // An absent value, an unknown ID and a property that is not carried all give status 1 here.
    // setFromText does tell the last two apart, with 4 and 5.
    EXPECT_EQ(textOf(test, 9999), u"<status 1>");  // no row
    EXPECT_EQ(textOf(test, PROP_TEMPO_CHANGE), u"<status 1>");  // not carried

    Core_packet meter(PACKET_TIME_SIGNATURE);
    ASSERT_EQ(meter.setUInt32Vector(PROP_METER_COUNTS, {1234567, 5}), kPacketOk);
    ASSERT_EQ(meter.setUInt32(PROP_SCORE_OBJNUM, 4294967295u), kPacketOk);
    EXPECT_EQ(textOf(meter, PROP_METER_COUNTS), u"1234567 5");
    // The number of elements, in place of the elements themselves.
    EXPECT_EQ(textOf(meter, PROP_METER_COUNTS, kTextListCountOnly), u"2");
    EXPECT_EQ(textOf(meter, PROP_SCORE_OBJNUM), u"4294967295");
    const std::uint32_t none = 0;
    ASSERT_EQ(meter.setRaw(PROP_METER_DIVISORS, &none, 0), kPacketOk);
    // A list of no elements counts as present for hasProperty, but as text it is reported like an
    // absent value.
    EXPECT_EQ(textOf(meter, PROP_METER_DIVISORS), u"<status 1>");  // an empty numeric list

    Core_packet notes(PACKET_NOTES);
    ASSERT_EQ(notes.setFloatVector(PROP_INTENSITIES, {0.5f, 2.0f}), kPacketOk);
    EXPECT_EQ(textOf(notes, PROP_INTENSITIES), u"0.5 2");
}

// The limit is 100 elements: 101 are replaced by a count, while 100 are written out in full.
TEST(CorePacketText, LongListsAreCountedWithFlagTwo)
{
    Core_packet notes(PACKET_NOTES);
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, std::vector<std::uint16_t>(101, 7)), kPacketOk);
    EXPECT_EQ(textOf(notes, PROP_PITCHES, kTextCountLongLists), u"[101 items]");
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, std::vector<std::uint16_t>(100, 7)), kPacketOk);
    const ustring all = textOf(notes, PROP_PITCHES, kTextCountLongLists);
    // 100 digits and the 99 blanks between them.
    EXPECT_EQ(all.size(), 199u);
    EXPECT_EQ(all.substr(0, 4), u"7 7 ");
}

TEST(CorePacketText, SetFromTextParsesEachDataType)
{
    struct Case {
        std::int32_t m_type;
        std::int32_t m_property;
        const char16_t* m_text;
        // In the table 0 means stored, 4 an unknown property, 5 one the type does not carry, 7 a
        // value out of limits, 12 text that does not parse and 14 an enum text without a match.
        std::int32_t m_status;
        const char16_t* m_stored;  // as valueToText then gives it; null: not stored
    };
    // Blanks around numbers, booleans and enum names are dropped, but string values keep theirs.
    // Enums accept the short form or the full name: "Long fall" is stored as "Fall", which is a
    // different value from "fall". One bad list element rejects the whole list, and "1.9 -1.5" is
    // cut toward zero to 1 and -1. 0.99 is accepted although its float prints as 0.99000001. Text
    // for the Status property is accepted with status 0, yet nothing is stored.
    const Case cases[] = {
        {PACKET_TEST, PROP_HIDDEN, u" YES ", 0, u"True"},
        {PACKET_TEST, PROP_HIDDEN, u"-1", 0, u"True"},
        {PACKET_TEST, PROP_HIDDEN, u"F", 0, u"False"},
        {PACKET_TEST, PROP_HIDDEN, u"2", 12, nullptr},
        {PACKET_TEST, PROP_HIDDEN, u"  ", 12, nullptr},
        {PACKET_TEST, PROP_BEATS_PER_MIN, u"1234.5678", 0, u"1234.5678"},
        {PACKET_TEST, PROP_BEATS_PER_MIN, u"2000.5", 7, nullptr},
        {PACKET_TEST, PROP_BEATS_PER_MIN, u"fast", 12, nullptr},
        {PACKET_TEST, PROP_INDEX, u" 12 ", 0, u"12"},
        {PACKET_TEST, PROP_INDEX, u"300", 7, nullptr},
        {PACKET_TEST, PROP_INDEX, u"", 12, nullptr},
        {PACKET_TEST, PROP_AMOUNT, u"-2147483648", 0, u"-2147483648"},
        {PACKET_TEST, PROP_AMOUNT, u"2147483648", 7, nullptr},
        {PACKET_CLEF, PROP_SCORE_OBJNUM, u"4294967295", 0, u"4294967295"},
        {PACKET_CLEF, PROP_SCORE_OBJNUM, u"-1", 7, nullptr},
        {PACKET_CLEF, PROP_CLEF_TYPE, u"tr+8", 0, u"tr+8"},
        {PACKET_CLEF, PROP_CLEF_TYPE, u" Treble 8va ", 0, u"tr+8"},
        {PACKET_CLEF, PROP_CLEF_TYPE, u"treble", 14, nullptr},
        {PACKET_JAZZ_BEND, PROP_JAZZ_BEND_TYPE, u"Fall", 0, u"Fall"},
        {PACKET_JAZZ_BEND, PROP_JAZZ_BEND_TYPE, u"fall", 0, u"fall"},
        {PACKET_JAZZ_BEND, PROP_JAZZ_BEND_TYPE, u"Long fall", 0, u"Fall"},
        {PACKET_GLYPH_DEFINE, PROP_GLYPH_ID, u"fC-8", 0, u"fC-8"},
        {PACKET_GLYPH_DEFINE, PROP_GLYPH_ID, u"F clef", 0, u"fClf"},
        {PACKET_MARKER_POINT, PROP_LOOSENESS, u"0.99", 0, u"0.99000001"},
        {PACKET_MARKER_POINT, PROP_LOOSENESS, u"0.991", 7, nullptr},
        {PACKET_STAFF_CONTROL, PROP_NOTATION_SCALING, u"0.01", 0, u"0.0099999998"},
        {PACKET_TEST, PROP_SCORE_TEXT, u" as given ", 0, u" as given "},
        {PACKET_MARKER_POINT, PROP_VOICES_SEEN, u"1 2 300", 7, nullptr},
        {PACKET_MARKER_POINT, PROP_VOICES_SEEN, u" 1\t2\r\n3 ", 0, u"1 2 3"},
        {PACKET_MARKER_POINT, PROP_VOICES_SEEN, u"1 x", 12, nullptr},
        {PACKET_MARKER_POINT, PROP_VOICES_SEEN, u"1 2abc", 12, nullptr},
        {PACKET_MARKER_POINT, PROP_VOICES_SEEN, u"", 12, nullptr},
        {PACKET_CHORD_SYMBOL, PROP_CHORD_FINGERINGS, u"1.9 -1.5", 0, u"1 -1"},
        {PACKET_NOTES, PROP_INTENSITIES, u"0.5 2", 0, u"0.5 2"},
        {PACKET_TEST, PROP_STATUS, u"anything", 0, nullptr},
        {PACKET_TEST, 9999, u"1", 4, nullptr},
        {PACKET_NOTES, PROP_TEMPO_CHANGE, u"1", 5, nullptr},
        {PACKET_NOTES, PROP_PERCENT_DURATIONS_REMOVED, u"1", 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_property << " '" << toUtf8(c.m_text) << "'");
        // A fresh packet for each row, so that the size check below can show that nothing at all
        // was written.
        Core_packet packet(c.m_type);
        EXPECT_EQ(packet.setFromText(c.m_property, c.m_text), c.m_status);
        if (c.m_stored != nullptr) {
            // Reads the value back through valueToText, so the expected text is the normal form
            // and not always the text that was given.
            EXPECT_EQ(textOf(packet, c.m_property), c.m_stored);
        } else {
            // Not even a flag byte may remain.
            EXPECT_EQ(packet.size(), 0u);
        }
    }
}

// Numbers in the spellings a file may hold read as the number scanner reads
// them: integers through " %I64d" (then range-checked), list tokens through
// "%lf%c" taking exactly one field.
TEST(CorePacketText, NumbersReadAsTheScannerReadsThem)
{
    const char* const spellings[] = {
        "12",
        " 12",
        "\t\n-7",
        "\v+3",
        "007",
        "12abc",
        "12 13",
        "-",
        "+",
        "-0",
        "+0",
        "0x10",
        "1e3",
        "1.5",
        "x1",
        "- 1",
        "--1",
        "2147483647",
        "2147483648",
        "-2147483648",
        "999999999999999999",
        "9999999999999999999",
        "123456789012345",
        "1234567890123456",
        "00000000000000000001",
        "5\xc3\xa9",
    };
    // Each spelling is tried twice, as an int32 property and as a float list, because the two use
    // different rules: "12abc" is 12 for the integer, but is no valid list token.
    for (const char* spelling : spellings) {
        SCOPED_TRACE(testing::Message() << "'" << spelling << "'");
        const ustring text = utf8StringToWide(spelling);

        long long scanned = 0;
        // Stays in force when the scanner finds no number at all, as with "-" or "x1".
        std::int32_t expected = kPacketBadParse;
        if (scanNarrow(spelling, " %I64d", &scanned) == 1) {
            // The scan is 64 bits wide, so 2147483648 is still read correctly and can be reported
            // as out of limits instead of wrapping.
            const bool fits = scanned >= std::numeric_limits<std::int32_t>::min() &&
                              scanned <= std::numeric_limits<std::int32_t>::max();
            expected = fits ? kPacketOk : kPacketOutOfLimits;
        }
        Core_packet test(PACKET_TEST);
        EXPECT_EQ(test.setFromText(PROP_AMOUNT, text), expected);
        std::int32_t amount = 0;
        if (expected == kPacketOk && test.getInt(PROP_AMOUNT, amount) == kPacketOk) {
            EXPECT_EQ(amount, scanned);
        }

        double value = 0;
        char extra = 0;
        // The %c catches any character left after the number. A result of 1 thus means that the
        // number used up the whole text; "12abc" gives 2 and "x1" gives 0.
        const bool one_field = scanNarrow(spelling, "%lf%c", &value, &extra) == 1;
        Core_packet notes(PACKET_NOTES);
        const std::int32_t status = notes.setFromText(PROP_INTENSITIES, text);
        // Spellings with blanks are left out because the list parser splits on them: "12 13"
        // leaves characters over for the scanner but is a proper list of two.
        if (!one_field && std::string(spelling).find_first_of(" \t\n\v") == std::string::npos) {
            EXPECT_EQ(status, kPacketBadParse);
        }
        std::vector<float> intensities;
        // A number that scans well may still be refused for its size, so the values are compared
        // only if it was stored.
        if (one_field && status == kPacketOk) {
            ASSERT_EQ(notes.getFloatVector(PROP_INTENSITIES, intensities), kPacketOk);
            ASSERT_EQ(intensities.size(), 1u);
            const auto wanted = static_cast<float>(value);
            // Compared as bytes because 0.0 == -0.0 is true, and a lost sign would go unnoticed.
            EXPECT_EQ(std::memcmp(&intensities[0], &wanted, sizeof wanted), 0);  // minus zero included
        }
    }
}

// A list is parsed in full before anything is stored. "1 2 300" fails only at its third element,
// and the earlier list "4 5" is still whole afterwards.
TEST(CorePacketText, FailedParseLeavesTheOldValue)
{
    Core_packet marker(PACKET_MARKER_POINT);
    ASSERT_EQ(marker.setFromText(PROP_VOICES_SEEN, u"4 5"), kPacketOk);
    EXPECT_EQ(marker.setFromText(PROP_VOICES_SEEN, u"1 2 300"), kPacketOutOfLimits);
    EXPECT_EQ(textOf(marker, PROP_VOICES_SEEN), u"4 5");
    double bpm = 0;
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setFromText(PROP_BEATS_PER_MIN, u"1234.5678"), kPacketOk);
    ASSERT_EQ(test.getDouble(PROP_BEATS_PER_MIN, bpm), kPacketOk);
    // Exact equality holds only if the number never passes through a float, which would give about
    // 1234.56775.
    EXPECT_EQ(bpm, 1234.5678);  // double precision
}

// Out-of-limits and parse failures are among the statuses that checkStatus lets through, so they
// come back as return values and the caller has to test for them. An unknown enum name, a property
// that is not carried and an unknown ID are thrown.
TEST(CorePacketText, SetFromTextOrThrowRaisesWhatSetFromTextReturns)
{
    Core_packet clef(PACKET_CLEF);
    EXPECT_EQ(clef.setFromTextOrThrow(PROP_SPECIFIC_GRACE, u"0"), kPacketOutOfLimits);
    EXPECT_EQ(clef.setFromTextOrThrow(PROP_SPECIFIC_GRACE, u"x"), kPacketBadParse);
    EXPECT_EQ(clef.setFromTextOrThrow(PROP_SPECIFIC_GRACE, u"5"), kPacketOk);
    EXPECT_THROW(clef.setFromTextOrThrow(PROP_CLEF_TYPE, u"nonesuch"), Core_packet_error);
    EXPECT_THROW(clef.setFromTextOrThrow(PROP_TEMPO_CHANGE, u"1"), Core_packet_error);
    EXPECT_THROW(clef.setFromTextOrThrow(9999, u"1"), Core_packet_error);
}

// Writes the packet name, then one entry for each property present. Old text in out is replaced.
TEST(CorePacketText, DescribeListsPresentPropertiesInOrder)
{
    std::string out = "old";
    Core_packet notes(PACKET_NOTES);
    ASSERT_EQ(notes.describe(out), kPacketOk);
    EXPECT_EQ(out, "Notes packet\n");

    Core_packet test(PACKET_TEST);
    // Set before Hidden but described after it: the entries follow the order of the type's rows.
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 1), kPacketOk);
    ASSERT_EQ(test.setBool(PROP_HIDDEN, true), kPacketOk);
    const std::uint8_t atd[] = {9, 9};
    ASSERT_EQ(test.setRaw(PROP_STATUS, atd, 2), kPacketOk);
    // The packet holds UTF-16 and the description is UTF-8, so each accented letter comes out as
    // two bytes.
    ASSERT_EQ(test.setString(PROP_SCORE_TEXT, u"\u00e9t\u00e9"), kPacketOk);
    ASSERT_EQ(test.describe(out), kPacketOk);
    EXPECT_EQ(
        out, "Test packet\n  Hidden: True\n  Clef type: tr\n  Score text: \xC3\xA9t\xC3\xA9\n  Status: ATD, 2 bytes\n");
    // The second argument goes in front of each entry and the third ends the text. Without them an
    // entry starts on a new line with two blanks, and the text ends with a line break.
    ASSERT_EQ(test.describe(out, "; ", "."), kPacketOk);
    EXPECT_EQ(out, "Test packet; Hidden: True; Clef type: tr; Score text: \xC3\xA9t\xC3\xA9; Status: ATD, 2 bytes.");

    out = "kept";
    // The type is checked before out is touched, so the old text survives this failure.
    EXPECT_EQ(Core_packet(3).describe(out), kPacketInvalidType);
    EXPECT_EQ(out, "kept");
    // The first value that cannot be written stops the text.
    const std::uint16_t bad = 40;
    ASSERT_EQ(test.setRaw(PROP_CLEF_TYPE, &bad, 1), kPacketOk);
    EXPECT_EQ(test.describe(out), kPacketBadIdTranslation);
    // The text written so far stays in out, including the name of the property that failed, so
    // only the status tells whether a description is complete.
    EXPECT_EQ(out, "Test packet\n  Hidden: True\n  Clef type: ");
}

// Only the ends are trimmed; blanks between words stay. Text made of nothing but blanks comes back
// as it was, so a caller cannot find blank input by testing the result for empty.
TEST(CorePacketText, TrimWhitespace)
{
    EXPECT_EQ(trimWhitespace(u" \t a b \r\n"), u"a b");
    EXPECT_EQ(trimWhitespace(u"ab"), u"ab");
    EXPECT_EQ(trimWhitespace(u" \t"), u" \t");  // only blanks: unchanged
    EXPECT_EQ(trimWhitespace(u""), u"");
}

}  // namespace
