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
        if (c.bytes.size() > 1) {
            EXPECT_EQ(decodeUtf8(c.bytes.data(), c.bytes.size() - 1, decoded), kUtfStepNeedMore);
        }
    }
    unsigned char out[6];
    EXPECT_EQ(encodeUtf8(0x80000000u, out), 0);
}

TEST(UtfSteps, Utf8RefusesBadLeadsContinuationsAndOverlongForms)
{
    const Bytes refused[] = {
        {0x80}, {0xBF}, {0xC0, 0x80}, {0xC1, 0xBF}, {0xFE}, {0xFF},
        {0xC3, 0x41}, {0xE2, 0x82, 0x41},
        {0xE0, 0x80, 0x80}, {0xF0, 0x80, 0x80, 0x80}, {0xFC, 0x80, 0x80, 0x80, 0x80, 0x80},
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
    EXPECT_EQ(decodeUtf16(pair.data(), 3, true, decoded), kUtfStepNeedMore);
    const Bytes lone{0x00, 0xD8, 0x41, 0x00};
    EXPECT_EQ(decodeUtf16(lone.data(), 4, false, decoded), kUtfStepInvalid);
    const Bytes trail{0x00, 0xDC};
    EXPECT_EQ(decodeUtf16(trail.data(), 2, false, decoded), kUtfStepInvalid);
}

}  // namespace utf_steps_test
