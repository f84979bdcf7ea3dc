#pragma once
// scrivo-convert's rendering writers: OUT.wav, OUT.mp3 and OUT.mid are the
// score played offline through the playback engine, started as the program
// starts it (app/app_engine.h) with the null destination, the converted
// sound library and the document's built-in effects.
//
// The sound library is "Sounds" (and "Metronome") in SCRIVO_RESOURCES_FOLDER
// when that is set, else in the data folder. A missing library, a score that
// cannot be read or compiled, and a render that fails or leaves OUT unwritten
// are failures; instruments without sounds are warnings.

#include "text/ustring.h"

struct Convert_options;
struct Convert_outcome;
struct Ply_render_outcome;

// OUT ends in ".wav", ".mp3" or ".mid" (any letter case).
bool isRenderPath(const ustring& out);

// True only when OUT was written whole by this render; otherwise what stood
// at OUT is left as it was.
bool renderScoreFile(const ustring& in, const ustring& out, const Convert_options& options, Convert_outcome& outcome);

// The render's own texts (each output's error, the failure) into outcome:
// the failure as the message, the other texts as warnings.
void addRenderOutcome(const Ply_render_outcome& render, Convert_outcome& outcome);

// The folder whose "Sounds" and "Metronome" the render plays from.
ustring renderResourcesFolder();
