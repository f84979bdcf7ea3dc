#pragma once
// What tests read of the scripted handwriting engine that the program never
// asks.

#include "platform/handwriting/handwriting_engine.h"

#include <cstddef>

namespace platform::handwriting {

struct Scripted_engine_test_access {
    // Objects made and not released.
    static std::size_t liveObjects(const Scripted_engine& engine)
    {
        std::size_t n = 0;
        for (const Scripted_engine::Object& object : engine.m_objects)
            n += object.alive ? 1 : 0;
        return n;
    }
};

}  // namespace platform::handwriting
