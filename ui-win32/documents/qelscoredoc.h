#pragma once
// The document of one score window: the score model it owns, the file it
// came from and the name shown for it, and the changes counted since it was
// opened or saved. Opening, saving, importing, untitled names and the
// recent list. Window thread of the owning window; the untitled counter is
// shared by every window thread.
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class Score_model;
class UsageHistory;
enum class Score_open_step : std::uint8_t;

class QelScoreDoc {
public:
    QelScoreDoc();
    virtual ~QelScoreDoc();
    QelScoreDoc(const QelScoreDoc&) = delete;
    QelScoreDoc& operator=(const QelScoreDoc&) = delete;

    // Reads the file into the model, announcing each step of settling it.
    // False with the error text set when it cannot be read; false with no
    // text when a recovery copy is discarded.
    bool openScore(const std::filesystem::path& path, bool asTemplate, ustring& errorText,
                   const std::function<void(Score_open_step)>& progress = nullptr);
    // What the last open repaired or passed over, for the user.
    const std::vector<ustring>& openWarnings() const { return m_open_warnings; }
    // Writes the model; path, name and counters stay as they were.
    bool saveScore(const std::filesystem::path& path, ustring& errorText);
    // Takes a copy of the other model's score data; always true.
    bool adoptModel(const Score_model& other);

    void nameUntitled();
    // Path and name are optional: null leaves them out.
    void setPath(const char16_t* path, const char16_t* name);
    // The document's file; its name follows it.
    void setFile(const std::filesystem::path& file);
    ustring displayName() const;
    ustring fileNameWithExtension(ustring_view extension) const;
    ustring folder() const;
    // What a save dialog offers: name in the file's folder (name alone for a
    // document without a file), the folder's bytes kept as the system names
    // it, UTF-8 or not.
    std::filesystem::path fileInFolder(ustring_view name) const;
    // The same for the file's stem with extension, the stem's bytes kept.
    std::filesystem::path proposedFile(ustring_view extension) const;
    ustring folderOrDesktop() const;
    // Where an export goes and what it is called: the file's folder, else
    // the desktop; the file's stem, else the document's name, else "File".
    ustring exportFolder() const { return folderOrDesktop(); }
    ustring exportBaseName() const { return displayName(); }

    std::int32_t changeCount() const { return m_change_count; }
    void countChange() { ++m_change_count; }
    void uncountChange() { --m_change_count; }
    void markSaved();
    bool isModified() const;
    bool isPristineUntitled() const { return m_path.empty() && !isModified(); }
    bool hasRevertableChanges() const { return !m_path.empty() && isModified(); }

    // Writes the document's usage history (the window asks when the switch
    // is on); a document without a path has none.
    void recordUsageHistory();
    UsageHistory& usageHistory() { return *m_usage_history; }
    void addToRecentFiles();
    // The model's recovery number; 0 for none.
    std::uint32_t recoveryNumber() const;
    // The model writes its deltas to the number's folder; 0 turns that off.
    void startRecovery(std::uint32_t number);
    // Clears recovery folder number's deltas once the model's queued ones
    // are written, so that none lands in it after.
    void clearRecoveryFiles(std::uint32_t number);
    // The window lets the document go: its reference is marked closed, its
    // deltas go and the model writes no more.
    void closeRecovery();

    Score_model& model() { return *m_model; }
    const Score_model& model() const { return *m_model; }
    const ustring& name() const { return m_name; }
    // The file as the system names it; empty for none.
    const std::filesystem::path& file() const { return m_file; }
    // What windows show of the file's path.
    const ustring& path() const { return m_path; }

    std::unique_ptr<Score_model> m_model;
    ustring m_name;
    ustring m_path;
    std::int32_t m_change_count = 0;
    std::int32_t m_saved_change_count = 0;
    bool m_is_new = false;

private:
    void resetCounters();
    void finishUntitled();

    // The model's undo state at the last save or open: the counters alone
    // cannot tell an undone change followed by a new one from no change.
    std::int32_t m_saved_state_id = 0;
    // m_path is what is shown of it.
    std::filesystem::path m_file;
    std::vector<ustring> m_open_warnings;
    std::unique_ptr<UsageHistory> m_usage_history;
};

// Imports an exchange format into the model through the reader for the
// file's extension; warnings, when given, gets what the reader warned of.
bool importScoreFile(const ustring& path, Score_model& model, ustring& errorText,
                     std::vector<ustring>* warnings = nullptr);
// The recovery question over the active window: true for "Recover".
bool askRecoverChanges(Score_model& model);

// The file name without folder and last extension.
ustring fileStem(ustring_view path);
// "Untitled" for 0, else "Untitled <n>".
ustring untitledName(std::int32_t number);
// Takes the process-wide untitled number and raises it, in one step.
std::int32_t takeUntitledNumber();
// True when the path lies among the support folder's templates or demos.
bool isBundledTemplateOrDemo(const ustring& path);
