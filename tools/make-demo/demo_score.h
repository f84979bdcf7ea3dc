#pragma once
// Scores built in code: the demo piece shipped in resources/demo/ and
// generated scores of any size for benchmarks. Both go through the same
// packet builders, so what they hold is what the program itself writes.
// Beside them, a score of every packet type seeds the score-file fuzz target.

#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>
#include <string>

// A short piece for flute and cello: four measures of 4/4 in G major with a
// tempo mark, a quicker one in measure 3 and a ritardando over measure 4,
// clefs, notes, rests, a dynamic and a slur; each part plays its instrument
// of the built-in list, which is read from the data folder (a missing entry
// throws std::runtime_error).
void buildDemoScore(Score_document& document);

// A short piece for piano, strings, oboe, bass and drum set in F major:
// an introduction, a repeated section with first and second endings, a
// swung section and a ritardando to the close; dynamics and hairpins, and
// the built-in reverb and limiter on the master channel. Needs the data
// folder (the built-in instrument list), as buildDemoScore does.
void buildEnsembleScore(Score_document& document);

// parts x measures of quarter notes, each part with its clef, dynamic and a
// slur per measure, flute, cello and piano in turn from the built-in list;
// the metapart with the signatures and a tempo mark.
void buildGeneratedScore(Score_document& document, std::uint32_t parts, std::uint32_t measures);

// parts x measures for laying out: a full-score layout; in every measure
// four slurred eighths, a three-note chord and a quarter note or (every
// fourth measure) a rest; treble and bass clefs in turn, a dynamic every
// eighth measure.
void buildLayoutBenchScore(Score_document& document, std::uint32_t parts, std::uint32_t measures);
// The size the layout benchmarks and the timings of the tools use.
inline constexpr std::uint32_t kLayoutBenchParts = 16;
inline constexpr std::uint32_t kLayoutBenchMeasures = 800;
// That score written as a binary score file at path.
bool writeLayoutBenchScore(const ustring& path, ustring& error);

// One packet of every type the schema has, each with a few properties set:
// the wrapper, then the header, metapart, one part and its timeline list.
void buildEveryPacketTypeScore(Score_document& document);

// The demo files, by name in resources/demo/, and their forms.
inline constexpr const char* kDemoXmlFile = "etude-for-two.xml.scrivo";
inline constexpr const char* kDemoMusicXmlFile = "etude-for-two.musicxml";
inline constexpr const char* kDemoBinaryFile = "etude-for-two.scrivo";
inline constexpr const char* kDemoHeaderFile = "etude-for-two-header.tpk";
inline constexpr const char* kEnsembleXmlFile = "evening-promenade.xml.scrivo";
inline constexpr const char* kEnsembleBinaryFile = "evening-promenade.scrivo";

// The opening of the demo piece as a MusicXML file for the import: two
// parts in a bracket, a repeat, a first ending's end and a 3+2/8 measure.
std::string demoMusicXml();

// Writes the demo score in both forms, its header packets as a packet-list
// file, the MusicXML file and the ensemble piece in both forms into folder
// (which must exist). Needs the data folder. False with the writer's text in
// error.
bool writeDemoFiles(const ustring& folder, ustring& error);

// The score-file fuzz target's seeds, by name in tests/fuzz/corpus/score_file/:
// the every-packet-type score in both forms.
inline constexpr const char* kEveryTypeXmlFile = "every-packet-type.xml.scrivo";
inline constexpr const char* kEveryTypeBinaryFile = "every-packet-type.scrivo";

// Writes the seeds into folder (which must exist), as writeDemoFiles.
bool writeFuzzSeeds(const ustring& folder, ustring& error);
// The demo score saved at path (binary form) with its score pickle and the
// pickles of its laid-out views, laid out on the text-dump surface; opening
// it takes the maps and pages from them. Needs the data folder and the
// archive classes of start-up. False with the reason in error.
bool writePickledDemo(const ustring& path, ustring& error);

// A crafted score whose cost lies in its shape: the metapart's measures and
// parts that hold nothing but their "Part control" (one staff), no measures.
void buildEmptyPartsScore(Score_document& document, std::uint32_t parts, std::uint32_t measures);

// The new-score template: a document marked as a template with one layout,
// four empty measures of 4/4, and the master channel (reverb and limiter in
// slots 1 and 2) and buses with their plug-in slots.
void buildNewScoreTemplate(Score_document& document);
// Its file name in the "New" folder of the data folder.
inline constexpr const char* kNewScoreTemplateFile = "NewFile.scrivo";
// Writes it into folder (which must exist), as writeDemoFiles.
bool writeNewScoreTemplate(const ustring& folder, ustring& error);

// The two tutorial scores of the Help menu, by file name in the
// "Tutorials" folder of the data folder: a flute line of eight measures to
// enter from the computer keyboard, and flute, cello and piano to play in
// from a MIDI keyboard.
inline constexpr const char* kComputerTutorialFile = "STempo Computer Tutorial.scrivo";
inline constexpr const char* kMidiTutorialFile = "STempo MIDI Tutorial.scrivo";
// Writes both into folder (which must exist), as writeDemoFiles.
bool writeTutorialScores(const ustring& folder, ustring& error);
