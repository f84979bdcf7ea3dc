#pragma once
// How often the listener's poll ran: an idle listener adds nothing.
#include "ui-win32/app_control/instance_handoff.h"

#include <atomic>
#include <cstdint>

struct Hand_off_listener_test_access {
    static std::uint64_t pollCount(const Hand_off_listener& listener)
    {
        return listener.m_polls.load(std::memory_order_relaxed);
    }
};
