/*
 * Runs the base64, base32 and hexadecimal coders in both directions and checks the factory that
 * makes stream filters. Data passes through a driver loop that feeds input, collects output and
 * then flushes with final steps. A filter may take input without producing anything, or hand out
 * pending bytes without taking input, so the loop relies on both counts. Separate tests cover
 * short output buffers, malformed text and refused identifiers.
 */
#include "cloud/base/auto_ptr.h"
#include "cloud/io/stream_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Zyn;

// Runs a filter as the filtering streams do: steps while input remains and
// a step makes progress, then final steps until one produces nothing.
// outputRoom limits each step's output buffer.
std::string run(IDataTransformer& filter, const std::string& input, std::int32_t outputRoom = 16384)
{
    std::string output;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(outputRoom));
    EXPECT_EQ(filter.open(16384, 16384), kResultOk);
    std::size_t position = 0;
    // The first pass offers input, the second offers none and asks for what is still held back,
    // such as a padded last block.
    for (bool final : {false, true}) {
        // The bound ends the test if a filter never stops reporting progress.
        for (int guard = 0; guard < 100000; ++guard) {
            TransformDescriptor step;
            step.input = reinterpret_cast<const std::uint8_t*>(input.data()) + position;
            step.inputLength = final ? 0 : static_cast<std::int32_t>(input.size() - position);
            step.output = buffer.data();
            step.outputCapacity = outputRoom;
            step.final = final;
            std::int32_t consumed = 0;
            std::int32_t produced = 0;
            EXPECT_EQ(filter.transform(step, consumed, produced), kResultOk);
            EXPECT_LE(produced, 8) << "one block a step";
            position += static_cast<std::size_t>(consumed);
            output.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(produced));
            // Both counts have to be 0. A step that just fills a block produces nothing, and one
            // that delivers waiting output may consume nothing.
            if (consumed == 0 && produced == 0)
                break;
        }
    }
    // Input left over here would mean that the filter stopped making progress too early.
    EXPECT_EQ(position, input.size());
    filter.close();
    return output;
}

// Uses a fresh filter for each call, so nothing pending from one run can leak into the next.
std::string code(const Iid& coder, std::int32_t direction, const std::string& input, std::int32_t outputRoom = 16384)
{
    AutoPtr<IDataTransformer> filter(createStreamFilter(coder, direction));
    if (!filter) {
        // ASSERT macros work only in functions that return void, so the failure is recorded and an
        // empty string returned.
        ADD_FAILURE() << "no filter";
        return {};
    }
    return run(*filter.get(), input, outputRoom);
}

// Pairs raw bytes with their coded text; the decoding test uses it from text to bytes only.
struct CodingCase {
    Iid coder;
    std::string bytes;
    std::string text;
};

TEST(TextCoder, EncodesAndDecodesEachCoding)
{
    // Padding shows how full the last block is. "M" is 4Dh, whose bits 010011 01 are filled up to
    // 19 and 16, hence "TQ" and two '='. FB FF 00 splits into 62, 63, 60 and 0, which covers '+'
    // and '/'. In "foobar" five bytes fill one base32 block and the sixth starts another.
    const CodingCase cases[] = {
        {kClassBase64Coder, "M", "TQ=="},
        {kClassBase64Coder, "Ma", "TWE="},
        {kClassBase64Coder, "Man", "TWFu"},
        {kClassBase64Coder, "", ""},
        {kClassBase64Coder, std::string("\xFB\xFF\x00", 3), "+/8A"},
        {kClassBase32Coder, "f", "MY======"},
        {kClassBase32Coder, "foobar", "MZXW6YTBOI======"},
        {kClassBase32Coder, "", ""},
        {kClassHexCoder, std::string("\x00\xAB", 2), "00AB"},
        {kClassHexCoder, "", ""},
    };
    for (const CodingCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(code(c.coder, kFilterEncode, c.bytes), c.text);
        EXPECT_EQ(code(c.coder, kFilterDecode, c.text), c.bytes);
        // Decoded bytes that do not fit wait for the next step.
        EXPECT_EQ(code(c.coder, kFilterDecode, c.text, 1), c.bytes);
    }
}

TEST(TextCoder, EncodedBlockWaitsForAnOutputWithRoom)
{
    AutoPtr<IDataTransformer> encoder(createStreamFilter(kClassBase64Coder, kFilterEncode));
    ASSERT_TRUE(encoder);
    const std::uint8_t bytes[] = {'M', 'a', 'n'};
    std::uint8_t small[3] = {'x', 'x', 'x'};
    // Three bytes code to four characters, but the output has room for three. The input is
    // consumed all the same, and the block stays in the encoder; no part of it is written.
    TransformDescriptor step{bytes, small, 3, 3, false};
    std::int32_t consumed = 0;
    std::int32_t produced = 0;
    encoder->transform(step, consumed, produced);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(produced, 0);
    EXPECT_EQ(std::string(small, small + 3), "xxx");
    std::uint8_t room[8] = {};
    // No input is needed to fetch the waiting block, and the step does not have to be final.
    const TransformDescriptor next{nullptr, room, 0, 8, false};
    encoder->transform(next, consumed, produced);
    EXPECT_EQ(produced, 4);
    EXPECT_EQ(std::string(room, room + 4), "TWFu");
}

TEST(TextCoder, LongInputHasNoLineBreaks)
{
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    const std::string text = code(kClassBase64Coder, kFilterEncode, bytes);
    // 3000 bytes are 1000 groups of three, each giving four characters, with no padding.
    EXPECT_EQ(text.size(), 4000u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(code(kClassBase64Coder, kFilterDecode, text), bytes);
}

TEST(TextCoder, DecodingReportsNoErrors)
{
    // In "TW\nFu" the line break takes a place in the block: 19, 22, 0, 5 give 4D 60 05, and 'u'
    // is left as a partial block that yields nothing. In "tq==" the values are 45 and 42, which
    // give B6. A hexadecimal pair of unknown letters still yields a zero byte.
    const CodingCase cases[] = {
        {kClassHexCoder, std::string("\x00\xAB", 2), "00ab"},  // hexadecimal and base32 fold case
        {kClassBase32Coder, "f", "my======"},
        {kClassBase64Coder, "M", "TQ=="},
        {kClassBase64Coder, "", "TQ"},  // a partial block decodes as nothing
        {kClassBase64Coder, "Man", "TWFuTQ"},
        // A line break or '*' counts as 0; the rest of the block moves on.
        {kClassBase64Coder, std::string("\x4D\x60\x05", 3), "TW\nFu"},
        {kClassBase64Coder, std::string("\x4D\x60\x2E", 3), "TW*u"},
        // base64 does not fold case: 'tq==' is another byte.
        {kClassBase64Coder, "\xB6", "tq=="},
        {kClassHexCoder, std::string("\x00", 1), "zz"},
    };
    for (const CodingCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(code(c.coder, kFilterDecode, c.text), c.bytes);
    }
}

TEST(StreamFilter, FactoryAnswersByIdentifierAndDirection)
{
    const Iid unknown = iidFromText("{00000000-0000-0000-0000-000000000001}");
    struct Case {
        Iid classId;
        std::int32_t direction;
        bool made;
    };
    // A known identifier is not enough: directions other than encode and decode are refused, and
    // an unknown identifier is refused in both.
    const Case cases[] = {
        {kClassBase64Coder, kFilterEncode, true},
        {kClassBase64Coder, kFilterDecode, true},
        {kClassHexCoder, 2, false},
        {kClassBase32Coder, -1, false},
        {unknown, kFilterEncode, false},
        {unknown, kFilterDecode, false},
        {kClassZlibFilter, 2, false},
    };
    for (const Case& c : cases) {
        AutoPtr<IDataTransformer> filter(createStreamFilter(c.classId, c.direction));
        EXPECT_EQ(static_cast<bool>(filter), c.made) << c.direction;
        if (!filter)
            continue;
        // Two different starting values make sure that both sizes are really stored.
        std::int32_t input = 1;
        std::int32_t output = 2;
        filter->getBufferSizes(input, output);
        EXPECT_EQ(input, 16384);
        EXPECT_EQ(output, 16384);
        void* same = nullptr;
        ASSERT_EQ(filter->queryInterface(kIidDataTransformer, &same), kResultOk);
        EXPECT_EQ(same, filter.get());
        // The query added a reference of its own, which must go back before the AutoPtr drops the
        // last one.
        filter->release();
    }
    // The direction tells encoder from decoder.
    EXPECT_EQ(code(kClassBase64Coder, kFilterDecode, "TWFu"), "Man");
}

}  // namespace
