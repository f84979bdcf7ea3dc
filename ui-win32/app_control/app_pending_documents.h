#pragma once
// Documents waiting for a new window: appended on the asking thread, taken,
// oldest first, on the new window's thread. Any thread.

#include "text/ustring.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class Score_model;

class App_pending_documents {
public:
    App_pending_documents();
    ~App_pending_documents();
    App_pending_documents(const App_pending_documents&) = delete;
    App_pending_documents& operator=(const App_pending_documents&) = delete;

    // With what its import warned of.
    void push(std::unique_ptr<Score_model> model, std::vector<ustring> importWarnings);
    // The oldest into model; false when none waits.
    bool take(Score_model& model, std::vector<ustring>& importWarnings);

private:
    friend struct App_pending_documents_test_access;
    struct Pending_document {
        std::unique_ptr<Score_model> model;
        std::vector<ustring> importWarnings;
    };
    mutable std::mutex m_lock;
    std::deque<Pending_document> m_documents;
};
