#pragma once
// A short text dump of a run of frames for tests and diagnostics: one line
// per frame (its kind, marker, attached marker, width, natural width, x) and
// one indented line per box that holds objects, naming them in order.
// Caller's thread.

#include <string>
#include <vector>

struct Score_frame;

// "indent", "title", "bracket", "header", "cut", "rest", "measure",
// "trailer" or "barline".
const char* pasteupFrameKind(const Score_frame& frame);

std::string dumpPasteupFrames(const std::vector<Score_frame>& frames);
