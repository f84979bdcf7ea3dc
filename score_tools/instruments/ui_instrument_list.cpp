// Look-ups, groups and the playback-link kinds of an instrument list.
#include "score_tools/instruments/ui_instrument_list.h"

#include "core/core_property_ids.h"
#include "core/core_schema.h"

#include <cwctype>

namespace {

// The answer depends on the current C locale, as does the lower-casing in importKey.
bool instrumentListIsSpace(char16_t c)
{
    return std::iswspace(static_cast<std::wint_t>(c)) != 0;
}

// Lower-cased unit by unit with the current locale, then trimmed.
ustring importKey(ustring_view name)
{
    // Only the ends are trimmed; spaces inside stay. " Violin I " becomes "violin i".
    ustring key(name);
    for (char16_t& c : key)
        c = static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
    std::size_t begin = 0;
    std::size_t end = key.size();
    // The bound matters for a name made only of spaces: begin stops at end, the second loop does
    // nothing and the key is empty.
    while (begin < end && instrumentListIsSpace(key[begin]))
        ++begin;
    while (end > begin && instrumentListIsSpace(key[end - 1]))
        --end;
    return key.substr(begin, end - begin);
}

// An exact comparison. Only the searched name goes through importKey, so a stored name is found
// only if it is already lower-case and trimmed.
bool holdsName(const UI_instrument_entry& entry, ustring_view name)
{
    for (const ustring& stored : entry.m_import_names) {
        if (stored == name)
            return true;
    }
    return false;
}

// The first match in the order of m_entries wins and is copied whole; without a match out keeps
// its old value.
template <typename Match>
bool findFirst(const UI_instrument_list& list, UI_instrument_entry& out, Match match)
{
    for (const auto& [id, entry] : list.m_entries) {
        if (match(entry)) {
            out = entry;
            return true;
        }
    }
    return false;
}

}  // namespace

bool UI_instrument_list::findEntry(std::uint32_t id, UI_instrument_entry& out) const
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end())
        return false;
    out = found->second;
    return true;
}

// Only id 0 falls back to the list's default; an unknown id gives null. The pointer leads into the
// list's own storage, so it is good only while that entry stays there. findOrDefault hands out a
// copy instead.
const UI_instrument_entry* UI_instrument_list::entryOrDefault(std::int32_t kind, std::uint32_t id)
{
    const UI_instrument_list& list = listOfKind(kind);
    if (id == 0) {
        std::uint32_t fallback = 0;
        if (list.defaultId(fallback))
            id = fallback;
    }
    const auto found = list.m_entries.find(id);
    return found != list.m_entries.end() ? &found->second : nullptr;
}

bool UI_instrument_list::findOrDefault(std::int32_t kind, std::uint32_t id, UI_instrument_entry& out)
{
    const UI_instrument_entry* entry = entryOrDefault(kind, id);
    if (entry == nullptr)
        return false;
    out = *entry;
    return true;
}

bool UI_instrument_list::findByCompatId(const UI_instrument_list& list, std::uint32_t value, UI_instrument_entry& out)
{
    return findFirst(list, out, [value](const UI_instrument_entry& e) { return e.m_compat_id == value; });
}

bool UI_instrument_list::findByImportName(std::int32_t genre, ustring_view name, UI_instrument_entry& out) const
{
    const ustring key = importKey(name);
    // A blank name is refused here, so it cannot match an entry that stores an empty import name.
    if (key.empty())
        return false;
    return findFirst(*this, out, [genre, &key](const UI_instrument_entry& e) {
        return e.m_import_genre == genre && holdsName(e, key);
    });
}

bool UI_instrument_list::findByImportNameInGenreOrder(ustring_view name, UI_instrument_entry& out) const
{
    // The genre is the outer loop, so an earlier genre wins over a later one even when its entry
    // stands further back in the list.
    for (std::int32_t genre : kImportGenreOrder) {
        if (findByImportName(genre, name, out))
            return true;
    }
    return false;
}

bool UI_instrument_list::findByGmProgram(std::int32_t program, UI_instrument_entry& out) const
{
    // Only the low byte counts: 261 finds the same entry as 5.
    const auto low = static_cast<std::uint8_t>(program & 0xFF);
    return findFirst(*this, out, [low](const UI_instrument_entry& e) {
        for (std::uint8_t p : e.m_gm_import) {
            if (p == low)
                return true;
        }
        return false;
    });
}

bool UI_instrument_list::firstNames(std::uint32_t id, UI_instrument_name_pair& out) const
{
    const auto found = m_entries.find(id);
    // An entry without names counts as not found, which also keeps front() off an empty vector.
    if (found == m_entries.end() || found->second.m_names.empty())
        return false;
    out = found->second.m_names.front();
    return true;
}

void UI_instrument_list::addToGroup(const unit_vector& name, std::uint32_t id)
{
    addToGroup(name, ustring(), id);
}

// Groups are told apart by name alone. The text is used only when the group is created; for an
// existing group it is ignored. Ids are appended without a check for duplicates, in the order of
// the calls.
void UI_instrument_list::addToGroup(const unit_vector& name, const ustring& text, std::uint32_t id)
{
    for (UI_instrument_group& group : m_groups) {
        if (group.m_name == name) {
            group.m_ids.push_back(id);
            return;
        }
    }
    UI_instrument_group group;
    // Taken before the push_back, so the first group gets 0 and the second 1. The look-ups compare
    // this stored index, not the position in m_groups.
    group.m_index = static_cast<std::int32_t>(m_groups.size());
    group.m_name = name;
    group.m_text = text;
    group.m_ids.push_back(id);
    m_groups.push_back(std::move(group));
}

void UI_instrument_list::addEntry(const UI_instrument_entry& entry, std::uint32_t id, const unit_vector& name)
{
    // emplace does not overwrite: an entry already stored under this id stays, while the id is
    // still appended to the group.
    m_entries.emplace(id, entry);
    addToGroup(name, entry.m_preset_source, id);
}

// The default is the first id of the first group, so the order of the addToGroup calls decides it.
// Later groups are not tried when the first one is empty.
bool UI_instrument_list::defaultId(std::uint32_t& out) const
{
    if (m_groups.empty() || m_groups.front().m_ids.empty())
        return false;
    out = m_groups.front().m_ids.front();
    return true;
}

// For an id held by several groups the earliest one counts; -1 means that no group holds it.
std::int32_t UI_instrument_list::groupOfId(std::uint32_t id) const
{
    for (const UI_instrument_group& group : m_groups) {
        for (std::uint32_t held : group.m_ids) {
            if (held == id)
                return group.m_index;
        }
    }
    return -1;
}

// An unknown index and a group without ids both give an empty vector.
std::vector<std::uint32_t> UI_instrument_list::idsOfGroup(std::int32_t index) const
{
    for (const UI_instrument_group& group : m_groups) {
        if (group.m_index == index)
            return group.m_ids;
    }
    return {};
}

// With id 0 only the group is looked up: result is 1 and position[1] is left alone. Otherwise
// result is 2 and both places are set: id 20 in group 3 holding {10, 20} gives {3, 1}. On false
// neither position nor result changes.
bool UI_instrument_list::findGroup(const unit_vector& name, std::uint32_t id, std::array<std::int32_t, 2>& position,
                                   std::int32_t& result) const
{
    for (const UI_instrument_group& group : m_groups) {
        if (group.m_name != name)
            continue;
        if (id == 0) {
            position[0] = group.m_index;
            result = 1;
            return true;
        }
        for (std::size_t place = 0; place < group.m_ids.size(); ++place) {
            if (group.m_ids[place] == id) {
                position[0] = group.m_index;
                position[1] = static_cast<std::int32_t>(place);
                result = 2;
                return true;
            }
        }
        // The search can end here because addToGroup keeps one group per name.
        return false;
    }
    return false;
}

bool UI_instrument_list::namesOfChoice(const Choice& choice, std::uint32_t& id, UI_instrument_name_pair& out) const
{
    for (const UI_instrument_group& group : m_groups) {
        if (group.m_index != choice.m_group)
            continue;
        if (choice.m_item < 0 || static_cast<std::size_t>(choice.m_item) >= group.m_ids.size())
            return false;
        // id is set before the entry and its name are checked, so it can have changed although the
        // call returns false; out changes only on success.
        id = group.m_ids[static_cast<std::size_t>(choice.m_item)];
        const auto found = m_entries.find(id);
        if (found == m_entries.end() || choice.m_name >= found->second.m_names.size())
            return false;
        out = found->second.m_names[choice.m_name];
        return true;
    }
    return false;
}

std::vector<std::int32_t> UI_instrument_list::playbackLinkKinds()
{
    std::vector<std::int32_t> kinds;
    // Stops at the first code outside the table, so the codes must run from 1 without a gap: a
    // table of 1, 2 and 4 would give only 1 and 2.
    for (std::uint16_t code = 1; code <= 0xFF && isEnumCodeValid(PROP_PLAYBACK_LINK, code); ++code)
        kinds.push_back(code);
    return kinds;
}
