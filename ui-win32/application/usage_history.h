#pragma once
// The usage history: per score document, the file worked on, the
// instruments it used and the actions taken, written as a ".shistory" text
// file in the user data folder's "History" folder when the document's window
// closes, and sent to the collection address once three or more have
// gathered. Governed by the preference switch usageHistoryEnabled, which is
// off: the callers look at it. Actions are not recorded, so no file is
// written as things stand.
//
// Threads: a document's record on its window's thread; sending and deleting
// on the thread of the last window to close.

#include "text/ustring.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class Score_document;

inline constexpr char16_t kHistoryFolderName[] = u"History";
inline constexpr char16_t kHistoryPackName[] = u"send.gz";
// The fewest history files that are sent.
inline constexpr std::size_t kHistoryFilesToSend = 3;

struct UsageHistory_instrument {
    std::string name;
    std::string sound;
    std::string plugin;
};

struct UsageHistory_action {
    std::string text;
    std::uint32_t code1 = 0;
    std::uint32_t code2 = 0;
    std::uint32_t code3 = 0;
};

class UsageHistory {
public:
    UsageHistory() = default;

    void setFile(const ustring& path);
    // The instruments the document's parts use, in part order, each once.
    void collectInstruments(Score_document& document);
    // Writes a history file when the History folder exists and actions were
    // recorded; a file that cannot be made is silently not written.
    void write();
    // The file's lines, each ended by a line feed.
    std::string text() const;

    std::string file;
    std::vector<UsageHistory_instrument> instruments;
    std::vector<UsageHistory_action> actions;
};

// "<user data>/History"; empty when the user data folder is not known.
ustring historyFolderPath();
// "%04d%02d%02d-%02d%02d%02d-%03d.shistory" of the local time and counter.
ustring historyFileName(const std::tm& local, std::uint8_t counter);
// History files of the History folder; 0 when it cannot be listed.
std::size_t countHistoryFiles();
bool hasHistoryToSend();
// Packs the folder's history files into "send.gz" and uploads it; true
// only when the collection address took it.
bool sendHistory();
// Every history file of the folder as one gzip member, named after the
// file, written through the safe writer; false when the folder cannot be
// listed, a file cannot be read or the target cannot be written.
bool packHistoryFiles(const ustring& folder, const ustring& target);
// An HTTP POST of the file as the form field "history" to the collection
// address; true when the transfer ended with a 2xx answer.
bool uploadHistoryFile(const ustring& path);
// Deletes every history file of the History folder; false when the walk
// failed.
bool deleteHistoryFiles();

// The collection address ("http://host/receive_history.cgi"); the build's
// setting until a test replaces it. Any thread.
void setHistoryCollectionAddress(std::string address);
std::string historyCollectionAddress();
// The HTTP library, once per process: the start-up and the shut-down.
void initHttpLibrary();
void cleanupHttpLibrary();
