#pragma once
// Helpers shared by the score-file readers and writers. Internal to score/.

#include "core/core_storage.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <vector>

// A text for the user, translated under the catalogue "score_storage".
ustring scoreStorageText(ustring_view text);
// The translated prefix, " '", the path, "': " and strerror of the number.
ustring scorePathError(ustring_view prefix, const std::filesystem::path& path, int error_number);

// Removes a file; null means unlink. Tests set it to make the clean-up
// after a save fail.
extern int (*g_score_file_remover)(const char* path);

// Opens a regular file for reading ("rb") or creates one for writing ("wb");
// null with the C library's error number in error_number.
std::FILE* openScoreFile(const std::filesystem::path& path, bool for_writing, int& error_number);

// The two forms written to an open file; path is the one their error texts
// name. The file is flushed, not synced or closed.
bool writeScoreXmlTo(Core_storage& context, std::FILE* out, const std::filesystem::path& path,
                     const Score_document& document);
bool writeScoreBinaryTo(Core_storage& context, std::FILE* out, const Score_document& document);

// Replaces the file at path with what write puts into an open file, through
// a fresh temporary file beside it (platform::SafeFileWriter); path keeps
// its old bytes when anything fails. write sets its own error texts.
bool replaceScoreFile(Core_storage& context, const std::filesystem::path& path,
                      const std::function<bool(std::FILE*)>& write);

// Closes a C stream when it goes out of scope.
class Scoped_file {
public:
    explicit Scoped_file(std::FILE* file) : m_file(file) {}
    ~Scoped_file()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    Scoped_file(const Scoped_file&) = delete;
    Scoped_file& operator=(const Scoped_file&) = delete;
    std::FILE* get() const { return m_file; }
    // Closes now; false when the close reported an error.
    bool close()
    {
        std::FILE* file = m_file;
        m_file = nullptr;
        return file == nullptr || std::fclose(file) == 0;
    }

private:
    std::FILE* m_file;
};

// Adds the parts a score file names. Id 0 and an id that an earlier part of
// the file already took get the document's next free part id (the latter
// with a warning), so no part is lost or hidden behind another.
class File_part_ids {
public:
    File_part_ids(Core_storage& context, Score_document& document) : m_context(context), m_document(document) {}
    // Null when the id the part would get lies above kMaxFilePartId.
    Score_part* addPart(std::uint32_t file_id);
    // The part for timeline packets with this file id: the n-th timeline
    // section of an id goes to the n-th part the file named with it (the
    // last one when there are fewer); null when no part has the id.
    Score_part* partForTimeline(std::uint32_t file_id);

private:
    struct Named {
        std::vector<std::size_t> parts;  // indexes in the parts vector
        std::size_t timelines = 0;  // timeline sections met so far
    };

    Core_storage& m_context;
    Score_document& m_document;
    std::set<std::uint32_t> m_used_ids;
    std::map<std::uint32_t, Named> m_named;
};
