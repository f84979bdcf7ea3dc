// Score_frame: the boxes of its staves.
#include "score/layout/score_frame.h"

// Keeps m_boxes and m_grace_offsets in step, since both are indexed by staff.
void Score_frame::resizeBoxes(std::size_t staff_count)
{
    m_boxes.resize(staff_count);
    m_grace_offsets.resize(staff_count);
}

void Score_frame::removeBox(std::size_t staff_idx)
{
    // Each vector is checked by its own size, because computeSpacing can leave m_grace_offsets
    // longer than m_boxes.
    if (staff_idx < m_boxes.size())
        m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(staff_idx));
    if (staff_idx < m_grace_offsets.size())
        m_grace_offsets.erase(m_grace_offsets.begin() + static_cast<std::ptrdiff_t>(staff_idx));
}

std::size_t Score_frame::maxGraceBoxIndex() const
{
    std::size_t best = 0;
    // The strict comparison keeps the earlier box: counts 0, 2, 2 give 1.
    for (std::size_t i = 1; i < m_boxes.size(); ++i) {
        if (m_boxes[i].m_initial_grace_count > m_boxes[best].m_initial_grace_count)
            best = i;
    }
    return best;
}
