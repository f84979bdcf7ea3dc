#pragma once
// A text dump of a layout's records for golden files: one line per record,
// each child indented two spaces under its parent (pages with their system
// placements, texts, objects and points; systems with their staves, frames,
// boxes, objects and connectors). Floats are printed with a fixed number of
// decimals, texts in ASCII with \uXXXX escapes, so a dump is stable across
// runs and machines and diffs line by line. Caller's thread.

#include "score/layout/score_page.h"
#include "score/layout/score_system.h"

#include <string>
#include <vector>

// Decimals of every float and double in a dump.
inline constexpr int kRecordsDumpDecimals = 2;

std::string dumpLayoutRecords(const std::vector<Score_page>& pages, const std::vector<Score_system>& systems);

// One system with its children, indented by indent levels; index is the
// number the first line shows.
void dumpSystemRecords(const Score_system& system, std::size_t index, int indent, std::string& out);
void dumpPageRecords(const Score_page& page, std::size_t index, int indent, std::string& out);
