#pragma once
// The play order: the metapart's repeats, endings, D.C./D.S. jumps and cuts
// as flow records (where playback leaves the written order and where it goes
// on), and per measure the records that start in it. Window thread of the
// compile request, after compileParts (the score times come from the
// compiler's marker table).

#include "playback/dispatcher/ply_compiler.h"
#include "score/maps/score_vamp_sections.h"

#include <cstdint>
#include <map>
#include <vector>

class Score_document;

// Marker -> 0 (the live loop record), then the indexes of the records whose
// "from" lies in that measure, in record order.
using Ply_marker_map = std::map<std::uint32_t, std::vector<std::uint32_t>>;

// Record 0 is the empty live loop record. Only the D.C./D.S. marks that name
// where to stop (al fine, al coda) make jump pairs; a plain "Da capo" or
// "Dal segno" makes none.
void buildPlayOrder(Ply_compiler& compiler, Score_document& document, std::vector<Ply_flow_record>& records,
                    Ply_marker_map& markers);
