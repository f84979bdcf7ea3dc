#pragma once
// The builders of a part's segment maps (score_part_maps.h): which clef,
// key, meter, instrument, sounding transposition, rules and techniques are
// in force where, and the tablature tuning. Each walks the packets of one
// type in score order; a later packet at an equal key replaces an earlier
// one. The key and time-signature builders run twice per part (metapart
// source, then its own packets), so the caller clears those maps; the others
// clear their own. Packets that lack a required property
// are skipped. Document thread.

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/maps/score_metapart_measures.h"
#include "score/records/score_tab_tuning.h"
#include "score/values/score_pos.h"

#include <span>

void buildInstrumentMaps(Score_document& document, Score_part& part);
void buildRulesInfoMaps(Score_document& document, Score_part& part);
void buildTechniquesMaps(Score_document& document, Score_part& part);
// Writes each clef's "Clef offset" into its packet.
void buildClefMaps(Score_document& document, Score_part& part);
// source: the part whose packets feed the maps (the metapart), or null for
// the part's own. Percussion, drum-set and staffless parts get nothing.
void buildKeysigMaps(Score_document& document, Score_part& part, Score_part* source);
// A meter takes effect at the start of its measure.
void buildTimesigMaps(Score_document& document, Score_part& part, Score_part* source);
// The metapart-source runs of the two builders above from the metapart's
// packets of the type collected once (collectMetapartPackets) for every part.
void buildKeysigMapsFrom(Score_document& document, Score_part& part, std::span<const Score_metapart_packet> keysigs);
void buildTimesigMapsFrom(Score_document& document, Score_part& part, std::span<const Score_metapart_packet> timesigs);
void buildGuitartuningMap(Score_document& document, Score_part& part);

bool instrumentByTrackRef(const Score_part& part, std::uint32_t track_ref, Score_instrument& out);
// The instrument when the part uses exactly one track reference.
bool onlyInstrument(const Score_part& part, Score_instrument& out);
// The diatonic offset of a clef at its default staff position.
std::int32_t clefPitchOffset(std::int32_t clef_type);
