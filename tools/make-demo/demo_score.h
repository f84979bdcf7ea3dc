#pragma once
// Scores built in code: the demo piece shipped in resources/demo/ and
// generated scores of any size for benchmarks. Both go through the same
// packet builders, so what they hold is what the program itself writes.
// Beside them, a score of every packet type seeds the score-file fuzz target.

#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>

// A short piece for flute and cello: four measures of 4/4 in G major with a
// tempo mark, a quicker one in measure 3 and a ritardando over measure 4,
// clefs, notes, rests, a dynamic and a slur.
void buildDemoScore(Score_document& document);

// parts x measures of quarter notes, each part with its clef, dynamic and a
// slur per measure; the metapart with the signatures and a tempo mark.
void buildGeneratedScore(Score_document& document, std::uint32_t parts, std::uint32_t measures);

// One packet of every type the schema has, each with a few properties set:
// the wrapper, then the header, metapart, one part and its timeline list.
void buildEveryPacketTypeScore(Score_document& document);

// The demo files, by name in resources/demo/, and their forms.
inline constexpr const char* kDemoXmlFile = "etude-for-two.xml.scrivo";
inline constexpr const char* kDemoBinaryFile = "etude-for-two.scrivo";
inline constexpr const char* kDemoHeaderFile = "etude-for-two-header.tpk";

// Writes the demo score in both forms and its header packets as a
// packet-list file into folder (which must exist). False with the writer's
// text in error.
bool writeDemoFiles(const ustring& folder, ustring& error);

// The score-file fuzz target's seeds, by name in tests/fuzz/corpus/score_file/:
// the every-packet-type score in both forms.
inline constexpr const char* kEveryTypeXmlFile = "every-packet-type.xml.scrivo";
inline constexpr const char* kEveryTypeBinaryFile = "every-packet-type.scrivo";

// Writes the seeds into folder (which must exist), as writeDemoFiles.
bool writeFuzzSeeds(const ustring& folder, ustring& error);
// A crafted score whose cost lies in its shape: the metapart's measures and
// parts that hold nothing but their "Part control" (one staff), no measures.
void buildEmptyPartsScore(Score_document& document, std::uint32_t parts, std::uint32_t measures);
