#pragma once
// The document check: after a document is read, after an import and after
// edits that touch measures, it validates the measure markers, renumbers
// item numbers, runs the repair and upgrade after loading, rebuilds the
// track tables, re-reads every part's staff set-up and marker cache,
// recounts the measures and rebuilds the score maps and time structures in
// the order of the map table (score_map_kinds.h). Quick mode skips the item
// renumbering, the repair after loading, the full recount (unless the
// document asks for it) and the per-part maps. Used on the thread that owns the document.

#include "score/document/score_document.h"
#include "score/maps/score_map_kinds.h"
#include "text/ustring.h"

#include <cstddef>
#include <vector>

inline constexpr const char16_t* kIncorrectMarkersMessage = u"The document has incorrect marker values.";

// With keep_part_maps the last pass (the per-part maps) is left out: the
// caller has them already (from a score pickle).
// Returns the number of packets the repair removed (each told once among
// messages); 0 in quick mode.
std::size_t checkDocument(Score_document& document, bool quick, std::vector<ustring>& messages,
                          bool keep_part_maps = false);
// checkDocument with its messages discarded.
void repairQuietly(Score_document& document, bool quick);
// Drops the pickles, renumbers item numbers, recounts and runs the full check.
void rebuildAll(Score_document& document);
// True when the metapart's markers rise and every part's markers rise and
// name metapart measures; each problem is logged.
bool validateMarkers(Score_document& document);
// Writes the current time as "File creation" into the first "Document"
// packet when it has none (or 0).
void stampFileCreation(Score_document& document);
// The document's settings from the first "Document" header packet; the
// defaults where there is none or a property is absent.
void readDocumentPacket(Score_document& document);
// "Score objnum" removed from the header packets, the metapart and every
// part (both lists), and the counter back to 1: every number is given anew.
void stripObjnums(Score_document& document);
// Removes "Pickle version" and "Pickle data" from every "Pickle" packet.
void dropPickles(Score_document& document);
void readStaffSetupsOfParts(Score_document& document);
void rebuildMarkerCaches(Score_document& document);
// The rows of the map table (score_map_kinds.h) that the check runs in one
// pass, each map emptied, then built again from the packets.
void rebuildMapPass(Score_document& document, Score_check_pass pass);
// The rows of the Parts pass, part by part in parts order.
void rebuildPartMaps(Score_document& document);
