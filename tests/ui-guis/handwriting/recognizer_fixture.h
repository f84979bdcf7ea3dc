/*
 * Loads a demo score, builds and pastes up its first layout and starts a recogniser over a
 * scripted engine before each test. The recogniser owns the engine; the fixture keeps a plain
 * pointer to it, through which a test sets the coming results and reads the log of calls. Strokes
 * are placed by the frames and staves of the first system, so the layout has to be pasted up
 * first. Two counting helpers search the process-wide crash log and the engine's own log.
 */
#pragma once
// The recogniser over the scripted engine on the demo's pasted-up layout,
// shared by the recogniser's and the translation's tests.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"

#include "core/core_storage.h"
#include "platform/crash_log.h"
#include "score/check/score_open.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/pasteup/score_pasteup_driver.h"
#include "tests/ui-interface/ui_test_canvas.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace hw = platform::handwriting;

namespace recognizer_test {

// Counts entries, not occurrences. The crash log is shared by the whole process and may hold lines
// of earlier tests, so a caller compares a count taken before with one taken after.
inline std::size_t logLinesWith(const std::u16string& text)
{
    std::size_t n = 0;
    for (const platform::CrashLogEntry& entry : platform::CrashLog::instance().entries())
        n += entry.text.find(text) != std::u16string::npos ? 1 : 0;
    return n;
}

// Matches whole log lines, arguments included.
inline std::size_t callsOf(const hw::Scripted_engine& engine, const std::string& name)
{
    return std::size_t(std::count(engine.log.begin(), engine.log.end(), name));
}

class RecognizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Core_storage context;
        ASSERT_TRUE(openScoreFile(context, utf8StringToWide(SCRIVO_DEMO_FOLDER "/etude-for-two.scrivo"), model));
        ASSERT_TRUE(model.rebuildLayouts());
        layout = model.layoutAt(0);
        ASSERT_NE(layout, nullptr);
        runPasteup(model, *layout, canvas, false, false);
        ASSERT_GT(layout->systemCount(), 0u);
        ASSERT_GE(layout->m_systems[0].m_staves.size(), 2u);
        auto owned = std::make_unique<hw::Scripted_engine>();
        // The plain pointer is taken first, because the move below leaves owned empty.
        engine = owned.get();
        recognizer = std::make_unique<UI_myscript_recognizer>(std::move(owned), u"/support");
        ASSERT_TRUE(recognizer->startEngine());
        // Drops the calls made by the start, so a test sees only its own.
        engine->log.clear();
    }

    // A short stroke over a staff of a measure of the first system.
    UI_stroke on(std::size_t frame, std::size_t staff) const
    {
        const Score_system& system = layout->m_systems[0];
        const float x = system.m_frames[frame].m_x, y = system.m_staves[staff].m_center;
        return {{x + 4, y - 1, 3}, {x + 8, y + 1, 3}};
    }
    // The script's answers for the next recognitions.
    void answer(const std::string& text)
    {
        hw::Handwriting_script read;
        std::string error;
        // A script that cannot be read fails the test but returns only from here, with the old
        // results still in place.
        ASSERT_TRUE(hw::readHandwritingScript(text, read, error)) << error;
        engine->results = read.results;
    }
    // One stroke on a measure of the first system's staff.
    bool recognizeOn(std::size_t frame = 0, std::size_t staff = 0)
    {
        UI_stroke_list strokes;
        strokes.addStroke(on(frame, staff));
        return recognizer->recognize(model, *layout, &canvas, strokes, 1);
    }
    static UI_stroke offStaff() { return {{-5000, 90000, 3}, {-4990, 90010, 3}}; }
    std::uint32_t partOf(std::size_t staff) const
    {
        return std::uint32_t(layout->m_systems[0].m_staves[staff].m_part_id);
    }

    Score_model model;
    Score_layout* layout = nullptr;
    Ui_test_canvas canvas;
    // Valid only as long as recognizer, which owns the engine.
    hw::Scripted_engine* engine = nullptr;
    std::unique_ptr<UI_myscript_recognizer> recognizer;
};

}  // namespace recognizer_test
