#pragma once
// The import of a foreign file into a new, empty score document: the
// reader chosen by the path's extension reads it. Used on the thread that
// owns the document.

#include "convert/conv_base_reader.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstddef>
#include <vector>

struct Conv_import_result {
    // The document's name: the file's stem.
    ustring m_name;
    // The reader's message on failure; on success what it could not use.
    ustring m_message;
    std::vector<ustring> m_warnings;
    // Marks the reader dropped (the warnings tell of them).
    std::size_t m_dropped = 0;
    // The reader made sequence parts that the program converts to notation
    // (its reader needs transcription and sequencer staves were not asked for).
    bool m_needs_transcription = false;
};

// True when a reader exists for the path's extension (any letter case).
bool canConvert(const ustring& path);

// Picks the reader, primes it with the options, and reads the file into the
// document, which must be new and empty. False with the message in the
// result: no reader for the extension, the reader's own failure, or a packet
// the reader could not build. The document check is the caller's.
bool convert(const ustring& path, Score_document& document, const Conv_import_options& options,
             bool use_sequencer_staves, Conv_import_result& result);
// With the default options.
bool convert(const ustring& path, Score_document& document, Conv_import_result& result);

// What every import of a notation file reads whatever the file holds, so
// that a caller may read it on other threads, one each, while the file itself
// is read: the built-in instrument list, and the import glyph set. Any thread.
void readBuiltinInstrumentsAhead();
void readImportGlyphsetAhead();
