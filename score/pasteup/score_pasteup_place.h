#pragma once
// Placing the signs of the frames that stand outside the measures (system
// header, cut frame, trailer): a context per staff box, objects processed,
// measured and kept in the box with their spacing entries, and the look-ups
// of what is in force at a position. Caller's thread.

#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <memory>
#include <vector>

class Canvas_output;
class Core_packet;
class Score_document;
class Score_instrument;
class Score_layout;
class Score_object;
class Score_part;
struct Score_frame;
struct Score_sys_staff;
struct Score_system;
struct Score_timesig;
struct TPosition_info;

// A context for one staff's box of a frame; the frame must not move while it
// is used.
Score_pasteup_ctx framePlacementContext(Canvas_output* canvas, Score_layout& layout, Score_system& system,
                                        Score_frame& frame, std::uint32_t staff_idx, Score_part& part,
                                        const Score_measure_record& record);

// Processes the object with the packet at count / divis (length 0/1, kind
// 47), grows the box by its bounds, keeps it in the box and its entry in
// positions.
void placeFrameObject(Score_pasteup_ctx& ctx, std::unique_ptr<Score_object> object, const Core_packet& packet,
                      std::int32_t count, std::int32_t divis, std::vector<TPosition_info>& positions);

// What is in force at a position for a staff number of the part; false when
// nothing is (or the part has no map for that staff). key gets the position
// where the value starts.
bool clefInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, TClef_info& out);
bool keyInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, TKeysig_info& out,
                Score_pos* key = nullptr);
bool timesigInForce(const Score_part& part, std::uint8_t staff, const Score_pos& at, Score_timesig& out,
                    Score_pos* key = nullptr);
// The instrument in force in the part's instrument map with that number.
bool instrumentInForce(const Score_part& part, std::uint8_t map, const Score_pos& at, Score_instrument& out);

// The measure record of a staff at a position: the clef in force and, in
// "Transposed" display, the sounding pitch of the part's transposition as
// the key's reference.
Score_measure_record measureRecordAt(const Score_layout& layout, const Score_part& part, std::uint8_t staff,
                                     const Score_pos& at);

// The staff needs the header's bracket frame: the second or later staff of a
// brace group (a part's lower staff, or a staff in the brace group of the
// staff shown before it, null for none), or a staff of a bracket group that
// the layout shows.
bool staffNeedsBracket(const Score_layout& layout, const Score_sys_staff& staff, const Score_sys_staff* previous);

// A key in force at a system's start is drawn: it differs from the key it
// follows or from the staff's open key (C, or in "Transposed" display the
// sounding key of a transposing staff, which it writes as C), or it shows
// its cancels.
bool keyNeedsSignature(const Score_layout& layout, const Score_measure_record& record, const TKeysig_info& key);
// False for a key that writes the signature of the key before it (a change
// of mode alone).
bool keyChangesSignature(const TKeysig_info& key);

// A packet marked "Hidden" that the layout does not reveal.
bool isHiddenHere(const Score_layout& layout, const Core_packet& packet);

// Positions collected, spacing computed; m_width follows the natural width.
void spaceFrame(Score_document& document, const Score_layout& layout, const Score_system& system, Score_frame& frame,
                std::vector<TPosition_info>& positions);
