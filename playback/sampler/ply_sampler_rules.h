#pragma once
// Note preparation for the sampler: technique changes by sound ID, the
// playback rules of the instrument's base ID applied to the event and to a
// request, the base-ID specials, and the choice of the main, attack and
// release sample sets. Dispatcher thread; reads the catalogue only.

#include "playback/sampler/ply_sampler_request.h"

#include <cstdint>

class Ply_sample_set;
class Ply_sound_catalogue;
class Score_instrument;
struct Ply_play_event;
struct Ply_rule_item;

// Everything the rules read beyond the note: the catalogue (sets and rules
// store) and the tempo that turns whole notes into seconds.
struct Ply_note_context {
    const Ply_sound_catalogue& catalogue;
    double whole_note_seconds = 2.0;
};

void adjustTechniques(const Score_instrument& track, Ply_play_event& event);
void pruneTechniques(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event);
// Whether the item applied. Disabled items never apply.
bool applyRule(const Ply_note_context& context, const Score_instrument& track, const Ply_rule_item& item,
               Ply_play_event& event, Ply_sampler_request& request);
// Every item of the base ID's rule set, in the store's order.
void applyRules(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event,
                Ply_sampler_request& request);
void prepareEvent(const Score_instrument& track, Ply_play_event& event);
// The whole preparation: the three steps above in order.
void prepareNote(const Ply_note_context& context, const Score_instrument& track, Ply_play_event& event,
                 Ply_sampler_request& request);

const Ply_sample_set* chooseMainSet(const Ply_note_context& context, const Score_instrument& track,
                                    const Ply_play_event& event, const Ply_sampler_request& request);
const Ply_sample_set* chooseAttackSet(const Ply_note_context& context, const Score_instrument& track,
                                      const Ply_play_event& event, const Ply_sampler_request& request);
const Ply_sample_set* chooseReleaseSet(const Ply_note_context& context, const Score_instrument& track,
                                       const Ply_play_event& event, const Ply_sampler_request& request);

// Whether the instrument sounds at all, with the technique when not 0.
bool canPlay(const Ply_note_context& context, const Score_instrument& track, std::uint32_t technique);

// Sound IDs and base IDs whose release-number rules schedule a release sample.
bool schedulesReleaseSamples(const Score_instrument& track);
