// Typed accessors: their common rules, range checks, strings, lists and copies.
#include "core/core_packet.h"
#include "core/core_property_ids.h"

#include "platform/crash_log.h"
#include "tests/core/raised_status.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives the text of the newest crash log entry, or an empty string while the log is empty, because
// back() on an empty container is undefined. Only the last entry is seen, so a test has to call
// this directly after the failing call it checks.
std::u16string lastLogged()
{
    const auto entries = platform::CrashLog::instance().entries();
    return entries.empty() ? std::u16string() : entries.back().text;
}

// Separates two ways of reporting. Calls wrapped in raisedStatus are expected to raise their
// status, while calls compared directly must return it. All the checks share one Notes packet, so
// a refused setter that stored something would disturb the later ones.
TEST(CorePacketTyped, CommonRulesForUnknownRetiredMismatchedAbsentAndUnrelated)
{
    Core_packet notes(PACKET_NOTES);
    // Starts as true so that the read of an absent property further down can show that the output
    // was left alone.
    bool flag = true;
    EXPECT_EQ(raisedStatus([&] { notes.getBool(9999, flag); }), kPacketInvalidProperty);
    // An unknown ID has no name to print, so the log text says "null property". The mismatch check
    // below uses a known ID and expects its name, Staff.
    EXPECT_EQ(lastLogged(), u"Packet error: invalid property ID (Notes packet, null property)");
    // Retired: 2 and nothing happens, whatever the packet type.
    EXPECT_EQ(notes.getBool(PROP_REVERB_MUTE_REMOVED, flag), kPacketRemovedProperty);
    EXPECT_EQ(notes.setBool(PROP_REVERB_MUTE_REMOVED, true), kPacketRemovedProperty);
    EXPECT_EQ(notes.setFloat(PROP_TRACK_VOLUME_REMOVED, 1.0f), kPacketRemovedProperty);
    EXPECT_EQ(notes.setUInt32Vector(PROP_TRACK_REFS_REMOVED, {1}), kPacketRemovedProperty);
    EXPECT_EQ(notes.setString(PROP_STYLE_NAME_REMOVED, u"x"), kPacketRemovedProperty);
    // None of the four refused setters above may leave a value behind.
    EXPECT_EQ(notes.size(), 0u);
    // getInt and setInt skip the retired check: the relation fails instead.
    std::int32_t value = 0;
    EXPECT_EQ(raisedStatus([&] { notes.getInt(PROP_BEAM_OVERRIDES_REMOVED, value); }), kPacketInvalidRelation);
    EXPECT_EQ(raisedStatus([&] { notes.setInt(PROP_BEAM_OVERRIDES_REMOVED, 1); }), kPacketInvalidRelation);
    // Another data type.
    EXPECT_EQ(raisedStatus([&] { notes.getBool(PROP_STAFF, flag); }), kPacketTypeMismatch);
    EXPECT_EQ(lastLogged(), u"Packet error: data type mismatch (Notes packet, Staff property)");
    EXPECT_EQ(raisedStatus([&] { notes.setUInt8Vector(PROP_PITCHES, {1}); }), kPacketTypeMismatch);
    // The property is a uint32, whose upper half does not fit the int32 output, so getInt refuses
    // it by type. setInt does accept the same property.
    EXPECT_EQ(raisedStatus([&] { notes.getInt(PROP_SCORE_OBJNUM, value); }), kPacketTypeMismatch);
    // Absent: 1 and the output stays.
    EXPECT_EQ(notes.getBool(PROP_HIDE_STEM, flag), kPacketNoValue);
    EXPECT_TRUE(flag);
    // Filled beforehand, because an empty vector could not show whether the getter had cleared it.
    std::vector<std::uint16_t> pitches{9, 9};
    EXPECT_EQ(notes.getUInt16Vector(PROP_PITCHES, pitches), kPacketNoValue);
    EXPECT_EQ(pitches, (std::vector<std::uint16_t>{9, 9}));
    // Unrelated: the store raises 5.
    EXPECT_EQ(raisedStatus([&] { notes.setDouble(PROP_BEATS_PER_MIN, 120.0); }), kPacketInvalidRelation);
}

// Stores every value in one packet before reading any back, so a write that spilled into a
// neighbouring value would show. The numbers are picked to expose wrong widening or narrowing.
TEST(CorePacketTyped, ScalarsReadBackInTheirWidths)
{
    Core_packet test(PACKET_TEST);
    ASSERT_EQ(test.setBool(PROP_HIDDEN, true), kPacketOk);
    // 200 is above 127: read back with sign extension it would come out as 200 - 256 = -56.
    ASSERT_EQ(test.setUInt8(PROP_INDEX, 200), kPacketOk);
    ASSERT_EQ(test.setInt32(PROP_AMOUNT, -123456), kPacketOk);
    // The largest uint16, which sign extension would turn into -1.
    ASSERT_EQ(test.setUInt16(PROP_BRACE_GROUP, 65535), kPacketOk);
    // -2.25 is exact in binary, so comparing with == is valid. The double below has more digits
    // than a float can hold, so a detour through float would change it.
    ASSERT_EQ(test.setFloat(PROP_X_OFFSET, -2.25f), kPacketOk);
    ASSERT_EQ(test.setDouble(PROP_BEATS_PER_MIN, 1234.5678), kPacketOk);
    ASSERT_EQ(test.setEnumCode(PROP_CLEF_TYPE, 2), kPacketOk);
    std::int32_t value = 0;
    ASSERT_EQ(test.getInt(PROP_HIDDEN, value), kPacketOk);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(test.getInt(PROP_INDEX, value), kPacketOk);
    EXPECT_EQ(value, 200);  // zero-extended
    ASSERT_EQ(test.getInt(PROP_AMOUNT, value), kPacketOk);
    EXPECT_EQ(value, -123456);
    ASSERT_EQ(test.getInt(PROP_BRACE_GROUP, value), kPacketOk);
    EXPECT_EQ(value, 65535);
    float x = 0;
    ASSERT_EQ(test.getFloat(PROP_X_OFFSET, x), kPacketOk);
    EXPECT_EQ(x, -2.25f);
    double bpm = 0;
    ASSERT_EQ(test.getDouble(PROP_BEATS_PER_MIN, bpm), kPacketOk);
    EXPECT_EQ(bpm, 1234.5678);
    std::uint32_t program = 0;
    // The packet keeps the small table code, here 2, and getEnum translates it to the
    // four-character program value. Its bytes 74 72 2B 38 spell "tr+8".
    ASSERT_EQ(test.getEnum(PROP_CLEF_TYPE, program), kPacketOk);
    EXPECT_EQ(program, 0x74722B38u);  // "tr+8"
    // The opposite direction: the program value is looked up and its code stored. Short texts are
    // padded with blanks (0x20), and "bs  " must come back as code 8.
    ASSERT_EQ(test.setEnum(PROP_CLEF_TYPE, 0x62732020u), kPacketOk);  // "bs  "
    std::uint16_t code = 0;
    ASSERT_EQ(test.getEnumCode(PROP_CLEF_TYPE, code), kPacketOk);
    EXPECT_EQ(code, 8);

    Core_packet clef(PACKET_CLEF);
    // setInt takes the stored width from the property. -5 becomes the single byte 0xFB, and getInt
    // has to widen it with its sign.
    ASSERT_EQ(clef.setInt(PROP_CLEF_STAFF_POS, -5), kPacketOk);
    ASSERT_EQ(clef.getInt(PROP_CLEF_STAFF_POS, value), kPacketOk);
    EXPECT_EQ(value, -5);  // sign-extended
    ASSERT_EQ(clef.setInt(PROP_SCORE_OBJNUM, 7), kPacketOk);  // setInt reaches uint32
    std::uint32_t objnum = 0;
    ASSERT_EQ(clef.getUInt32(PROP_SCORE_OBJNUM, objnum), kPacketOk);
    EXPECT_EQ(objnum, 7u);
}

// Runs each setter against a new packet and checks the returned status together with whether
// anything was stored. Unlike a type mismatch, a value out of range is returned and not raised.
TEST(CorePacketTyped, RangeChecksRefuseWithoutStoring)
{
    struct Case {
        const char* m_what;
        std::int32_t m_type;
        // Performs one set call on the packet handed in and passes its status back.
        std::function<std::int32_t(Core_packet&)> m_set;
        std::int32_t m_status;
    };
    // The nearest float to 0.99 is about 0.9900000095, slightly above the double 0.99, and 0.01f
    // is about 0.0099999998, slightly below 0.01. Both must still count as lying on the limit, so
    // the check cannot simply widen the float and compare it with the double.
    const float looseness = 0.99f;
    const float scaling = 0.01f;
    // Status 7 is the out-of-limits result and 0 is success. Pairs such as 4 and 5 for the staff,
    // or 2000.0 and 2000.5 for the beats, pin the limit from both sides. The lambdas that capture
    // by reference use the two floats above, which therefore have to outlive this array.
    const Case cases[] = {
        {"uint32 negative through setInt", PACKET_CLEF, [](Core_packet& p) { return p.setInt(PROP_SCORE_OBJNUM, -1); },
         7},
        {"bool through setInt", PACKET_TEST, [](Core_packet& p) { return p.setInt(PROP_HIDDEN, 2); }, 7},
        {"int8 beyond its type", PACKET_CLEF, [](Core_packet& p) { return p.setInt(PROP_CLEF_STAFF_POS, 128); }, 7},
        {"staff limit", PACKET_NOTES, [](Core_packet& p) { return p.setUInt8(PROP_STAFF, 5); }, 7},
        {"staff bound", PACKET_NOTES, [](Core_packet& p) { return p.setUInt8(PROP_STAFF, 4); }, 0},
        {"grace limit", PACKET_CLEF, [](Core_packet& p) { return p.setUInt32(PROP_SPECIFIC_GRACE, 1001); }, 7},
        {"beats bound", PACKET_TEST, [](Core_packet& p) { return p.setDouble(PROP_BEATS_PER_MIN, 2000.0); }, 0},
        {"beats above", PACKET_TEST, [](Core_packet& p) { return p.setDouble(PROP_BEATS_PER_MIN, 2000.5); }, 7},
        {"looseness bound", PACKET_MARKER_POINT, [&](Core_packet& p) { return p.setFloat(PROP_LOOSENESS, looseness); },
         0},
        {"looseness above", PACKET_MARKER_POINT,
         [&](Core_packet& p) { return p.setFloat(PROP_LOOSENESS, std::nextafter(looseness, 1.0f)); }, 7},
        {"scaling bound", PACKET_STAFF_CONTROL,
         [&](Core_packet& p) { return p.setFloat(PROP_NOTATION_SCALING, scaling); }, 0},
        {"scaling below", PACKET_STAFF_CONTROL,
         [&](Core_packet& p) { return p.setFloat(PROP_NOTATION_SCALING, std::nextafter(scaling, 0.0f)); }, 7},
        {"float NaN", PACKET_INSTRUMENT, [](Core_packet& p) { return p.setFloat(PROP_TRACK_GAIN, std::nanf("")); }, 7},
        {"list elements are not range-checked", PACKET_INSTRUMENT,
         [](Core_packet& p) {
             // The schema row of this property has 16 as both minimum and maximum, yet two bytes
             // with the values 1 and 2 are stored without complaint.
             return p.setUInt8Vector(PROP_TRACK_UUID, {1, 2});
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_what);
        Core_packet packet(c.m_type);
        EXPECT_EQ(c.m_set(packet), c.m_status);
        // Holds in both directions: a refused value must leave the packet empty, and an accepted
        // one must be in it.
        EXPECT_EQ(packet.size() == 0, c.m_status != 0);
    }
}

// Codes 1 to 12 exist for the clef type. A bad code raises in setEnumCode, whereas a bad program
// value is returned as a status by setEnum.
TEST(CorePacketTyped, EnumCodesOutsideTheTable)
{
    Core_packet clef(PACKET_CLEF);
    EXPECT_EQ(raisedStatus([&] { clef.setEnumCode(PROP_CLEF_TYPE, 13); }), kPacketBadIdTranslation);
    EXPECT_EQ(raisedStatus([&] { clef.setEnumCode(PROP_CLEF_TYPE, 0); }), kPacketBadIdTranslation);
    EXPECT_EQ(clef.setEnum(PROP_CLEF_TYPE, 0x74720000u), kPacketBadIdTranslation);  // "tr" not blank-padded
    EXPECT_EQ(clef.size(), 0u);
    const std::uint16_t thirteen = 13;
    // setRaw stores the code without looking it up in the enum table. That is how the test gets a
    // 13 into the packet, so that the reading side has to cope with a code it cannot translate.
    // The last argument counts elements, not bytes.
    ASSERT_EQ(clef.setRaw(PROP_CLEF_TYPE, &thirteen, 1), kPacketOk);
    std::uint32_t program = 0;
    EXPECT_EQ(clef.getEnum(PROP_CLEF_TYPE, program), kPacketBadIdTranslation);
    ustring text;
    EXPECT_EQ(clef.valueToText(PROP_CLEF_TYPE, text), kPacketBadIdTranslation);
}

// The packet holds UTF-16 units, and the setters differ in how they convert their input and in
// what an empty input means. The steps reuse one property, so their order matters: several of them
// rely on the value the previous step left.
TEST(CorePacketTyped, StringsKeepUnitsAndConvertUtf8)
{
    Core_packet text(PACKET_TEXT);
    // setString keeps an empty string as a present value, while the empty list given to
    // setStringChars below removes the property.
    ASSERT_EQ(text.setString(PROP_SCORE_TEXT, u""), kPacketOk);
    EXPECT_TRUE(text.hasProperty(PROP_SCORE_TEXT));
    ustring out = u"old";
    ASSERT_EQ(text.getString(PROP_SCORE_TEXT, out), kPacketOk);
    EXPECT_EQ(out, u"");
    ASSERT_EQ(text.setStringChars(PROP_SCORE_TEXT, {}), kPacketOk);
    EXPECT_FALSE(text.hasProperty(PROP_SCORE_TEXT));

    // The bytes are taken one by one as character codes, so 0xE9 becomes U+00E9. Read as UTF-8, a
    // lone 0xE9 would be an unfinished sequence.
    ASSERT_EQ(text.setStringBytes(PROP_SCORE_TEXT, "caf\xE9"), kPacketOk);
    ASSERT_EQ(text.getString(PROP_SCORE_TEXT, out), kPacketOk);
    EXPECT_EQ(out, u"caf\u00e9");
    std::string escaped;
    ASSERT_EQ(text.getStringEscaped(PROP_SCORE_TEXT, escaped), kPacketOk);
    EXPECT_EQ(escaped, "caf<00e9>");

    // These four bytes encode U+1F3B5. Less 0x10000 that leaves 0xF3B5, whose upper ten bits 0x3C
    // give the unit 0xD83C and whose lower ten bits 0x3B5 give 0xDFB5.
    ASSERT_EQ(text.setStringUtf8(PROP_SCORE_TEXT, "\xF0\x9F\x8E\xB5"), kPacketOk);
    unit_vector units;
    ASSERT_EQ(text.getStringUnits(PROP_SCORE_TEXT, units), kPacketOk);
    EXPECT_EQ(units, (unit_vector{0xD83C, 0xDFB5}));
    std::string utf8;
    ASSERT_EQ(text.getStringUtf8(PROP_SCORE_TEXT, utf8), kPacketOk);
    EXPECT_EQ(utf8, "\xF0\x9F\x8E\xB5");

    // The inputs are a continuation byte without a lead, a two-byte and a three-byte sequence cut
    // short, and a lead byte followed by 0x28, which is no continuation. The surrogate pair from
    // the step before must survive each failure, so nothing may be stored until the whole input
    // has been converted.
    for (const char* bad : {"\x80", "a\xC3", "\xE2\x82", "\xC3\x28"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(text.setStringUtf8(PROP_SCORE_TEXT, bad), kPacketBadUtf);
        ASSERT_EQ(text.getStringUnits(PROP_SCORE_TEXT, units), kPacketOk);
        EXPECT_EQ(units, (unit_vector{0xD83C, 0xDFB5}));
    }
    // An empty UTF-8 text removes the property, as setStringChars does and setString does not.
    ASSERT_EQ(text.setStringUtf8(PROP_SCORE_TEXT, ""), kPacketOk);
    EXPECT_FALSE(text.hasProperty(PROP_SCORE_TEXT));

    // 0xD800 needs a low surrogate after it and gets 'b'. Storing units does not check pairing, so
    // the error appears when they are converted to UTF-8, and the output then holds what was
    // converted up to that point.
    ASSERT_EQ(text.setStringChars(PROP_SCORE_TEXT, {u'a', 0xD800, u'b'}), kPacketOk);
    EXPECT_EQ(text.getStringUtf8(PROP_SCORE_TEXT, utf8), kPacketBadUtf);
    EXPECT_EQ(utf8, "a");
    ASSERT_EQ(text.setStringWide(PROP_SCORE_TEXT, u"wide"), kPacketOk);
    std::vector<char16_t> chars;
    ASSERT_EQ(text.getStringChars(PROP_SCORE_TEXT, chars), kPacketOk);
    EXPECT_EQ(std::u16string(chars.begin(), chars.end()), u"wide");
    // The explicit length 5 is needed to get the zero character and "cd" into the std::string. The
    // stored text still ends at the zero.
    ASSERT_EQ(text.setStringFromStd(PROP_SCORE_TEXT, std::string("ab\0cd", 5)), kPacketOk);
    ASSERT_EQ(text.getString(PROP_SCORE_TEXT, out), kPacketOk);
    EXPECT_EQ(out, u"ab");
    EXPECT_EQ(raisedStatus([&] { text.setStringWide(PROP_SCORE_TEXT, nullptr); }), kPacketNullPointer);
    EXPECT_EQ(raisedStatus([&] { text.setStringBytes(PROP_SCORE_TEXT, nullptr); }), kPacketNullPointer);
}

// Covers the three ways to reach a list: a caller's buffer with a count, a single element by
// index, and a whole vector. Empty input has two meanings here as well.
TEST(CorePacketTyped, ListsByBufferElementAndVector)
{
    Core_packet notes(PACKET_NOTES);
    const std::uint16_t pitches[] = {60, 64, 67};
    ASSERT_EQ(notes.setUInt16List(PROP_PITCHES, pitches, 3), kPacketOk);
    std::uint16_t back[3] = {};
    std::uint32_t count = 0;
    // The call is given no capacity, so the buffer must already have room for the stored elements.
    // The count comes back through the last argument.
    ASSERT_EQ(notes.getUInt16List(PROP_PITCHES, back, count), kPacketOk);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(back[2], 67);
    std::uint16_t element = 0;
    ASSERT_EQ(notes.getUInt16ListElement(PROP_PITCHES, element, 1), kPacketOk);
    EXPECT_EQ(element, 64);
    // Indexes start at zero, so 3 is the first one outside a list of three.
    EXPECT_EQ(raisedStatus([&] { notes.getUInt16ListElement(PROP_PITCHES, element, 3); }), kPacketBadListIndex);
    // A count of zero stores a list that is present but empty. The empty vector a few lines below
    // removes the property instead.
    ASSERT_EQ(notes.setUInt16List(PROP_PITCHES, pitches, 0), kPacketOk);
    EXPECT_TRUE(notes.hasProperty(PROP_PITCHES));
    ASSERT_EQ(notes.getUInt16List(PROP_PITCHES, back, count), kPacketOk);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(notes.setUInt16Vector(PROP_PITCHES, {}), kPacketOk);
    EXPECT_FALSE(notes.hasProperty(PROP_PITCHES));

    ASSERT_EQ(notes.setFloatVector(PROP_INTENSITIES, {0.5f, 2.0f}), kPacketOk);
    float intensity = 0;
    ASSERT_EQ(notes.getFloatListElement(PROP_INTENSITIES, intensity, 1), kPacketOk);
    EXPECT_EQ(intensity, 2.0f);

    Core_packet chord(PACKET_CHORD_SYMBOL);
    ASSERT_EQ(chord.setInt8Vector(PROP_CHORD_FINGERINGS, {-1, 0, 3}), kPacketOk);
    std::vector<std::int8_t> fingerings;
    ASSERT_EQ(chord.getInt8Vector(PROP_CHORD_FINGERINGS, fingerings), kPacketOk);
    EXPECT_EQ(fingerings, (std::vector<std::int8_t>{-1, 0, 3}));

    Core_packet test(PACKET_TEST);
    // The temporary vector lives until the end of the full expression, so its pointer is valid
    // during the call but not for the reads that follow.
    ASSERT_EQ(test.setInt32List(PROP_ENVELOPE_POINTS, std::vector<std::int32_t>{-7, 8}.data(), 2), kPacketOk);
    std::int32_t point = 0;
    ASSERT_EQ(test.getInt32ListElement(PROP_ENVELOPE_POINTS, point, 0), kPacketOk);
    EXPECT_EQ(point, -7);
    // 1e300 is far beyond the range of a float and would not survive being narrowed.
    ASSERT_EQ(test.setDoubleVector(PROP_TEST_DOUBLES, {1e300, -0.5}), kPacketOk);
    double d = 0;
    ASSERT_EQ(test.getDoubleListElement(PROP_TEST_DOUBLES, d, 0), kPacketOk);
    EXPECT_EQ(d, 1e300);
    std::vector<std::int32_t> points;
    ASSERT_EQ(test.getInt32Vector(PROP_ENVELOPE_POINTS, points), kPacketOk);
    EXPECT_EQ(points, (std::vector<std::int32_t>{-7, 8}));
}

// Fills a source packet with differing kinds of value, then copies them one at a time by ID,
// leaving the choice of accessor to copyPropertyFrom.
TEST(CorePacketTyped, CopyPropertyFromCopiesEveryKindOfValue)
{
    Core_packet source(PACKET_TEST);
    ASSERT_EQ(source.setBool(PROP_HIDDEN, true), kPacketOk);
    ASSERT_EQ(source.setUInt8(PROP_INDEX, 3), kPacketOk);
    ASSERT_EQ(source.setInt32(PROP_AMOUNT, -9), kPacketOk);
    ASSERT_EQ(source.setUInt16(PROP_BRACE_GROUP, 4), kPacketOk);
    ASSERT_EQ(source.setFloat(PROP_X_OFFSET, 1.5f), kPacketOk);
    ASSERT_EQ(source.setDouble(PROP_BEATS_PER_MIN, 96.0), kPacketOk);
    ASSERT_EQ(source.setEnumCode(PROP_CLEF_TYPE, 5), kPacketOk);
    // Present but empty: the copy has to keep this apart from an absent string.
    ASSERT_EQ(source.setString(PROP_SCORE_TEXT, u""), kPacketOk);
    ASSERT_EQ(source.setUInt16Vector(PROP_PITCHES, {1, 2}), kPacketOk);
    ASSERT_EQ(source.setInt32Vector(PROP_ENVELOPE_POINTS, {5}), kPacketOk);
    ASSERT_EQ(source.setDoubleVector(PROP_TEST_DOUBLES, {0.25}), kPacketOk);
    Core_packet target(PACKET_TEST);
    // Names each property set in the source above. One added there has to be added here too, or
    // the comparison of the whole packets after the loop fails.
    for (std::int32_t id : {PROP_HIDDEN, PROP_INDEX, PROP_AMOUNT, PROP_BRACE_GROUP, PROP_X_OFFSET, PROP_BEATS_PER_MIN,
                            PROP_CLEF_TYPE, PROP_SCORE_TEXT, PROP_PITCHES, PROP_ENVELOPE_POINTS, PROP_TEST_DOUBLES}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(target.copyPropertyFrom(id, source), kPacketOk);
        EXPECT_TRUE(target.propertyEquals(source, id));
    }
    EXPECT_EQ(target, source);

    // The source lacks it: 1, and the target keeps its value.
    Core_packet empty(PACKET_TEST);
    EXPECT_EQ(target.copyPropertyFrom(PROP_AMOUNT, empty), kPacketNoValue);
    EXPECT_TRUE(target.hasProperty(PROP_AMOUNT));
    // An empty list in the source removes the list here.
    ASSERT_EQ(empty.setUInt16List(PROP_PITCHES, std::vector<std::uint16_t>(1).data(), 0), kPacketOk);
    // The target held {1, 2} until now. Copying a list thus behaves like setting an empty vector,
    // not like setting a count of zero.
    ASSERT_EQ(target.copyPropertyFrom(PROP_PITCHES, empty), kPacketOk);
    EXPECT_FALSE(target.hasProperty(PROP_PITCHES));

    // Copying returns the status for an unknown ID, where getBool raises it.
    EXPECT_EQ(target.copyPropertyFrom(9999, source), kPacketInvalidProperty);
    EXPECT_EQ(raisedStatus([&] { target.copyPropertyFrom(PROP_CACHE_ITEMS, source); }), kPacketTypeMismatch);
    Core_packet notes(PACKET_NOTES);
    // The amount is known and has a copyable type, but the Notes type has no relation to it, so
    // the source packet is what makes this fail.
    EXPECT_EQ(raisedStatus([&] { target.copyPropertyFrom(PROP_AMOUNT, notes); }), kPacketInvalidRelation);
    // The copy functions named after a type insist on that exact type: the index is a uint8 and is
    // not widened to int32.
    EXPECT_EQ(raisedStatus([&] { target.copyInt32From(PROP_INDEX, source); }), kPacketTypeMismatch);
    EXPECT_EQ(target.copyInt32From(9999, source), kPacketInvalidProperty);
    ASSERT_EQ(target.copyEnumFrom(PROP_CLEF_TYPE, source), kPacketOk);
    ASSERT_EQ(target.copyUInt8From(PROP_INDEX, source), kPacketOk);
    ASSERT_EQ(target.copyUInt16From(PROP_BRACE_GROUP, source), kPacketOk);
}

}  // namespace
