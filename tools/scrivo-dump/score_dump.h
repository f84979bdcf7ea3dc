#pragma once
// The text that scrivo-dump prints for a score file, a packet-list file or a
// file the converters import (MusicXML): the file's form, then each section
// (wrapper, header, metapart, parts and their timeline lists) with its
// packets in the packets' describe form; or its measures after the document
// check.

#include "text/ustring.h"

#include <string>
#include <vector>

class Score_model;

// Packet-list files go by these extensions; every other file is read as a
// score file.
bool isPacketListPath(const ustring& path);

// The start-up of the command-line tools, with their data folder:
// <exe>/../share/scrivo when installed, else $SCRIVO_DATA_FOLDER, else the
// resources folder of the source tree they were built from.
void useToolDataFolder();

// Reads (or imports) the file and writes its dump to out (UTF-8). False with the reader's
// text in error; the readers' warnings go to warnings either way.
bool dumpFile(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error);

// Opens the score file the way the program does (reader, or import, then
// the document check) and writes one line per metapart measure: its marker, "Measnum
// text", "Rhythmic LCM", "Rhythmic bound" and "Rhythmic total". The check's
// messages join warnings.
bool dumpMeasures(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error);

// Opens the file as the program does: a score file with openScoreModel, a
// file the converters import through the import and the document check.
// The reader's and the check's messages join warnings.
bool openForDump(const ustring& path, Score_model& model, std::vector<ustring>& warnings, ustring& error);

// Opens the score file as dumpMeasures does, pastes up its first layout that
// is not a device layout (measured on the text-dump surface, so the result
// does not depend on installed fonts) and writes its pages: each with its
// size, its systems' measure ranges and y, and its texts.
bool dumpPages(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error);

// Opens the score file as dumpMeasures does, compiles it for playback and
// writes the note list and the position list in the compiler's dump form.
bool dumpCompile(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error);
