/*
 * A locked first-in, first-out queue of documents with their import warnings. push() takes
 * ownership of the model, which must not be null because take() dereferences it.
 */
#include "ui-win32/app_control/app_pending_documents.h"

#include "score/model/score_model.h"

#include <utility>

App_pending_documents::App_pending_documents() = default;
App_pending_documents::~App_pending_documents() = default;

void App_pending_documents::push(std::unique_ptr<Score_model> model, std::vector<ustring> importWarnings)
{
    std::lock_guard lock(m_lock);
    m_documents.push_back({std::move(model), std::move(importWarnings)});
}

bool App_pending_documents::take(Score_model& model, std::vector<ustring>& importWarnings)
{
    Pending_document first;
    {
        std::lock_guard lock(m_lock);
        if (m_documents.empty())
            return false;
        first = std::move(m_documents.front());
        m_documents.pop_front();
    }
    // Copied outside the lock, so that a large score does not hold up push().
    model = *first.model;
    importWarnings = std::move(first.importWarnings);
    return true;
}
