#pragma once
// What tests reach of the application object behind its public calls: the
// body its window threads run, how many run, and the documents waiting.
#include "tests/ui-win32/app_control/app_pending_documents_test_access.h"
#include "ui-win32/app_control/app_window_threads.h"
#include "ui-win32/application/qelappctl.h"

#include <cstddef>
#include <utility>

struct QelAppCtl_test_access {
    // The body new window threads run instead of windowThreadMain; an
    // empty function restores it.
    static void setWindowThreadBody(QelAppCtl& app, Window_thread_body body)
    {
        app.m_window_threads->setBody(std::move(body));
    }
    // Window threads running, as the main loop counts them.
    static std::size_t windowThreadCount(const QelAppCtl& app) { return app.m_window_threads->size(); }
    static std::size_t pendingDocumentCount(const QelAppCtl& app)
    {
        return App_pending_documents_test_access::size(*app.m_pending);
    }
};
