#include "platform/debug_output.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(DebugOutput, CaptureTakesEachWriteWholeAndEndsWithItsScope)
{
    {
        Debug_output_capture capture;
        writeDebugOutput("first line\n");
        writeDebugOutput("");
        writeDebugOutput(nullptr);
        writeDebugOutput("second");
        EXPECT_EQ(capture.writeCount(), 3);
        EXPECT_EQ(capture.text(), "first line\nsecond");
        EXPECT_EQ(capture.lastWrite(), "second");
    }
    // Without a capture the text goes to stderr as it is.
    testing::internal::CaptureStderr();
    writeDebugOutput("to stderr\n\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr\n\n");
}

}  // namespace
}  // namespace platform
