/*
 * Runs text JSON and binary JSON through their readers and compares the recorded events, numbers
 * and error messages with the expected ones. Text goes through readText, or through readNumbers
 * where the exact bits of a number count. Binary input goes through readBinary, which gives the
 * same bytes to a stream reader and to a buffer reader that works in place. Other tests write a
 * document first and read it back, whole or cut short.
 */
#include "framework/io/memory_stream.h"
#include "framework/text/json_binary_reader.h"
#include "framework/text/json_reader.h"
#include "framework/text/json_writer.h"
#include "tests/framework/json_events.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Core::IO::MemoryStream;
using namespace Core::Text::Json;

namespace {

struct TextResult {
    bool ok;
    EventLog log;
};

TextResult readText(const std::string& text)
{
    MemoryStream stream(const_cast<char*>(text.data()), std::int32_t(text.size()));
    TextResult result{false, {}};
    // The log is passed twice, for events and for errors. It is declared before the reader and so
    // outlives it.
    Reader reader(stream, result.log, result.log);
    result.ok = reader.parse();
    return result;
}

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Reads binary JSON with both readers, which must agree on the outcome and,
// for a valid document, on the events. Error reports differ by design: the
// buffer reader fails silently on lengths past the end of its buffer.
TextResult readBinary(const Bytes& bytes)
{
    Bytes copy = bytes;
    MemoryStream stream(copy.data(), std::int32_t(copy.size()));
    TextResult fromStream{false, {}};
    BinaryReader reader(stream, fromStream.log, fromStream.log);
    fromStream.ok = reader.parse();

    // The buffer reader writes terminators into its input, so it gets a copy of its own.
    Bytes inPlace = bytes;
    Core::IO::Buffer buffer(inPlace.data(), std::uint32_t(inPlace.size()), false);
    TextResult fromBuffer{false, {}};
    BinaryBufferReader bufferReader(buffer, fromBuffer.log, fromBuffer.log);
    fromBuffer.ok = bufferReader.parse();
    EXPECT_EQ(fromStream.ok, fromBuffer.ok);
    if (fromStream.ok) {
        EXPECT_EQ(fromStream.log.events, fromBuffer.log.events);
    }
    // The caller sees the stream reader's log, so the messages the binary tests expect are those
    // of the stream reader.
    return fromStream;
}

// Each number event exactly, in order: doubles by their bits.
struct Number {
    // Tells which of the two fields below holds the number; the other stays 0.
    bool isDouble = false;
    std::int64_t integer = 0;
    double real = 0;
};

// Keeps the numbers themselves, because the event texts round doubles to six decimals. The calls
// are passed on to EventLog, so the events are recorded as well.
class NumberLog : public EventLog {
public:
    std::vector<Number> numbers;

    void setDouble(const char* name, double value, std::int32_t f) override
    {
        numbers.push_back({true, 0, value});
        EventLog::setDouble(name, value, f);
    }
    void setInt(const char* name, std::int64_t value, std::int32_t f) override
    {
        numbers.push_back({false, value, 0});
        EventLog::setInt(name, value, f);
    }
};

struct NumberResult {
    bool ok;
    NumberLog log;
};

NumberResult readNumbers(const std::string& text)
{
    MemoryStream stream(const_cast<char*>(text.data()), std::int32_t(text.size()));
    NumberResult result{false, {}};
    Reader reader(stream, result.log, result.log);
    result.ok = reader.parse();
    return result;
}

// Comparing bits tells -0.0 from 0.0, which compare equal with ==.
std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

std::string writeDoubles(const std::vector<double>& values)
{
    MemoryStream stream;
    Writer writer(stream);
    writer.setCompact(true);
    writer.beginArray(nullptr, 0);
    for (double value : values)
        writer.setDouble(nullptr, value, 0);
    writer.endArray(nullptr, 0);
    // The text is taken from the stream only after the flush, so that nothing the writer still
    // holds back is missed.
    EXPECT_TRUE(writer.flush());
    return std::string(reinterpret_cast<const char*>(stream.data()), std::size_t(stream.getLength()));
}

// Finite doubles of every kind: the extremes, subnormals, negative zero,
// random bit patterns, short decimals such as 0.3 and integral values.
std::vector<double> sampleDoubles(std::size_t count)
{
    using Limits = std::numeric_limits<double>;
    // The fixed values sit at the borders: DBL_MIN less the smallest subnormal is the largest
    // subnormal, 1 + DBL_EPSILON is the next double after 1, and 0x1p63 is the first power of two
    // beyond a signed 64-bit integer.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.1,
                                  0.2,
                                  0.3,
                                  -0.3,
                                  1.0 / 3,
                                  2.0 / 3,
                                  1.0,
                                  1e23,
                                  123456.789e300,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  -DBL_MIN,
                                  DBL_MIN - Limits::denorm_min(),
                                  Limits::denorm_min(),
                                  -Limits::denorm_min(),
                                  DBL_EPSILON,
                                  1 + DBL_EPSILON,
                                  9007199254740993.0,
                                  0x1p63,
                                  -0x1p63,
                                  0x1p64,
                                  2.2250738585072011e-308};
    // The fixed seed gives the same sequence in every run, so an index named in a failure can be
    // looked up again.
    std::mt19937_64 random(20240611);
    // A value that is not finite is left out and the size stays the same, so the next round draws
    // the same kind again with new bits. A count below the number of fixed values still returns
    // them all.
    while (values.size() < count) {
        const std::uint64_t bits = random();
        double value = 0;
        switch (values.size() % 5) {
        case 0:
        case 1:
            value = std::bit_cast<double>(bits);  // any finite pattern
            break;
        case 2:
            // a subnormal: exponent bits zero, any mantissa and sign
            value = std::bit_cast<double>(bits & 0x800F'FFFF'FFFF'FFFFull);
            break;
        case 3: {
            // a short decimal, as settings hold them
            const auto digits = std::int64_t(bits % 2000001) - 1000000;
            // The digits run from -1000000 to 1000000 and are divided by a power of ten from 10^0
            // to 10^7: digits 3 with power 1 give 0.3.
            value = double(digits) / std::pow(10.0, double((bits >> 32) % 8));
            break;
        }
        // The shift leaves an integer of at most 53 bits, which a double holds exactly, and the 11
        // bits shifted out choose the exponent, from -53 to 970. The result stays below 2^53 *
        // 2^970 = 2^1023, so it cannot overflow.
        default:
            // any magnitude up to the largest double; integral from 2^53 on
            value = std::ldexp(double(bits >> 11), int((bits & 0x7FF) % 1024) - 53);
            break;
        }
        // Random patterns with all exponent bits set are infinities or NaNs, which JSON has no
        // number for.
        if (std::isfinite(value))
            values.push_back(value);
    }
    return values;
}

// A depth of 2 with brackets gives "[[]]". An opening text that ends in a key leaves the innermost
// key without a value, so such a document is not valid at any depth above 0.
std::string nested(int depth, const char* open, const char* close)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

}  // namespace

TEST(JsonReader, EmptyContainersReadWithoutErrors)
{
    for (const char* text : {"[]", "{}", " [ ] ", "\r\n{\t}"}) {
        const TextResult r = readText(text);
        EXPECT_TRUE(r.ok) << text;
        EXPECT_TRUE(r.log.errors.empty()) << text;
        // Exactly two events: the begin and the end of the container.
        EXPECT_EQ(r.log.events.size(), 2u) << text;
    }
}

TEST(JsonReader, ReadsNestedDocument)
{
    const TextResult r = readText("{\"a\": {\"b\": 1}, \"c\": [true, false, null, \"x\"], \"d\": -7}");
    ASSERT_TRUE(r.ok);
    // The key is given with the end event as well as the begin event, while array elements carry
    // no name.
    const std::vector<std::string> expected = {"{",     "{a",   "b=i:1", "}a", "[c",     "true",
                                               "false", "null", "s:x",   "]c", "d=i:-7", "}"};
    EXPECT_EQ(r.log.events, expected);
}

TEST(JsonReader, MalformedDocumentsFailWithTheirMessage)
{
    // Only the first error is compared, since a reader may report more while it backs out. A
    // trailing comma gives a different message in an array than in an object, where a quoted key
    // must follow.
    const struct {
        const char* text;
        const char* firstError;
    } cases[] = {
        {"[1,]", "Expected value after \",\"."},
        {"{\"a\" 1}", "\":\" expected for key."},
        {"{\"a\":1,}", "'\"' expected when reading string."},
        {"5", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"true", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"\xEF\xBB\xBF{}", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"", "Object or array expected. Btw, UTF-8 BOM is unsupported."},
        {"{\"a\":\"open", "Unexpected end of string."},
        {"{\"a\":-}", "Digit 0..9 expected when reading number."},
    };
    for (const auto& c : cases) {
        const TextResult r = readText(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.log.firstError(), c.firstError) << c.text;
    }
    const TextResult comma = readText("{\"a\":1,}");
    // Two errors come from one trailing comma: first the string reader misses its opening quote,
    // then the object reports that no key followed.
    ASSERT_EQ(comma.log.errors.size(), 2u);
    EXPECT_EQ(comma.log.errors[1], "Expected \" after \",\".");
}

TEST(JsonReader, TruncatedInputFails)
{
    const std::string whole = "{\"a\": [1, 2.5, {\"b\": \"text\"}], \"c\": true}";
    ASSERT_TRUE(readText(whole).ok);
    // The last character closes the root, so each shorter prefix, the empty one included, is
    // incomplete.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(readText(whole.substr(0, cut)).ok) << cut;
}

TEST(JsonReader, BrokenFirstMemberIsNotAnEmptyContainer)
{
    // A reader that took a failed first element for an empty container would accept "[-]" like
    // "[]". "[}" checks that the closing mark must fit the opening one.
    for (const char* text : {"[-]", "[tru]", "{\"a\" [1]}", "[[1,]]", "{1}", "[}"})
        EXPECT_FALSE(readText(text).ok) << text;
}

TEST(JsonReader, ReadsNumbersAndExponents)
{
    // "7e" keeps its value without an exponent, and a blank before the decimal point is accepted.
    // The last number does not fit 64 signed bits, so it becomes the nearest double; doubles are
    // 2048 apart at that size, hence the different final digits.
    const TextResult r = readText("[1.5e2, -3, 2E-1, 7e, 5 .25, -0.5, 1e+2, 12345678901234567890]");
    ASSERT_TRUE(r.ok);
    const std::vector<std::string> expected = {"[",
                                               "d:150.000000",
                                               "i:-3",
                                               "d:0.200000",
                                               "d:7.000000",
                                               "d:5.250000",
                                               "d:-0.500000",
                                               "d:100.000000",
                                               "d:12345678901234567168.000000",
                                               "]"};
    EXPECT_EQ(r.log.events, expected);
    EXPECT_FALSE(readText("[- 1]").ok);
}

TEST(JsonReader, WrittenDoublesReadBackBitForBit)
{
    const std::vector<double> values = sampleDoubles(10000);
    const std::string text = writeDoubles(values);
    const NumberResult r = readNumbers(text);
    ASSERT_TRUE(r.ok) << r.log.firstError();
    // This must stop the test on a mismatch, because the loop indexes both lists together.
    ASSERT_EQ(r.log.numbers.size(), values.size());
    int wrong = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Number& read = r.log.numbers[i];
        // Integral values such as 1.0 must come back as doubles too, so the written text has to
        // keep a mark of the type, as "0.0" does.
        EXPECT_TRUE(read.isDouble) << i;
        // The count goes up only when the bits differ, and the output stops after ten failures.
        // The check after the loop still sees the full number.
        if (bitsOf(read.real) != bitsOf(values[i]) && ++wrong <= 10) {
            ADD_FAILURE() << std::hexfloat << values[i] << " read back as " << read.real << " (" << i << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(JsonReader, NegativeZeroKeepsItsSign)
{
    EXPECT_EQ(writeDoubles({-0.0, 0.0}), "[-0.0,0.0]");
    // "-0e5" is a double because of its exponent and keeps the sign; "-0" has neither point nor
    // exponent and is read as an integer.
    const NumberResult r = readNumbers("[-0.0, 0.0, -0e5, -0]");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.log.numbers.size(), 4u);
    EXPECT_EQ(bitsOf(r.log.numbers[0].real), bitsOf(-0.0));
    EXPECT_EQ(bitsOf(r.log.numbers[1].real), bitsOf(0.0));
    EXPECT_EQ(bitsOf(r.log.numbers[2].real), bitsOf(-0.0));
    EXPECT_FALSE(r.log.numbers[3].isDouble);  // an integer has no negative zero
    EXPECT_EQ(r.log.numbers[3].integer, 0);
}

TEST(JsonReader, NumberTexts)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // These zeros push digits far out of range so that only the exponent can bring them back:
    // "0.", 400 zeros and "1e400" is 10^-401 * 10^400 = 0.1. The range must therefore be judged on
    // the whole number, not on its digits or exponent alone.
    const std::string many(400, '0');
    enum Kind { kInt, kDouble, kFails };
    // The integer counts for kInt and the real for kDouble; the unused one is 0. Neighbouring rows
    // straddle a border. 2.4703282292062328e-324 is just above half the smallest subnormal and
    // rounds up to it, while the value ending in 7 is just below and becomes 0. Leading zeros do
    // not count towards the 64-bit limit, so the padded minimum is still an integer. A blank may
    // stand before the exponent's sign but not after it: "1e -2" is 0.01, "1e- 2" fails.
    const struct {
        std::string text;
        Kind kind;
        std::int64_t integer;
        double real;
    } cases[] = {
        {"0", kInt, 0, 0},
        {"-7", kInt, -7, 0},
        {"007", kInt, 7, 0},
        {"9223372036854775807", kInt, INT64_MAX, 0},
        {"-9223372036854775808", kInt, INT64_MIN, 0},
        {"-000009223372036854775808", kInt, INT64_MIN, 0},
        // integers beyond 64 bits are doubles, never wrapped
        {"9223372036854775808", kDouble, 0, 9223372036854775808.0},
        {"-9223372036854775809", kDouble, 0, -9223372036854775809.0},
        {"12345678901234567890", kDouble, 0, 12345678901234567890.0},
        {"-12345678901234567890", kDouble, 0, -12345678901234567890.0},
        {"1" + many, kDouble, 0, kInf},
        {"0.3", kDouble, 0, 0.3},
        {"0.1", kDouble, 0, 0.1},
        {"-0.3", kDouble, 0, -0.3},
        {"1.", kDouble, 0, 1.0},
        {"-007.50", kDouble, 0, -7.5},
        {"5 .25", kDouble, 0, 5.25},
        {"1.5e2", kDouble, 0, 150.0},
        {"2E-2", kDouble, 0, 0.02},
        {"2e+2", kDouble, 0, 200.0},
        {"1.e5", kDouble, 0, 1e5},
        {"1 e 2", kDouble, 0, 100.0},
        {"1e -2", kDouble, 0, 0.01},
        {"1 E +2", kDouble, 0, 100.0},
        {"1e0000000000000000000000000005", kDouble, 0, 1e5},
        // an exponent without digits is left out, the number is still a double
        {"1e", kDouble, 0, 1.0},
        {"1e+", kDouble, 0, 1.0},
        {"-1.5E-", kDouble, 0, -1.5},
        {"1.7976931348623157e308", kDouble, 0, DBL_MAX},
        {"2.2250738585072014e-308", kDouble, 0, DBL_MIN},
        {"4.9406564584124654e-324", kDouble, 0, std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", kDouble, 0, std::numeric_limits<double>::denorm_min()},
        {"0." + many + "1e400", kDouble, 0, 0.1},
        {"1" + many + "e-500", kDouble, 0, 1e-100},
        {"1" + std::string(5000, '0') + "e-5000", kDouble, 0, 1.0},  // past the in-place buffer
        // out of range: infinities and zeros with the number's sign, as strtod
        {"1e999", kDouble, 0, kInf},
        {"-1e999", kDouble, 0, -kInf},
        {"1.7976931348623159e308", kDouble, 0, kInf},
        {"1e99999999999999999999999", kDouble, 0, kInf},
        {"1" + many + "e-90", kDouble, 0, kInf},
        {"1e-999", kDouble, 0, 0.0},
        {"-1e-999", kDouble, 0, -0.0},
        {"2.4703282292062327e-324", kDouble, 0, 0.0},
        {"-1e-99999999999999999999999", kDouble, 0, -0.0},
        {"0." + many + many + "1e400", kDouble, 0, 0.0},
        {"0e999999", kDouble, 0, 0.0},
        {"-0e-999999", kDouble, 0, -0.0},
        // no digit after the sign, or a blank between
        {"-", kFails, 0, 0},
        {"-x", kFails, 0, 0},
        {"- 1", kFails, 0, 0},
        {"-.5", kFails, 0, 0},
        {"+1", kFails, 0, 0},
        {".5", kFails, 0, 0},
        {"x", kFails, 0, 0},
        // what the grammar does not take ends the number; the object then fails
        {"1. 5", kFails, 0, 0},
        {"1e- 2", kFails, 0, 0},
        {"1 E + 2", kFails, 0, 0},
        {"1e2.5", kFails, 0, 0},
        {"1..5", kFails, 0, 0},
        {"0x10", kFails, 0, 0},
    };
    for (const auto& c : cases) {
        // Some texts have thousands of digits, so failure messages show the first 40 characters.
        const std::string shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
        // The root must be a container, so the number is wrapped in an object. The closing brace
        // also exposes leftovers: "1e2.5" ends as a number after "1e2", and ".5" is then neither a
        // comma nor a brace.
        const NumberResult r = readNumbers("{\"n\":" + c.text + "}");
        if (c.kind == kFails) {
            EXPECT_FALSE(r.ok) << shown;
            continue;
        }
        ASSERT_TRUE(r.ok) << shown << ": " << r.log.firstError();
        EXPECT_TRUE(r.log.errors.empty()) << shown;
        ASSERT_EQ(r.log.numbers.size(), 1u) << shown;
        const Number& n = r.log.numbers[0];
        EXPECT_EQ(n.isDouble, c.kind == kDouble) << shown;
        if (c.kind == kInt)
            EXPECT_EQ(n.integer, c.integer) << shown;
        else
            EXPECT_EQ(bitsOf(n.real), bitsOf(c.real)) << shown << ": " << std::hexfloat << n.real;
    }
    // After a minus sign the number reader has already begun, so the missing digit gets its own
    // message. For texts such as "+1" only the failure is checked.
    for (const char* text : {"{\"n\":-}", "{\"n\":-x}", "{\"n\":- 1}", "{\"n\":-.5}"})
        EXPECT_EQ(readNumbers(text).log.firstError(), "Digit 0..9 expected when reading number.") << text;
}

TEST(JsonReader, DecodesEscapes)
{
    // The pair d83c dfb5 is one character: 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, four bytes in
    // UTF-8. An unknown escape is dropped together with its letter, so "a\qb" reads as "ab".
    const TextResult r =
        readText("[\"\\\"\\'\\/\\\\\\b\\f\\n\\r\\t\", \"\\u0041\\u00e9\", \"\\ud83c\\udfb5\", \"a\\qb\"]");
    ASSERT_TRUE(r.ok) << r.log.firstError();
    const std::vector<std::string> expected = {"[", "s:\"'/\\\b\f\n\r\t", "s:A\xc3\xa9", "s:\xf0\x9f\x8e\xb5", "s:ab",
                                               "]"};
    EXPECT_EQ(r.log.events, expected);
}

TEST(JsonReader, BadUnicodeEscapesFail)
{
    for (const char* text : {"[\"\\u12G4\"]", "[\"\\ud83c\"]", "[\"\\ud83cx\"]", "[\"\\udfb5\"]",
                             "[\"\\ud83c\\u0041\"]", "[\"\\u0000\"]", "{\"\\u}", "[\"\\u12"}) {
        const TextResult r = readText(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.log.errors.empty()) << text;
    }
    EXPECT_EQ(readText("{\"\\u}").log.firstError(), "Invalid \\u escape in string.");
}

TEST(JsonReader, NestingLimit)
{
    // The limit itself is still allowed; one level more fails.
    EXPECT_TRUE(readText(nested(kMaxNestingDepth, "[", "]")).ok);
    // The object form lacks its innermost value, yet the first error must be the depth, because
    // the limit is reached before that value is looked for.
    for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"k\":", "}"}}) {
        const TextResult r = readText(nested(kMaxNestingDepth + 1, open, close));
        EXPECT_FALSE(r.ok) << open;
        EXPECT_EQ(r.log.firstError(), kTooDeepMessage) << open;
    }
    EXPECT_FALSE(readText(nested(100000, "[", "]")).ok);
}

TEST(JsonReader, LongStringsGrowPastTheInPlaceBuffer)
{
    const std::string text(10000, 'x');
    const TextResult r = readText("{\"" + text + "\":\"" + text + "\"}");
    ASSERT_TRUE(r.ok);
    // Event 0 is the opening brace, so the member is event 1. Key and value are both long, so both
    // have to grow.
    EXPECT_EQ(r.log.events[1], text + "=s:" + text);
}

TEST(JsonBinaryReader, EmptyContainersAndNoOps)
{
    EXPECT_TRUE(readBinary({'[', ']'}).ok);
    EXPECT_TRUE(readBinary({'{', '}'}).ok);
    // 'N' is skipped before the root, between elements and before the closing mark, and leaves no
    // event; 'Z' is a null and does.
    const TextResult r = readBinary({'N', '[', 'N', 'i', 1, 'N', 'N', 'Z', 'N', ']'});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.log.events, (std::vector<std::string>{"[", "i:1", "null", "]"}));
}

TEST(JsonBinaryReader, ReadsEveryMarker)
{
    // Numbers are stored with the high byte first: 'I' with FF 7F is -129. The byte FF is -1 after
    // 'i' but 255 after 'U'. A key has a length but no 'S' before it, and a length may use
    // different integer markers, here 'i' and 'U'.
    const Bytes doc = {'{', 'i', 1,    'a',  '[', 'i', 0xFF, 'U', 0xFF, 'I', 0xFF, 0x7F, 'l',  0x80, 0,
                       0,   0,   'L',  0x80, 0,   0,   0,    0,   0,    0,   0,    'd',  0x3F, 0,    0,
                       0,   'D', 0x3F, 0xF8, 0,   0,   0,    0,   0,    0,   'C',  'x',  'S',  'U',  2,
                       'h', 'i', 'T',  'F',  'Z', ']', 'S',  'i', 1,    'k', '{',  '}',  '}'};
    const TextResult r = readBinary(doc);
    ASSERT_TRUE(r.ok) << r.log.firstError();
    const std::vector<std::string> expected = {
        "{",          "[a",         "i:-1", "i:255", "i:-129", "i:-2147483648", "i:-9223372036854775808",
        "d:0.500000", "d:1.500000", "s:x",  "s:hi",  "true",   "false",         "null",
        "]a",         "{k",         "}k",   "}"};
    EXPECT_EQ(r.log.events, expected);
}

// The binary readers take numbers from their bytes: nothing to drift. 'D'
// is read bit for bit, 'd' (a float, which the writer uses) widened exactly.
TEST(JsonBinaryReader, ReadsDoublesBitForBit)
{
    const double doubles[] = {0.1, 0.3, -0.0, DBL_MAX, std::numeric_limits<double>::denorm_min()};
    Bytes doc = {'['};
    for (double value : doubles) {
        doc.push_back('D');
        const std::uint64_t bits = bitsOf(value);
        // Shifting from 56 down to 0 puts the highest byte first, as the format wants it.
        for (int shift = 56; shift >= 0; shift -= 8)
            doc.push_back(std::uint8_t(bits >> shift));
    }
    doc.push_back('d');
    // 0.1f widened to a double is not the double 0.1, so the last check compares with
    // double(0.1f).
    const std::uint32_t floatBits = std::bit_cast<std::uint32_t>(0.1f);
    for (int shift = 24; shift >= 0; shift -= 8)
        doc.push_back(std::uint8_t(floatBits >> shift));
    doc.push_back(']');

    NumberLog fromStream;
    Bytes copy = doc;
    MemoryStream stream(copy.data(), std::int32_t(copy.size()));
    ASSERT_TRUE(BinaryReader(stream, fromStream, fromStream).parse());
    NumberLog fromBuffer;
    Bytes inPlace = doc;
    Core::IO::Buffer buffer(inPlace.data(), std::uint32_t(inPlace.size()), false);
    ASSERT_TRUE(BinaryBufferReader(buffer, fromBuffer, fromBuffer).parse());
    for (const NumberLog* log : {&fromStream, &fromBuffer}) {
        // One more than the doubles, for the float at the end. Stopping here on a mismatch keeps
        // the indexing and back() valid.
        ASSERT_EQ(log->numbers.size(), std::size(doubles) + 1);
        for (std::size_t i = 0; i < std::size(doubles); ++i)
            EXPECT_EQ(bitsOf(log->numbers[i].real), bitsOf(doubles[i])) << i;
        EXPECT_EQ(bitsOf(log->numbers.back().real), bitsOf(double(0.1f)));
    }
}

TEST(JsonBinaryReader, MalformedDocumentsFail)
{
    // An empty message means that the reader must fail without a report. The same unsupported 'H'
    // is silent as an array element but reported as an object member. In the row with length 9
    // only two bytes are left, and the length 0xFF is -1 after 'i'.
    const struct {
        Bytes bytes;
        const char* firstError;
    } cases[] = {
        {{'i', 1}, "Object or array expected."},
        {{}, "Object or array expected."},
        {{'[', '#', 'i', 1, 'Z'}, ""},  // declared count: quiet first element
        {{'[', 'Z', 'H', 'i', 1, '1', ']'}, ""},
        {{'{', 'i', 1, 'a', 'H', 'i', 1, '1', '}'}, "High-precision number (H) not supported."},
        {{'{', 'i', 1, 'a', 'Q', '}'}, "Invalid Type."},
        {{'{', 'i', 1, 'a', 'S', 'i', 9, 'x', '}'}, "String is shorter than expected."},
        {{'[', 'S', 'i', 0xFF, ']'}, ""},
        {{'[', 'S', ']'}, ""},
        {{'{', 'i', 1, 'a', 'i', 1, 'S', '}'}, ""},
        {{'[', 'i', 1}, ""},
        {{'[', 'I', 1}, ""},
    };
    for (const auto& c : cases) {
        const TextResult r = readBinary(c.bytes);
        EXPECT_FALSE(r.ok) << std::string(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(r.log.firstError(), c.firstError) << std::string(c.bytes.begin(), c.bytes.end());
    }
}

TEST(JsonBinaryReader, NestingLimit)
{
    EXPECT_TRUE(readBinary(bytesOf(nested(kMaxNestingDepth, "[", "]"))).ok);
    const TextResult r = readBinary(bytesOf(nested(kMaxNestingDepth + 1, "[", "]")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.log.firstError(), kTooDeepMessage);
    std::string objects;
    // Each further level is a key of length 1, 'k', and an opening brace. The loop includes the
    // limit, so it opens one object more than allowed. The escape \x01 ends before 'k' because
    // that is not a hex digit.
    for (int i = 0; i <= kMaxNestingDepth; ++i)
        objects += i == 0 ? "{" : "i\x01k{";
    EXPECT_EQ(readBinary(bytesOf(objects + std::string(std::size_t(kMaxNestingDepth + 1), '}'))).log.firstError(),
              kTooDeepMessage);
}

TEST(JsonBinaryReader, BufferReaderPassesTextsInPlace)
{
    Bytes doc = {'{', 'i', 3, 'k', 'e', 'y', 'S', 'i', 2, 'h', 'i', 'i', 1, 'c', 'C', 'z', '}'};
    // The buffer lies over doc itself and not over a copy, so the checks at the end can see what
    // the reader wrote.
    Core::IO::Buffer buffer(doc.data(), std::uint32_t(doc.size()), false);
    EventLog log;
    BinaryBufferReader reader(buffer, log, log);
    ASSERT_TRUE(reader.parse());
    // EventLog copies names and texts into its own strings during the calls, so they do not depend
    // on the buffer later.
    EXPECT_EQ(log.events, (std::vector<std::string>{"{", "key=s:hi", "c=s:z", "}"}));
    const std::int32_t both = Core::AttributeHandler::kBorrowedName | Core::AttributeHandler::kBorrowedText;
    EXPECT_EQ(log.flags, (std::vector<std::int32_t>{1, both, both, 1}));
    // This byte was the 'S' that announces the value, so the reader must have fetched it before
    // writing the terminator over it.
    EXPECT_EQ(doc[6], 0);  // the marker after "key" became its terminator
    EXPECT_EQ(doc[11], 0);  // and the one after "hi"
}

TEST(JsonBinaryReader, TextAtTheEndOfTheBufferFails)
{
    // The text ends on the last byte, which leaves no room for a terminator inside the buffer. The
    // reader must fail and not write past the end.
    Bytes doc = {'[', 'S', 'i', 2, 'h', 'i'};
    Core::IO::Buffer buffer(doc.data(), std::uint32_t(doc.size()), false);
    EventLog log;
    BinaryBufferReader reader(buffer, log, log);
    EXPECT_FALSE(reader.parse());
}

TEST(JsonBinaryReader, TruncatedInputFails)
{
    MemoryStream stream;
    BinaryWriter writer(stream);
    writer.beginObject(nullptr, 0);
    writer.setString("s", "some text", 0);
    writer.setInt("i", 123456789, 0);
    writer.beginArray("a", 0);
    writer.setDouble(nullptr, 0.25, 0);
    writer.endArray(nullptr, 0);
    writer.endObject(nullptr, 0);
    const Bytes whole(stream.data(), stream.data() + stream.getLength());
    ASSERT_TRUE(readBinary(whole).ok);
    // The cuts fall between values as well as inside names, lengths and multi-byte numbers.
    // readBinary also checks at each cut that both readers agree on the failure.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_FALSE(readBinary(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut))).ok) << cut;
}
