#pragma once
// The recent-document list: paths, newest first, at most maxEntries of them,
// kept in the user's hive below the application's root key as "Recent
// Document List" ("DocumentCount", then "Document1" ... "Document<n>"): a
// text value per path, or the path's bytes as a binary value when its name
// is not UTF-8.
//
// A list is a plain value; the application's one, which every window thread
// and the save paths share, is a Shared_recent_documents.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {
class RegistryHive;
}

inline constexpr char16_t kRecentDocumentListKey[] = u"Recent Document List";
inline constexpr char16_t kRecentDocumentEmptyText[] = u"(empty)";
// The menu command ids of the entries.
inline constexpr std::int32_t kFirstRecentFileCommand = 57616;
inline constexpr std::int32_t kLastRecentFileCommand = 57631;
inline constexpr std::size_t kRecentDocumentsMin = 2;
inline constexpr std::size_t kRecentDocumentsMax = 16;
inline constexpr std::size_t kRecentDocumentsAtConstruction = 4;
inline constexpr std::size_t kRecentDocumentsDuringRun = 7;

// A drop-down menu as the recent list edits it: items by position.
class QelMenu {
public:
    virtual ~QelMenu() = default;
    virtual std::size_t itemCount() const = 0;
    // 0 for a separator or a submenu.
    virtual std::int32_t commandId(std::size_t position) const = 0;
    // Null unless the item opens a submenu.
    virtual QelMenu* subMenu(std::size_t position) = 0;
    // The text of the item with that command id; false when there is none.
    virtual bool commandText(std::int32_t id, ustring& text) const = 0;
    virtual void removeItem(std::size_t position) = 0;
    virtual void insertItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed) = 0;
    virtual void replaceItem(std::size_t position, std::int32_t id, const ustring& text, bool greyed) = 0;
};

class Qel_recent_documents {
public:
    std::size_t maxEntries() const { return m_max; }
    // Drops the oldest entries beyond the new maximum.
    void setMaxEntries(std::size_t max);
    const std::vector<std::filesystem::path>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    // Puts the path first; an equal entry moves up instead of repeating.
    void add(const std::filesystem::path& path);
    void remove(const std::filesystem::path& path);
    void clear() { m_entries.clear(); }
    const ustring& emptyText() const { return m_empty_text; }
    void setEmptyText(ustring text) { m_empty_text = std::move(text); }

    // Replaces the recent items of menu (ids kFirstRecentFileCommand on) with
    // one item per entry, "&1 path" first, or one greyed item with the empty
    // text when there is none. False when the menu holds no item of id
    // kFirstRecentFileCommand.
    bool updateMenu(QelMenu& menu) const;

    // The stored count, clamped to 2..16, becomes the maximum; the entries
    // are read from the last down to the first, so that "Document1" ends
    // first. Empty values are skipped.
    void readFromRegistry(const platform::RegistryHive& user, ustring_view root);
    // Writes the count (the maximum) and one value per entry; the values
    // beyond the last entry, up to 16, are written empty so that no older
    // entry comes back. False when the hive refused a value.
    bool writeToRegistry(platform::RegistryHive& user, ustring_view root) const;

private:
    std::vector<std::filesystem::path> m_entries;
    std::size_t m_max = kRecentDocumentsAtConstruction;
    ustring m_empty_text = kRecentDocumentEmptyText;
};

// The Open Recent submenu of a File menu (the submenu whose first item lies
// in kFirstRecentFileCommand to kLastRecentFileCommand) shows the list; an
// empty list shows the submenu's own text of its first item's id, "(empty)"
// when it has none, greyed. False when the File menu has no such submenu.
bool fillRecentMenu(QelMenu& file, Qel_recent_documents list);

// The list under its lock, for as long as the holder lives.
class Locked_recent_documents {
public:
    Qel_recent_documents* operator->() const { return &m_list; }
    Qel_recent_documents& operator*() const { return m_list; }

private:
    friend class Shared_recent_documents;
    Locked_recent_documents(std::mutex& lock, Qel_recent_documents& list) : m_guard(lock), m_list(list) {}

    std::unique_lock<std::mutex> m_guard;
    Qel_recent_documents& m_list;
};

// The application's list: read and changed only under its lock. Any thread.
class Shared_recent_documents {
public:
    Locked_recent_documents locked() { return {m_lock, m_list}; }
    // A snapshot, for readers that need no more (a menu to fill, a path to open).
    Qel_recent_documents copy() const
    {
        std::lock_guard guard(m_lock);
        return m_list;
    }

private:
    mutable std::mutex m_lock;
    Qel_recent_documents m_list;
};
