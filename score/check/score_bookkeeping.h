#pragma once
// Measure bookkeeping of a part after edits: the properties derived from the
// authored ones (offsets and durations in the measure's grid, the measure's
// totals and voices, grace numbers, objnums, the tie links and beam sides
// stored on notes, the counts of non-rest items). A marker of 0 means every
// measure of the part. The operations write and remove properties in place
// and never insert or erase packets, so cursors and the marker cache stay
// valid; they expect the marker cache to be current. Used on the thread that
// owns the document.

#include "score/document/score_document.h"
#include "score/document/score_part.h"

#include <cstdint>

class Score_measure_items;

// Highest voice number of a part (two staves of four voices).
inline constexpr std::uint8_t kMaxVoiceNumber = 8;

// Offsets ("Rhythmic count"), durations and "Rhythmic divis" in the grid of
// each measure's "Rhythmic LCM", then the measure's "Rhythmic total",
// "Rhythmic voice totals" and "Voices seen". A packet whose "Specific divis"
// or "Duration divis" is 0 is passed over with a logged warning. Returns the
// highest voice seen (at least 1), which also becomes the part's
// maxVoiceSeen.
// A "Rhythmic duration" (of a type that has a notated duration) or a
// "Rhythmic count" that no usable input gives any more is removed. With
// moved_marks, it is set when the recount rewrote the "Rhythmic count" or
// "Rhythmic divis" that a packet other than "Notes" and "Rest" held (the
// maps key such marks by them, and keep copies of some).
std::uint8_t recountMeasure(Score_part& part, std::uint32_t marker, bool* moved_marks = nullptr);

// Grace notes count across voices in list order up to the next regular note
// of their measure: "Grace number" 1..n and "Grace group total" n.
void renumberGraceNotes(Score_part& part, std::uint32_t marker);

// A "Score objnum" for every packet that can carry one and lacks it, region
// begin and end packets apart.
void assignObjnums(Score_part& part, Score_document& document, std::uint32_t marker);

// renumberGraceNotes and assignObjnums over the whole part in one walk.
void numberGraceNotesAndObjnums(Score_part& part, Score_document& document);

// Removes "Score objnum" from every packet of the main and timeline lists.
void stripObjnums(Score_part& part);

// Rebuilds the tie lists of the voice's notes in the measure from its "Tie"
// packets, and carries ties over the barline from the previous measure
// (previous 0: none) onto the measure's first note of the voice when that
// note starts the measure.
void relinkTies(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker,
                std::uint8_t voice);
void relinkTiesAllVoices(Score_part& part, Score_document& document, std::uint32_t previous, std::uint32_t marker);
// The same over a measure read since its last relink (items) and the
// measure before it (before, read again when it does not hold previous).
void relinkTiesAllVoices(Score_part& part, Score_document& document, const Score_measure_items& before,
                         const Score_measure_items& items, std::uint32_t previous);

// Copies each "Beam" packet's "Beam side" onto the notes of its voice it
// starts on.
void relinkBeamSides(Score_part& part, std::uint32_t marker, std::uint8_t voice);
void relinkBeamSidesAllVoices(Score_part& part, std::uint32_t marker);
void relinkBeamSidesAllVoices(Score_part& part, const Score_measure_items& items);

// "Non resting item count" and "Non resting hidden item count" of the measure.
void countNonResting(Score_part& part, std::uint32_t marker);
