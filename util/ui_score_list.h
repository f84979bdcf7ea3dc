#pragma once
// The shipped score folders and numbered lists of the score files in one of
// them, sorted by name: the scores new documents are made from, templates,
// demos and the drum library, and the user's own Scores folder. The shipped
// folders lie in the support folder (the program folder holds no data);
// nothing here creates them. A list belongs to the window thread that fills
// it.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

ustring scoresFolder();
ustring templatesFolder();
ustring drumLibraryFolder();
ustring demosFolder();
// The user's own "Scores" folder in the user's data folder; empty while
// that folder is not known.
ustring userScoresFolder();

struct UI_score_list_entry {
    // 0 until a listing completes, then 1 to n in list order.
    std::int32_t number = 0;
    ustring name;  // the file name without its last dot and what follows
    ustring path;  // folder, "/", file name

    // Lower-cased names compared unit by unit; a prefix sorts first.
    bool lessByName(const UI_score_list_entry& other) const;
};

class UI_score_list {
public:
    // Each listing replaces the content with the folder's score files and
    // answers true when it listed at least one. A missing folder gives false
    // and an empty list, silently. A folder that cannot be read gives false
    // and a logged error, keeping what was listed before the error, unsorted
    // and unnumbered.
    bool listTemplates();
    bool listDemos();
    bool listDrumLibrary();

    // Copies; an empty entry when nothing matches.
    UI_score_list_entry first() const;
    UI_score_list_entry entryByNumber(std::int32_t number) const;
    // The first entry with that number, when there is one.
    void removeByNumber(std::int32_t number);
    void clear();

    const std::list<UI_score_list_entry>& entries() const { return m_entries; }
    std::size_t count() const { return m_entries.size(); }

private:
    friend bool listTemplateScores(UI_score_list& list);
    // The user's Scores folder, the same files; false and an empty list while
    // the user's data folder is not known.
    bool listUserScores(UI_score_list& list);
    friend bool listUserScores(UI_score_list& list);
    using File_test = bool (*)(ustring_view stem, ustring_view lowerExtension);
    bool listFolder(const ustring& folder, File_test takes);

    std::list<UI_score_list_entry> m_entries;
};

// The Scores folder: files whose extension is one of the product variant's
// open-file patterns and whose stem is not empty.
bool listTemplateScores(UI_score_list& list);

// How a listing reads a folder: the file names of its entries in the order
// the file system gives them. On failure it answers false with the reason,
// keeping the names read before it. Tests replace it; nullptr restores the
// file system's.
using Score_folder_walk = bool (*)(const ustring& folder, std::vector<ustring>& names, ustring& errorText);
void setScoreFolderWalk(Score_folder_walk walk);
