// The phrase's places in its piece and the amounts at the piece's ends;
// apart from the drawing, whose layout records must not meet the score
// maps' records of the same names.
#include "score_obj/score_con_phrase.h"

#include "score/document/score_document.h"
#include "score/maps/score_time.h"
#include "score/queries/score_part_queries.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The phrases' level kind.
constexpr std::int32_t kPhraseLevelKind = 21;
// Places are resolved to 1/64 of a whole note.
constexpr std::uint32_t kPlaceResolution = 64;

// The amount at offset t (whole notes) on the line from (o0, a0) to
// (o1, a1); a0 where the two offsets meet.
float amountBetween(double t, double o0, float a0, double o1, float a1)
{
    if (!(o1 > o0))
        return a0;
    const double f = std::clamp((t - o0) / (o1 - o0), 0.0, 1.0);
    return static_cast<float>(a0 + (a1 - a0) * f);
}

}  // namespace

bool Score_con_phrase::hasValidDivisors() const
{
    return m_phrase_duration.m_divis != 0 && m_phrase_start.m_divis != 0;
}

void Score_con_phrase::process(Score_pasteup_ctx&, Score_document& document)
{
    m_phrase_pos.clear();
    m_place_index.clear();
    m_start_amount = 0.0f;
    m_end_amount = 0.0f;
    setObjectLevel(kPhraseLevelKind, 0);
    if (!hasValidDivisors()) {
        logMessage(kLogErrors, u"Phrase with a divisor of 0 skipped. obj num = %d", m_score_objnum);
        return;
    }
    const double whole = static_cast<double>(m_phrase_duration.m_count) / m_phrase_duration.m_divis;
    const double last_step =
        std::min(std::floor(whole * kPlaceResolution), static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
    // Whole notes from the phrase's start to a position; fallback when a
    // divisor on the way is 0.
    const auto offsetOf = [&](const Score_pos& pos, double fallback) {
        Score_dur between;
        if (!durationBetween(document, m_phrase_start, pos, between) || between.m_divis == 0)
            return fallback;
        return std::clamp(static_cast<double>(between.m_count) / between.m_divis, 0.0, whole);
    };
    std::vector<double> offsets;
    offsets.reserve(m_phrase_places.size());

    const Score_pos& piece_start = m_start.cp_pos;
    const Score_pos& piece_end = m_end.cp_pos;
    std::size_t stopped_at = m_phrase_places.size();
    for (std::size_t i = 0; i < m_phrase_places.size(); ++i) {
        const double raw = std::floor(whole * m_phrase_places[i] * kPlaceResolution);
        const double steps = std::isfinite(raw) ? std::clamp(raw, 0.0, last_step) : 0.0;
        offsets.push_back(steps / kPlaceResolution);
        const Score_pos place =
            posAfterDuration(document.metapart(), m_phrase_start, static_cast<std::uint32_t>(steps), kPlaceResolution);
        if (place.m_marker != kNoMarker && place < piece_start)
            continue;
        if (place.m_marker != kNoMarker && piece_end.m_marker != kNoMarker && place > piece_end) {
            stopped_at = i;
            break;
        }
        if (m_phrase_pos.empty() && i > 0)
            m_start_amount = amountBetween(offsetOf(piece_start, offsets[i - 1]), offsets[i - 1], amount(i - 1),
                                           offsets[i], amount(i));
        m_phrase_pos.push_back(place);
        m_place_index.push_back(static_cast<std::int32_t>(i));
    }
    if (m_phrase_pos.empty() && stopped_at > 0 && stopped_at < m_phrase_places.size()) {
        // The piece lies between two places: it begins on the line between
        // them as well as ending on it.
        m_start_amount = amountBetween(offsetOf(piece_start, offsets[stopped_at - 1]), offsets[stopped_at - 1],
                                       amount(stopped_at - 1), offsets[stopped_at], amount(stopped_at));
    }

    const bool goes_on = piece_end < m_phrase_end;
    const bool ran_through = stopped_at == m_phrase_places.size();
    if (!goes_on || m_phrase_places.empty() || (!ran_through && stopped_at < 1))
        return;
    const std::size_t before = (ran_through ? m_phrase_places.size() : stopped_at) - 1;
    const double next_offset = ran_through ? whole : offsets[stopped_at];
    const float next_amount = ran_through ? 0.0f : amount(stopped_at);
    m_end_amount =
        amountBetween(offsetOf(piece_end, offsets[before]), offsets[before], amount(before), next_offset, next_amount);
}
