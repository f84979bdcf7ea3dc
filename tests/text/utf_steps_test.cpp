/*
 * Checks the functions that encode or decode one code point at a time and return the number of
 * bytes used. A decoder that can't finish tells input that merely ends too early from input that
 * is wrong, so a caller reading in pieces knows whether to wait for more. Encoders answer 0 for a
 * value they can't write. The UTF-8 steps cover forms of up to six bytes and let surrogate values
 * through, whereas the UTF-16 steps refuse those. Fixed vectors check exact bytes, and a final
 * loop sends the code points both ways.
 */
#include "text/utf_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace utf_steps_test {

using Bytes = std::vector<unsigned char>;

TEST(UtfSteps, Utf8FormsOfOneToSixBytes)
{
    struct Case {
        char32_t codePoint;
        Bytes bytes;
    };
    // 0x200000 is the first value that needs five bytes: F8 carries no bits of it, and the next
    // byte holds 0x200000 >> 18 = 8, giving 88. 0x7FFFFFFF fills all 31 bits of the six-byte form.
    const Case cases[] = {
        {0x41, {0x41}},
        {0xE9, {0xC3, 0xA9}},
        {0x20AC, {0xE2, 0x82, 0xAC}},
        {0x1F600, {0xF0, 0x9F, 0x98, 0x80}},
        {0x200000, {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}},
    };
    for (const Case& c : cases) {
        unsigned char out[6] = {};
        const int written = encodeUtf8(c.codePoint, out);
        ASSERT_EQ(written, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(Bytes(out, out + written), c.bytes);
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size(), decoded), written);
        EXPECT_EQ(decoded, c.codePoint);
        // With its last byte missing, a valid sequence has to ask for more rather than count as
        // wrong. One-byte forms are left out, as nothing would remain to decode.
        if (c.bytes.size() > 1) {
            EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size() - 1, decoded), kUtfStepNeedMore);
        }
    }
    unsigned char out[6];
    // Needs a 32nd bit, one more than six bytes can carry.
    EXPECT_EQ(encodeUtf8(0x80000000u, out), 0);
}

// Stricter than utf8ToWide, which accepts C0 80. C1 BF would give 0x7F, a value that fits in one
// byte, so it is refused as overlong.
TEST(UtfSteps, Utf8RefusesBadLeadsContinuationsAndOverlongForms)
{
    const Bytes refused[] = {
        {0x80},
        {0xBF},
        {0xC0, 0x80},
        {0xC1, 0xBF},
        {0xFE},
        {0xFF},
        {0xC3, 0x41},
        {0xE2, 0x82, 0x41},
        {0xE0, 0x80, 0x80},
        {0xF0, 0x80, 0x80, 0x80},
        {0xFC, 0x80, 0x80, 0x80, 0x80, 0x80},
    };
    for (const Bytes& bytes : refused) {
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(bytes.data(), bytes.size(), decoded), kUtfStepInvalid) << int(bytes[0]);
    }
}

TEST(UtfSteps, Utf16PairsAndUnpairedSurrogates)
{
    unsigned char out[4] = {};
    ASSERT_EQ(encodeUtf16(0x1F600, false, out), 4);
    // Low byte first: 0x1F600 less 0x10000 is 0xF600, which splits into 0xD83D and 0xDE00. Passing
    // true as the second argument puts the high byte first.
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
    ASSERT_EQ(encodeUtf16(0xE9, true, out), 2);
    EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x00, 0xE9}));
    EXPECT_EQ(encodeUtf16(0xD800, false, out), 0);
    EXPECT_EQ(encodeUtf16(0xDFFF, false, out), 0);
    EXPECT_EQ(encodeUtf16(0x110000, false, out), 0);

    char32_t decoded = 0;
    const Bytes pair{0xD8, 0x3D, 0xDE, 0x00};
    EXPECT_EQ(decodeUtf16(pair.data(), 4, true, decoded), 4);
    EXPECT_EQ(decoded, 0x1F600u);
    // The high surrogate is complete but its partner is cut in half, so the answer is to wait for
    // more.
    EXPECT_EQ(decodeUtf16(pair.data(), 3, true, decoded), kUtfStepNeedMore);
    // The second unit is there but is no low surrogate, so more input wouldn't help and the answer
    // is invalid.
    const Bytes lone{0x00, 0xD8, 0x41, 0x00};
    EXPECT_EQ(decodeUtf16(lone.data(), 4, false, decoded), kUtfStepInvalid);
    const Bytes trail{0x00, 0xDC};
    EXPECT_EQ(decodeUtf16(trail.data(), 2, false, decoded), kUtfStepInvalid);
}

}  // namespace utf_steps_test

namespace utf_steps_vectors_test {

TEST(UtfSteps, DecodingVectors)
{
    struct Case {
        std::vector<unsigned char> bytes;
        int utf16;  // 0: UTF-8, 1: UTF-16 little-endian
        int result;
        char32_t codePoint;
    };
    // E0 9F BF would be 0x7FF, which fits in two bytes, so it is refused. ED A0 80 gives 0xD800
    // and is accepted, because the UTF-8 step doesn't check for surrogates.
    const Case cases[] = {
        {{0xC0, 0x80}, 0, kUtfStepInvalid, 0},
        {{0xE0, 0x9F, 0xBF}, 0, kUtfStepInvalid, 0},
        {{0xED, 0xA0, 0x80}, 0, 3, 0xD800},
        {{0xE2}, 0, kUtfStepNeedMore, 0},
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 5, 0x200000},
        {{0x3D, 0xD8, 0x00, 0xDE}, 1, 4, 0x1F600},
        {{0x00, 0xDE}, 1, kUtfStepInvalid, 0},
        {{0x3D, 0xD8}, 1, kUtfStepNeedMore, 0},
    };
    for (const Case& c : cases) {
        char32_t codePoint = 0;
        const int result = c.utf16 != 0 ? decodeUtf16(c.bytes.data(), c.bytes.size(), false, codePoint)
                                        : decodeUtf8(c.bytes.data(), c.bytes.size(), codePoint);
        EXPECT_EQ(result, c.result) << c.bytes.size() << " bytes from " << int(c.bytes[0]);
        // Rows that fail carry 0 only to fill the field; the output after a failure is not
        // checked.
        if (result > 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(codePoint), static_cast<std::uint32_t>(c.codePoint));
        }
    }
}

TEST(UtfSteps, EncodingVectorsAndSurrogateHelpers)
{
    unsigned char out[6] = {};
    ASSERT_EQ(encodeUtf8(0x10FFFF, out), 4);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{0xF4, 0x8F, 0xBF, 0xBF}));
    // The first value that needs six bytes, since five hold 26 bits.
    ASSERT_EQ(encodeUtf8(0x4000000, out), 6);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 6),
              (std::vector<unsigned char>{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}));
    ASSERT_EQ(encodeUtf16(0x1F600, true, out), 4);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{0xD8, 0x3D, 0xDE, 0x00}));
    EXPECT_LE(encodeUtf16(0xDC00, true, out), 0);

    EXPECT_TRUE(isHighSurrogate(0xD800));
    EXPECT_TRUE(isHighSurrogate(0xDBFF));
    EXPECT_FALSE(isHighSurrogate(0xDC00));
    EXPECT_FALSE(isHighSurrogate(0xD7FF));
    // 0x3D shifted left by ten is 0xF400; adding 0x200 and 0x10000 gives 0x1F600. The next two
    // lines are the lowest and highest possible pairs.
    EXPECT_EQ(static_cast<std::uint32_t>(combineSurrogates(0xD83D, 0xDE00)), 0x1F600u);
    EXPECT_EQ(static_cast<std::uint32_t>(combineSurrogates(0xD800, 0xDC00)), 0x10000u);
    EXPECT_EQ(static_cast<std::uint32_t>(combineSurrogates(0xDBFF, 0xDFFF)), 0x10FFFFu);
}

TEST(UtfSteps, EveryCodePointRoundTrips)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        unsigned char out[6] = {};
        const int length = encodeUtf8(c, out);
        // Starts outside the range of the loop, so a decoder that wrote nothing would be noticed.
        char32_t back = 0xFFFFFFFF;
        ASSERT_EQ(decodeUtf8(out, static_cast<std::size_t>(length), back), length)
            << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(static_cast<std::uint32_t>(back), static_cast<std::uint32_t>(c));
        // Surrogate values survive the UTF-8 round trip above, but encodeUtf16 refuses them, so
        // the rest is skipped.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        for (const bool big : {false, true}) {
            const int units = encodeUtf16(c, big, out);
            ASSERT_EQ(units, c < 0x10000 ? 2 : 4);
            ASSERT_EQ(decodeUtf16(out, static_cast<std::size_t>(units), big, back), units)
                << std::hex << static_cast<std::uint32_t>(c);
            ASSERT_EQ(static_cast<std::uint32_t>(back), static_cast<std::uint32_t>(c));
        }
    }
}

}  // namespace utf_steps_vectors_test
