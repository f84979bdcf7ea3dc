#pragma once
// Tempo marks ("Allegro (q=120)") and tempo changes ("accel. to 132 bpm") as
// the in-place box shows them, and the typed texts read back. The tempo in
// force comes from the document's tempo map at the selection's position (90
// without an entry). Readers accept any text. Window thread only.

#include "text/ustring.h"

#include <cstdint>

class Core_packet;
class Score_document;
struct Score_selection;
struct Score_pos;

// (pattern, count, divisor) rows searched in order: the beat names a typed
// mark may use.
struct Tempo_beat_name {
    const char* m_pattern;
    std::uint32_t m_count;
    std::uint32_t m_divis;
};
inline constexpr std::size_t kTempoBeatNameCount = 36;
extern const Tempo_beat_name tempoBeatNames[kTempoBeatNameCount];

double tempoInForce(const Score_document& document, const Score_pos& position);

void tempoText(const Core_packet& packet, ustring& out);
bool parseTempoText(Core_packet& packet, const ustring& text);
void tempoChangeText(const Score_document& document, const Score_selection& selection, const Core_packet& packet,
                     ustring& out);
bool parseTempoChangeText(const Score_document& document, const Score_selection& selection, Core_packet& packet,
                          const ustring& text);
