#pragma once
// The window's recogniser replaced by a test's own; its engine counts as
// started when there is one.
#include "ui-guis/handwriting/ui_myscript_recognizer.h"
#include "ui-win32/input/window_input.h"

#include <memory>
#include <utility>

struct QelWindowInput_test_access {
    static void setRecognizer(QelWindowInput& input, std::unique_ptr<UI_myscript_recognizer_protocol> recognizer)
    {
        input.m_recognizer = std::move(recognizer);
        input.m_engine_ready = input.m_recognizer != nullptr;
    }
};
