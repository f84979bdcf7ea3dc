#pragma once
// How many documents wait for a window to take them.
#include "ui-win32/app_control/app_pending_documents.h"

#include <cstddef>
#include <mutex>

struct App_pending_documents_test_access {
    static std::size_t size(const App_pending_documents& pending)
    {
        std::lock_guard lock(pending.m_lock);
        return pending.m_documents.size();
    }
};
