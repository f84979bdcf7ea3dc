#include "score/model/score_model.h"

#include <atomic>

namespace {

// Every score window runs on a thread of its own and may create models at
// the same time, so the counter is atomic.
std::atomic<std::int32_t> g_document_counter{0};

}  // namespace

Score_model::Score_model() : m_document_id(g_document_counter.fetch_add(1) + 1) {}

void Score_model::setDocumentName(unit_vector& name)
{
    m_document_name = std::move(name);
    name.clear();
}

void Score_model::setRecovery(std::int32_t number, const ustring& folder)
{
    m_recovery_writer.clearStop();
    m_recovery_doc_number = number;
    m_recovery_folder = folder;
}

void Score_model::setFilePath(const char16_t* path)
{
    m_file_folder.clear();
    if (path == nullptr)
        return;
    const ustring full(path);
    const std::size_t last = full.find_last_of(u'/');
    if (last == ustring::npos)
        return;
    // The root keeps its separator, as a parent path does.
    m_file_folder = last == 0 ? ustring(u"/") : full.substr(0, last);
}
