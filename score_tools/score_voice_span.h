#pragma once
// Voice span lists: non-overlapping half-open stretches [start, end) of score
// positions, each with values for up to eight voices, kept sorted by start.
// The list only cuts spans and merges values; what the values mean is the
// business of the note and rest processing that fills them. Values and pure
// functions; any thread.

#include "score/values/score_pos.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

inline constexpr std::size_t kVoiceSpanVoices = 8;

// A voice without notes.
inline constexpr std::int32_t kVoiceSpanNoLow = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kVoiceSpanNoHigh = std::numeric_limits<std::int32_t>::min();

struct Score_voice_span {
    Score_pos m_start;
    Score_pos m_end;
    std::uint32_t m_count_low = 0;
    std::uint32_t m_count_high = 0;
    std::int32_t m_tuplet_high = 0;
    std::int32_t m_tuplet_low = 0;
    bool m_flag_a = false;
    bool m_flag_b = false;
    std::array<std::int32_t, kVoiceSpanVoices> m_voice_low = filled(kVoiceSpanNoLow);
    std::array<std::int32_t, kVoiceSpanVoices> m_voice_high = filled(kVoiceSpanNoHigh);
    std::array<bool, kVoiceSpanVoices> m_voice_flag_a{};
    std::array<bool, kVoiceSpanVoices> m_voice_flag_b{};
    std::array<bool, kVoiceSpanVoices> m_voice_flag_c{};
    std::array<bool, kVoiceSpanVoices> m_voice_flag_d{};

private:
    static constexpr std::array<std::int32_t, kVoiceSpanVoices> filled(std::int32_t value)
    {
        std::array<std::int32_t, kVoiceSpanVoices> values{};
        values.fill(value);
        return values;
    }
};

using Voice_span_list = std::vector<Score_voice_span>;

// Merges every value of from into into; the range of into stays. The low
// count and low tuplet take from's value while into's is 0, else the smaller.
void mergeVoiceSpan(Score_voice_span& into, const Score_voice_span& from);

// Adds span to the list: spans it overlaps are cut at its bounds and its
// values merged into the overlapped parts; the stretches of span that no span
// covered become spans with its values. Spans that only touch it stay as they
// are. On return span holds the last overlapped piece (range and merged
// values), or is unchanged when nothing overlapped. A span with a null start
// or end changes nothing.
void insertVoiceSpan(Voice_span_list& list, Score_voice_span& span);

// The span holding position, or, when none does, the last span ending exactly
// there; null when there is neither, or when position is null. Spans with a
// null start or end are never found.
const Score_voice_span* findVoiceSpan(const Voice_span_list& list, const Score_pos& position);
