#pragma once
// What scrivo-convert does: IN's extension picks the reader, OUT's the
// writer, each from a small table that later converters extend.
//   readers  ".xml", ".musicxml", ".mxl", ".gp3" to ".gp5", ".mid", ".midi",
//            ".scrivex", ".tapelog" (import), ".scrivo" (score file)
//   writers  ".xml.scrivo" (score file, XML form), ".scrivo" (binary form),
//            ".pdf" (the pages of the first view that is not a device layout),
//            ".xml", ".musicxml" (MusicXML, the first layout),
//            ".wav", ".mp3", ".mid" (the score played offline: score_render.h)
// Extensions are compared without regard to letter case. The document is
// checked after reading, as the program does, before it is written. A MIDI
// file comes in as Sequence parts, which score files keep and the renders
// play; PDF and MusicXML, which need notation, are refused for it. Every
// refusal carries a message.

#include "text/ustring.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class Score_model;

struct Convert_outcome {
    // The file the message is about: IN when reading failed, OUT otherwise.
    ustring m_file;
    ustring m_message;
    std::vector<ustring> m_warnings;
    // Marks the import dropped.
    std::size_t m_dropped = 0;
    // The import made sequence parts that notation writers transcribe.
    bool m_needs_transcription = false;
};

// What the rendering writers take; the others ignore it.
struct Convert_options {
    // WAV sample size: 16, 24 or 32.
    std::int32_t bits = 16;
    // 44100 or 48000.
    std::int32_t rate = 44100;
    // A progress line on stderr while a long render or PDF runs, once it
    // has run this long.
    bool progress = false;
    std::chrono::milliseconds progress_after{1000};
    // The most threads that draw a PDF's pages; 0 for the processors the
    // process may run on.
    unsigned pdf_threads = 0;
};

// True only when OUT was written whole; a failed save leaves what stood at
// OUT as it was.
bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome,
                 const Convert_options& options = Convert_options());
// The same, reading into document, which the caller gives and keeps: a
// program that ends once OUT is written need not take the score apart. A
// render reads into a model of its own.
bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome, const Convert_options& options,
                 Score_model& document);

// The reader IN's extension names, into model, the document checked as the
// program checks an opened one. False with IN and the reader's message in
// outcome.
bool readScoreForConvert(const ustring& in, Score_model& model, Convert_outcome& outcome);

// True when OUT's extension names a writer (the renders' included).
bool canWritePath(const ustring& out);
// IN's file name without the reader's ending that it matched (".xml.scrivo"
// whole), else without its last extension: the name a batch gives its output.
ustring convertInputStem(const ustring& in);
