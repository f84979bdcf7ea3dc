#pragma once
// Repair and upgrade of a document after loading: rewrites packets that
// older versions of the program wrote (retired properties, older codes and
// identifiers, layouts under old names, missing companion packets, regions
// whose begin and end do not match) into the current form, in place. Runs
// once per open, inside the document check, on the thread that loads the
// document. The only reports are the messages about region packets ended
// or removed.

#include "core/core_packet.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Version of the pickled score maps this build writes and reads.
inline constexpr std::uint32_t kCurrentPickleVersion = 115;

// The document packets, the metapart, then every part; appends to messages
// and returns the number of packets removed.
std::size_t upgradeLoadedDocument(Score_document& document, std::vector<ustring>& messages);
// True when the pickles are complete and of the current version (the maps
// and layouts can come from them); otherwise the missing pickle packets are
// inserted empty.
bool upgradeDocumentPackets(Score_document& document, std::vector<ustring>& messages);
void upgradeMetapart(Score_document& document);
std::size_t upgradePart(Score_document& document, Score_part& part, std::vector<ustring>& messages);

// Ends the open regions of the type that can be ended (a slur or phrase at
// the last note of its staff after its start, a trill on its own note) and
// removes the rest of the region packets whose begin or end is missing or
// unreadable (and zero-length slurs and phrases). At most one message for
// the ended and one for the removed; returns the number removed.
std::size_t removeErroneousRegions(Score_part& part, std::int32_t region_type, std::vector<ustring>& messages);
// One "Expression" packet: compat codes and older idents to their current
// ident; a fermata becomes a "Pause" packet (returned true, with the
// replacement in pause).
bool upgradeExpressionPacket(Core_packet& packet, Core_packet& pause);
// "Track pan" to "Track pan L" and "Track pan R" of a channel or instrument.
void upgradeTrackPan(Core_packet& packet);
// "Font variant" from the retired bold and italic flags.
void upgradeFontVariant(Core_packet& packet);
