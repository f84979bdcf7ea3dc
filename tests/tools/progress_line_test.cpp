// The progress line of long conversions: nothing off a terminal or before
// the work has run long enough; one line rewritten in place, ended once; a
// PDF's pages counted as the job draws them.
#include "tests/tools/temp_folder.h"
#include "text/text_convert.h"
#include "tools/scrivo-convert/progress_line.h"
#include "tools/scrivo-convert/score_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono_literals;

const std::string kProgressDemo = std::string(SCRIVO_DEMO_FOLDER) + "/etude-for-two.scrivo";

std::string fileText(std::FILE* file)
{
    // The stream was last written to, and C wants a flush or a reposition before it is read.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    // The character is kept as an int so that EOF stays distinct from a byte of 255.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text.push_back(static_cast<char>(c));
    return text;
}

TEST(ProgressLine, ShowsOnlyWhenEnabledAndDueAndEndsTheLineOnce)
{
    struct Case {
        const char* what;
        bool enabled;
        std::chrono::steady_clock::duration after;
        const char* expected;
    };
    // A delay of an hour cannot pass during the test, and one of zero is over at once. In the
    // first two cases finish must write nothing either, since no line was begun.
    const Case cases[] = {
        {"off a terminal", false, 0s, ""},
        {"before it is due", true, 1h, ""},
        {"due", true, 0s, "\rscrivo-convert: page 1 of 2 \rscrivo-convert: page 2 of 2 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        {
            // The line's scope closes before the file is read, so anything written at its
            // destruction would count as well.
            Progress_line line(c.enabled, out, c.after);
            line.show("page 1 of 2");
            line.show("page 2 of 2");
            line.finish();
            // The second call must not add another newline.
            line.finish();
        }
        EXPECT_EQ(fileText(out), c.expected);
        std::fclose(out);
    }
}

TEST(ProgressLine, APdfCountsItsPagesOnlyWhenAsked)
{
    for (const bool progress : {false, true}) {
        SCOPED_TRACE(progress ? "asked" : "not asked");
        Temp_folder folder;
        Convert_options options;
        options.progress = progress;
        // Without a delay the single page of this short job is due at once. It is set in both
        // rounds, so the silence of the first comes from the progress switch alone.
        options.progress_after = 0ms;
        Convert_outcome outcome;
        const std::string pdf = (folder.path() / "demo.pdf").string();
        testing::internal::CaptureStderr();
        const bool ok = convertFile(utf8StringToWide(kProgressDemo), utf8StringToWide(pdf), outcome, options);
        // Taken before the assertion, so that the capture has ended even when the conversion
        // fails.
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ok) << toUtf8(outcome.m_message);
        if (progress)
            EXPECT_EQ(errors, "\rscrivo-convert: writing " + pdf + ": page 1 of 1 \n");
        else
            EXPECT_EQ(errors, "");
    }
}

}  // namespace
