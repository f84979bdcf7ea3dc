#pragma once
// Document recovery: the registry of document references
// ("DocumentRefs.sdocrefs" in the user's data folder, a packet-list XML file
// of "Document reference" packets) and one folder per recovery number
// ("DocDelta/<n>") holding "saved.scrivo", the model's delta files and,
// after a recovery, "recovered.scrivo".
//
// Every operation reads the registry from disk; those that change it write
// it back at once, under one lock of the process and flock on the user's
// data folder, so that two windows never hand out one number. Number 0
// means no recovery: every operation given 0 does nothing and answers false,
// 0 or an empty path. File-system failures are answered the same way and
// reported nowhere.
//
// Any thread: window threads open, set up, save and close documents; the
// main thread recovers at start.

#include "core/core_packet_list.h"
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class Score_model;

inline constexpr char16_t kDocumentRefsFileName[] = u"DocumentRefs.sdocrefs";
inline constexpr char16_t kRecoveryFolderName[] = u"DocDelta";
inline constexpr char16_t kRecoverySavedCopyName[] = u"saved.scrivo";
inline constexpr char16_t kRecoveredCopyName[] = u"recovered.scrivo";
// The "Recovered from" text of a document that had no path.
inline constexpr char16_t kRecoveredUntitled[] = u"Untitled";

// Empties the list, then reads the registry when it is a regular file; true
// when the list is then not empty. A file that cannot be read leaves the
// list empty.
bool loadDocumentRefs(Core_packet_list& list);
// Writes the list as the registry (made writable first); true when the user
// data folder exists.
bool saveDocumentRefs(const Core_packet_list& list);

ustring recoveryFolderPath(std::uint32_t number);
// Creates the folder with its missing parents; true when it is a folder
// afterwards.
bool makeRecoveryFolder(std::uint32_t number);
// Deletes the folder's delta files and the replay's stop file.
void clearRecoveryDeltas(std::uint32_t number);
bool hasRecoveryDeltas(std::uint32_t number);
// The largest "Docref local ID" of the list's references; 0 when none.
std::uint32_t highestDocumentNumber(const Core_packet_list& list);

// A new number for a document without a path; 0 when its folder cannot be
// made.
std::uint32_t newRecoveryDocument();
// The number registered for the path (compared element by element, case
// sensitive), registering it when needed; 0 when its folder cannot be made.
std::uint32_t recoveryDocumentForPath(const std::filesystem::path& path);
// Sets both marks on the first reference with the number.
void setDocumentRefState(std::uint32_t number, bool isOpen, bool forceRecovery);
bool hasRecoverableDocuments();
// Appends the numbers of the recoverable references, in list order.
void recoverableDocuments(std::vector<std::uint32_t>& out);
ustring documentRefPath(std::uint32_t number);

// Writes the model through the safe writer as its folder's "saved.scrivo";
// false when it has no number or the write failed.
bool writeRecoverySavedCopy(Score_model& model);
// Copies the file over the folder's "saved.scrivo"; false when it failed.
bool copySavedForRecovery(const std::filesystem::path& path, std::uint32_t number);
// Rebuilds the document from "saved.scrivo" and the deltas up to the first
// that cannot be read (or the stop a failed write left) into
// "recovered.scrivo", marked "Recovered from" its former path (or
// "Untitled"); path gets that file. False when nothing could be rebuilt.
bool recoverDocument(std::uint32_t number, ustring& path);
