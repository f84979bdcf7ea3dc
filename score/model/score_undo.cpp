// Undo and redo. Both stacks hold deltas that applyDelta built as inverses;
// applying a step yields the step for the other stack. A step leaves its
// stack only after it applied, so a failing step can be tried again.

#include "score/model/score_model.h"

void Score_model::pushUndo(const Core_packet_list& inverse)
{
    m_undo_stack.push_back(inverse);
    m_undo_state_ids.push_back(m_current_state_id);
    m_current_state_id = m_next_state_id++;
    m_redo_stack.clear();
}

void Score_model::mergeUndo(const Core_packet_list& inverse)
{
    if (m_undo_stack.empty()) {
        m_undo_stack.push_back(inverse);
        m_undo_state_ids.push_back(m_current_state_id);
        m_current_state_id = m_next_state_id++;
        return;
    }
    // The later change is undone first.
    Core_packet_list merged = inverse;
    merged.appendList(m_undo_stack.back());
    m_undo_stack.back() = std::move(merged);
}

bool Score_model::undo()
{
    if (m_undo_stack.empty())
        return false;
    Core_packet_list redo_step;
    applyDelta(m_undo_stack.back(), redo_step, true);
    m_undo_stack.pop_back();
    m_redo_state_ids.push_back(m_current_state_id);
    if (!m_undo_state_ids.empty()) {
        m_current_state_id = m_undo_state_ids.back();
        m_undo_state_ids.pop_back();
    }
    m_redo_stack.push_back(std::move(redo_step));
    return true;
}

bool Score_model::redo()
{
    if (m_redo_stack.empty())
        return false;
    Core_packet_list undo_step;
    applyDelta(m_redo_stack.back(), undo_step, true);
    m_redo_stack.pop_back();
    m_undo_stack.push_back(std::move(undo_step));
    m_undo_state_ids.push_back(m_current_state_id);
    if (!m_redo_state_ids.empty()) {
        m_current_state_id = m_redo_state_ids.back();
        m_redo_state_ids.pop_back();
    }
    return true;
}

void Score_model::clearUndoHistory()
{
    m_undo_stack.clear();
    m_redo_stack.clear();
    m_saved_redo_stack.clear();
    m_undo_state_ids.clear();
    m_redo_state_ids.clear();
    m_current_state_id = 1;
    m_next_state_id = 2;
}

void Score_model::clearRedo()
{
    m_redo_stack.clear();
    m_saved_redo_stack.clear();
    m_redo_state_ids.clear();
}

void Score_model::saveRedoStack()
{
    m_saved_redo_stack = m_redo_stack;
}

void Score_model::restoreRedoStack()
{
    m_redo_stack = std::move(m_saved_redo_stack);
    m_saved_redo_stack.clear();
}
