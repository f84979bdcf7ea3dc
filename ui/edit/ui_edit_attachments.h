#pragma once
// Keeping the items that hang on a note in step with it. Ties, slides,
// guitar tie techniques and jazz bends hang on one pitch of a chord
// ("Attached pitch"), bends on several ("Attached pitches"); many more items
// hang on a voice at a position. Each operation only appends steps to the
// caller's delta; window thread only, against its own document.

#include "score/values/score_pos.h"

#include <cstdint>
#include <set>
#include <vector>

class Core_packet;
class Core_packet_list;
class Score_document;

// Maps the pitches of the attachments at a note's position from the old
// chord to the new one, index for index; a bend's list is written also when
// no element changed. An old pitch past the end of a shorter new list (the
// shorter list is logged) has no counterpart: an attachment on it alone is
// deleted (deletions after the other steps), a bend drops it from its list.
// True when a step was written.
bool updatePitchAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, const std::vector<std::uint16_t>& old_pitches,
                            const std::vector<std::uint16_t>& new_pitches, Core_packet_list& delta);

// List indices of the attachments at the position that hang on any of the
// pitch codes; packet_type 0 takes every type. Part 0 gives none.
std::set<std::uint32_t> collectPitchAttachmentIndexes(Score_document& document, std::int32_t part_id,
                                                      std::uint8_t voice, const Score_pos& position,
                                                      const std::vector<std::uint16_t>& pitches,
                                                      std::int32_t packet_type);
// "Delta edit part" and the deletions of what collectPitchAttachmentIndexes
// finds; false when it finds nothing.
bool deletePitchAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, const std::vector<std::uint16_t>& pitches,
                            std::int32_t packet_type, Core_packet_list& delta);

// List indices of what hangs on the voice at the position, and the packets
// of a slur that starts or ends there when no other note of the voice lies
// inside it. Part 0 gives none.
std::set<std::uint32_t> collectVoiceAttachmentIndexes(Score_document& document, std::int32_t part_id,
                                                      std::uint8_t voice, const Score_pos& position);
bool deleteVoiceAttachments(Score_document& document, std::int32_t part_id, std::uint8_t voice,
                            const Score_pos& position, Core_packet_list& delta);

// The packet hangs on a voice: a type with "Voice" or "Attached voice"
// (notes and rests apart), an expression whose definition moves with its
// voice, a lyric, slur or guitar technique.
bool isVoiceAttachment(const Core_packet& packet);
