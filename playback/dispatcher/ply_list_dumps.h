#pragma once
// The check of a compiled position list against the document's measures,
// and the text dumps of the note and position lists ("dispatcher-notes.log",
// "dispatcher-pos.log", and scrivo-dump --compile). Window thread of the
// compile request; the dumps of lists nobody changes meanwhile.

#include "playback/dispatcher/ply_compiler.h"
#include "playback/dispatcher/ply_play_event.h"
#include "text/ustring.h"

#include <string>
#include <vector>

class Score_document;

// True when every position names a marker in the metapart's range (the
// lead-in 99 included), has a divisor and an ordinary count; the first bad
// one is logged.
bool validatePositionList(const Ply_compiler& compiler, Score_document& document,
                          const std::vector<Score_pos>& positions);
// The dumps' text (UTF-8).
std::string noteListText(const std::vector<Ply_play_event>& events);
std::string positionListText(const std::vector<Score_pos>& positions);
// The text into a file, created or truncated; nothing when it cannot be opened.
void dumpNoteList(const ustring& path, const std::vector<Ply_play_event>& events);
void dumpPositionList(const ustring& path, const std::vector<Score_pos>& positions);
