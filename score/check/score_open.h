#pragma once
// The open path: what every caller that opens a score file goes through.

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <vector>

// loadScoreFile, then the full document check (its messages join the
// context's warnings): the entry point of everything that opens a score.
bool openScoreFile(Core_storage& context, const ustring& path, Score_document& document);

// The full check after a file was read. With maps_from_pickle the per-part
// maps a score pickle supplied are kept, but only when every "Score objnum"
// the check gives is the one the packet had (it numbers items from 1 again,
// and maps that name other numbers than the packets would be wrong) and it
// dropped or added no packet. Otherwise (or without
// the flag) every map is built from the packets. True when the pickled maps
// were kept.
bool updateAfterLoad(Score_document& document, bool maps_from_pickle, std::vector<ustring>& messages);
