#pragma once
// The demo score opened as the program opens it, with its first page view
// pasted up as for print.

#include "app/app_startup.h"
#include "core/core_storage.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "text/text_convert.h"

#include <gtest/gtest.h>

// Fails the test unless the page view is laid out; call it under
// ASSERT_NO_FATAL_FAILURE.
inline void openDemoFirstPage(Score_model& model, Score_layout*& layout)
{
    // The data folder, the music font and the archived classes, as the
    // program sets them up.
    startApplication(utf8StringToWide(SCRIVO_RESOURCES_FOLDER));
    Core_storage context;
    ASSERT_TRUE(openScoreModel(context, utf8StringToWide(SCRIVO_DEMO_FOLDER "/etude-for-two.scrivo"), model, nullptr))
        << toUtf8(context.errorText());
    const std::int32_t index = firstPageView(model);
    ASSERT_GE(index, 0);
    ustring error;
    ASSERT_TRUE(pasteupViewForPrint(model, static_cast<std::uint32_t>(index), error)) << toUtf8(error);
    layout = model.layoutAt(static_cast<std::uint32_t>(index));
    ASSERT_NE(layout, nullptr);
}
