#pragma once
// Score files: a score document on disk, in one of two forms.
//   XML     "<qelscore>" with the sections wrapper, header, metapart, then
//           per part "<part id=...>" and, when it has timeline packets,
//           "<part-tm id=...>"; UTF-8, lines ending in CR LF
//   binary  "qelb", a big-endian version (3 to 5), then packet chunks:
//           "wrap" (version 5 only), "head", "meta", and per part "part"
//           and "parm" (timeline packets) with the part id as chunk id
// The form of a file is recognised from its first bytes. Every function
// returns false on failure with a translated text in the context's error
// text; packets and properties a reader cannot use leave warnings there.
// A read resets the document first, so a failed read leaves it partly
// filled. Runs on the calling thread; the document must not change while
// it is written.

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>

// Highest part id a score file may give.
inline constexpr std::uint32_t kMaxFilePartId = 20000;
// Bytes the recognition looks at, and the fewest a score file has.
inline constexpr std::size_t kRecognitionBytes = 1024;
inline constexpr std::size_t kMinScoreFileBytes = 16;

// Recognises the form and reads the file; with wrapper_only set only the
// wrapper packets are read.
bool readScoreFile(Core_storage& context, const std::filesystem::path& path, Score_document& document,
                   bool wrapper_only);
// readScoreFile of the whole document; the reader only reads.
bool loadScoreFile(Core_storage& context, const std::filesystem::path& path, Score_document& document);
bool readScoreWrapper(Core_storage& context, const std::filesystem::path& path, Score_document& document);

bool readScoreXml(Core_storage& context, const std::filesystem::path& path, Score_document& document,
                  bool wrapper_only);
bool readScoreBinary(Core_storage& context, const std::filesystem::path& path, Score_document& document,
                     bool wrapper_only);
// The binary reader's steps, from the chunks on.
bool readWrapperPackets(Core_storage& context, Core_storage_reader& source, Score_document& document,
                        std::uint32_t version);
bool readScoreSections(Core_storage& context, Core_storage_reader& source, Score_document& document,
                       std::uint32_t version);
// Files of the format's second version: sets the refusal text, returns false.
bool rejectLegacyScore(Core_storage& context, const std::filesystem::path& path);

// Write the file at the path, which is replaced only once the new file is
// complete (through a temporary file beside it and a rename).
bool writeScoreXml(Core_storage& context, const std::filesystem::path& path, const Score_document& document);
bool writeScoreBinary(Core_storage& context, const std::filesystem::path& path, const Score_document& document,
                      int format);
// Records the format in the document, then writes format 1 as XML and any
// other as binary, at the path.
bool writeScoreFileDirect(Core_storage& context, const std::filesystem::path& path, int format,
                          Score_document& document);
// The save: records the format, writes and syncs a temporary file beside the
// target, keeps the existing target as the backup (a hard link or a checked
// copy), renames the temporary file over the target, syncs the folder, then
// removes the backup. The target holds the old score or the new one at every
// moment. A failed step leaves the files as they are: the temporary file as
// far as it was written, the backup when it was made. A backup left by an
// earlier save that did not finish is kept until the target is replaced.
// From making the temporary file to the end, the save holds an exclusive
// lock (flock) on it, which tells an open in any instance that the save is
// not over.
bool writeScoreFile(Core_storage& context, const std::filesystem::path& path, int format, Score_document& document);
// Copies source over target; target is replaced only by a complete copy.
bool copyTempToTarget(Core_storage& context, const std::filesystem::path& source, const std::filesystem::path& target);

// Once path has opened as a score: removes what a save of it left beside
// it, when that save is over. A save holds its temporary file's lock to its
// end; while one does (in this instance or another), both files stay.
// Otherwise the temporary file goes when it is a regular file (the target
// never needed it: the rename had not happened), and the backup when it is
// a regular file (the target, whole, holds the old score or the new one).
// Anything else stays; a failure is logged. Any thread.
void removeSaveLeftovers(const std::filesystem::path& path);

// The temporary and backup names of a save: the target's name with its last
// character replaced by "~" and "_" ("Song.scriv~", "Song.scriv_"), or, where
// that gives the target's own name, with the character appended.
ustring scoreTempFileName(const ustring& file_name);
ustring scoreBackupFileName(const ustring& file_name);
