/*
 * Checks that a debug text reaches stderr in a single write, and that a capture takes the output
 * just as long as it lives.
 */
#include "platform/debug_output.h"

#include "tests/support/platform/debug_output_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(DebugOutput, EachTextIsOneWholeWriteToStderr)
{
    test_support::Debug_output_capture capture;
    writeDebugOutput("first line\n");
    writeDebugOutput("");
    writeDebugOutput(nullptr);
    writeDebugOutput("second");
    // Four calls, two writes: the count would show a text that was split, which the joined text
    // could not.
    EXPECT_EQ(capture.writeCount(), 2) << "an empty text and null write nothing";
    EXPECT_EQ(capture.text(), "first line\nsecond");
    EXPECT_EQ(capture.lastWrite(), "second");
}

TEST(DebugOutput, CaptureEndsWithItsScope)
{
    {
        test_support::Debug_output_capture capture;
        writeDebugOutput("caught");
        EXPECT_EQ(capture.text(), "caught");
    }
    // The capture above must have ended by now, or the text would not reach stderr.
    testing::internal::CaptureStderr();
    writeDebugOutput("to stderr\n\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n\n");
}

}  // namespace
}  // namespace platform
