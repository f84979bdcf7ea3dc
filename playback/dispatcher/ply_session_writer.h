#pragma once
// The recorder session written beside an audio export (".tapelog", XML
// "Session"): the rendered track files on audio tracks, with the score's
// tempo map, time signatures and rehearsal marks, so that the recorder and
// the program's own session reader open the tracks as one session. Document
// thread.

#include "playback/dispatcher/ply_render_item.h"

#include <string>
#include <vector>

class Score_document;

// The whole file: the XML declaration on its own line, then the tree. Each
// item is an audio file and the track reference (value) it holds.
std::string sessionFileText(Score_document& document, const std::vector<Ply_render_item>& audio_files,
                            float sample_rate);
// Replaces path with the session; nothing is written for an empty list.
// False when the file could not be written (the old file, if any, stays).
bool writeSessionFileAt(Score_document& document, const ustring& path, const std::vector<Ply_render_item>& audio_files,
                        float sample_rate);
