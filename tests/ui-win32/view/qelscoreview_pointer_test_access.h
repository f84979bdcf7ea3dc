#pragma once
// The packet the drag under way found for the selection; null without one.
#include "core/core_packet.h"
#include "ui-win32/view/qelscoreview_drag.h"
#include "ui-win32/view/qelscoreview_pointer.h"

struct QelViewPointer_test_access {
    static const Core_packet* dragPacket(const QelViewPointer& pointer)
    {
        return pointer.m_drag ? &pointer.m_drag->info.m_initial_packet : nullptr;
    }
};
