#pragma once
// The open path: what every caller that opens a score file goes through.

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

// loadScoreFile, then the full document check (its messages join the
// context's warnings): the entry point of everything that opens a score.
bool openScoreFile(Core_storage& context, const ustring& path, Score_document& document);
