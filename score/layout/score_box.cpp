// Score_box: construction, deep copies and resets.
#include "score/layout/score_box.h"

#include "score/layout/score_object.h"

namespace {

// Room a reset box gives above and below the staff centre.
constexpr float kResetRoom = 30.0f;

}  // namespace

Score_box::Score_box() = default;
Score_box::Score_box(Score_box&&) noexcept = default;
Score_box& Score_box::operator=(Score_box&&) noexcept = default;
Score_box::~Score_box() = default;

Score_box::Score_box(const Score_box& other)
    : m_width(other.m_width), m_left(other.m_left), m_right(other.m_right), m_above(other.m_above),
      m_below(other.m_below), m_above_hittest(other.m_above_hittest), m_below_hittest(other.m_below_hittest),
      m_left_hittest(other.m_left_hittest), m_right_hittest(other.m_right_hittest),
      m_partially_completed(other.m_partially_completed), m_rhythmic_empty(other.m_rhythmic_empty),
      m_rhythmic_total(other.m_rhythmic_total), m_initial_grace_count(other.m_initial_grace_count),
      m_rest_measure(other.m_rest_measure)
{
    // A slot stays where it was even when its class cannot clone, so that
    // connectors' object indexes keep pointing at the same objects.
    m_objects.reserve(other.m_objects.size());
    for (const auto& object : other.m_objects)
        m_objects.emplace_back(object ? object->clone() : nullptr);
}

Score_box& Score_box::operator=(const Score_box& other)
{
    if (this != &other) {
        Score_box copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Score_box::reset()
{
    const std::int32_t grace_count = m_initial_grace_count;
    *this = Score_box();
    m_initial_grace_count = grace_count;
}

void Score_box::resetWithRoom()
{
    reset();
    m_above = kResetRoom;
    m_above_hittest = kResetRoom;
    m_below = -kResetRoom;
    m_below_hittest = -kResetRoom;
}
