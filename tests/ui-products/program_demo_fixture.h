#pragma once
// The built program started on the demo score for each test, and its window
// compared with a golden once the picture holds still.

#include "platform/graphics/gfx_surfaces.h"
#include "tests/support/test_data.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/program_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace program_tests {

class ProgramOnTheDemo : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        test_support::ProgramOptions options;
        options.scores = {test_support::demoScore()};
        session = test_support::ProgramSession::start(options, error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(session->waitUntilStable());
    }

    testing::AssertionResult looksLikeGolden(const char* golden, const test_support::PixelTolerance& tolerance)
    {
        if (!session->waitUntilStable())
            return testing::AssertionFailure() << "the window kept changing";
        auto shot = session->screenshot();
        if (!shot)
            return testing::AssertionFailure() << "no screenshot";
        return test_support::matchesGolden(*shot, testDataFolder() / golden, tolerance);
    }

    std::unique_ptr<test_support::ProgramSession> session;
};

}  // namespace program_tests
