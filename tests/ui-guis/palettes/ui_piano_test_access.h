#pragma once
// What the piano keyboard shows, for the tests.

#include "ui-guis/palettes/ui_piano.h"
#include "ui-interface/ui_item.h"

#include <algorithm>
#include <cstdint>
#include <memory>

struct UI_piano_test_access {
    // A key shows pressed while every item of its resting picture is hidden.
    static bool isKeyShownPressed(const UI_piano& piano, std::int32_t note)
    {
        const auto found = piano.m_key_items.find(note);
        if (found == piano.m_key_items.end() || found->second.empty())
            return false;
        return std::all_of(found->second.begin(), found->second.end(),
                           [](const std::shared_ptr<UI_item>& item) { return item->m_hidden; });
    }
};
