/*
 * Keeps the recent-document list in memory, carries it to and from the user's registry hive, and
 * shows it as menu items. Adding, reading and trimming all keep the newest path at the front, so
 * whatever is cut off the end is the oldest. Reading goes through the same add as a newly used
 * document, which gives stored lists the same freedom from duplicates and the same limit. The menu
 * code works on a list the caller hands over and finds its place by command id, not by item text.
 */
#include "ui-win32/application/qel_recent_documents.h"

#include "platform/registry.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/path_text.h"

#include <algorithm>

namespace {

ustring listKey(ustring_view root)
{
    ustring key(root);
    key += u'/';
    key += kRecentDocumentListKey;
    return key;
}

// Slots count from 1 while the vector counts from 0: "Document1" holds m_entries[0].
ustring entryName(std::size_t index)
{
    return formatWideString(u"Document%i", static_cast<int>(index));
}

}  // namespace

void Qel_recent_documents::setMaxEntries(std::size_t max)
{
    m_max = max;
    if (m_entries.size() > m_max)
        m_entries.resize(m_max);
}

void Qel_recent_documents::add(const std::filesystem::path& path)
{
    if (path.empty())
        return;
    // Removing first makes a repeated path move: adding B to A, B, C gives B, A, C, and nothing
    // drops off the end.
    remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_max)
        m_entries.resize(m_max);
}

void Qel_recent_documents::remove(const std::filesystem::path& path)
{
    // Paths compare by their elements without asking the disk, so "./a" and "a" stay two entries.
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
}

void Qel_recent_documents::readFromRegistry(const platform::RegistryHive& user, ustring_view root)
{
    const ustring key = listKey(root);
    std::size_t count = kRecentDocumentsAtConstruction;
    if (const platform::RegistryValue* stored = user.value(key, u"DocumentCount"))
        if (const auto number = platform::registryDword(*stored))
            count = *number;
    // A missing count, or one that is not a number, leaves 4 here; a stored 1 becomes 2 and a
    // stored 40 becomes 16.
    count = std::clamp(count, kRecentDocumentsMin, kRecentDocumentsMax);
    m_entries.clear();
    m_max = count;
    // Each add goes to the front, so the order must run downwards. Gaps close up, and of two equal
    // paths the lower slot decides the position.
    for (std::size_t index = count; index >= 1; --index) {
        const platform::RegistryValue* value = user.value(key, entryName(index));
        if (value == nullptr)
            continue;
        if (platform::isRegistryText(*value)) {
            const ustring path = platform::registryText(*value);
            if (!path.empty())
                add(pathFromWide(path));
        } else if (value->type == platform::RegistryType::binary && !value->data.empty()) {
            // A name that is not UTF-8, as its bytes.
            add(std::filesystem::path(std::string(value->data.begin(), value->data.end())));
        }
    }
}

bool Qel_recent_documents::writeToRegistry(platform::RegistryHive& user, ustring_view root) const
{
    const ustring key = listKey(root);
    bool ok = user.setDword(key, u"DocumentCount", static_cast<std::uint32_t>(m_max));
    // The loop runs to 16 whatever the maximum is, so slots filled under a larger maximum are
    // blanked too.
    for (std::size_t index = 1; index <= kRecentDocumentsMax; ++index) {
        const std::string bytes = index <= m_entries.size() ? m_entries[index - 1].native() : std::string();
        // An empty slot is only written over a value that is there already.
        if (bytes.empty() && user.value(key, entryName(index)) == nullptr)
            continue;
        ustring text;
        if (utf8ToWide(bytes, text))
            ok = user.setText(key, entryName(index), text) && ok;
        else
            ok = user.setValue(key, entryName(index), platform::RegistryType::binary,
                               std::vector<std::uint8_t>(bytes.begin(), bytes.end())) &&
                 ok;
    }
    return ok;
}

bool Qel_recent_documents::updateMenu(QelMenu& menu) const
{
    std::size_t insertAt = 0;
    const std::size_t count = menu.itemCount();
    while (insertAt < count && menu.commandId(insertAt) != kFirstRecentFileCommand)
        ++insertAt;
    if (insertAt == count)
        return false;
    // With a maximum of 4 the range is 57616 to 57619.
    const std::int32_t lastId = kFirstRecentFileCommand + static_cast<std::int32_t>(m_max) - 1;
    // Going backwards keeps the positions still to be visited valid after a removal.
    for (std::size_t position = menu.itemCount(); position-- > 0;) {
        const std::int32_t id = menu.commandId(position);
        if (id >= kFirstRecentFileCommand && id <= lastId)
            menu.removeItem(position);
    }
    if (m_entries.empty()) {
        menu.insertItem(insertAt, kFirstRecentFileCommand, m_empty_text, true);
        return true;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        menu.insertItem(insertAt + i, kFirstRecentFileCommand + static_cast<std::int32_t>(i),
                        formatWideString(u"&%i %s", static_cast<int>(i + 1), pathDisplayText(m_entries[i]).c_str()),
                        false);
    return true;
}

bool fillRecentMenu(QelMenu& file, Qel_recent_documents list)
{
    for (std::size_t position = 0; position < file.itemCount(); ++position) {
        QelMenu* recent = file.subMenu(position);
        if (recent == nullptr || recent->itemCount() == 0)
            continue;
        // A separator or nested submenu in first place has id 0 and so fails the range test.
        const std::int32_t first = recent->commandId(0);
        if (first < kFirstRecentFileCommand || first > kLastRecentFileCommand)
            continue;
        if (list.empty())
            recent->replaceItem(0, kFirstRecentFileCommand, kRecentDocumentEmptyText, true);
        ustring emptyText;
        if (!recent->commandText(kFirstRecentFileCommand, emptyText))
            emptyText = kRecentDocumentEmptyText;
        // The list was passed by value, so this text does not reach the caller's list.
        list.setEmptyText(emptyText);
        return list.updateMenu(*recent);
    }
    return false;
}
