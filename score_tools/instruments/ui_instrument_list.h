#pragma once
// Instrument lists: catalogues of UI_instrument_entry keyed by a 32-bit id,
// with named groups that order the ids for menus and palettes, and the
// process-wide registry of the fourteen lists, one per playback-link kind.
//
// Names as other callers know them: the list of kind 3 ("Built in 3", file
// "BuiltinInstruments.tpk") is builtin(), the list of kind 2 ("Built in 2",
// "LegacyInstruments.tpk") is legacy(); the exact-name search over every
// name is findBuiltinByImportName, the lower-cased search per name kind is
// findByImportName (the kinds are import genres), the search by instrument
// number is findByCompatId, the search by program findByGmProgram, and the
// staff layout of an entry is m_part_setup_type.
//
// Threads: a list value belongs to whoever holds it. The registry may be
// called from any thread: each list is built under its own lock by the
// first call that finds it unbuilt (a second caller waits for that build),
// and a built list is never changed again, so the references it hands out
// may be read without a lock. An unbuilt list is never handed out: a build
// that yields no entry gives the shared empty list and is tried again on
// the next call. A refill (refill) builds a fresh list under the lock and
// publishes it in place of the old one, which stays alive, so a reference
// taken earlier keeps reading the list it was given. Set the data folder
// (appDataFolder) and register builders before any other thread runs.

#include "score_tools/instruments/ui_instrument_entry.h"
#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class Core_packet_list;
class Score_document;

struct UI_instrument_group {
    std::int32_t m_index = 0;  // the number of groups its list had when it was made
    unit_vector m_name;
    ustring m_text;
    std::vector<std::uint32_t> m_ids;  // in the order added; an id added twice is held twice
};

class UI_instrument_list;
// Fills an empty list; a list left empty counts as not built.
using UI_instrument_list_builder = void (*)(UI_instrument_list& list, std::int32_t kind);

class UI_instrument_list {
public:
    // Ascending ids; an id already present keeps its entry.
    std::map<std::uint32_t, UI_instrument_entry> m_entries;
    std::vector<UI_instrument_group> m_groups;  // in creation order

    bool isBuilt() const { return !m_entries.empty(); }

    // ---- the registry (any thread)
    static const UI_instrument_list& listOfKind(std::int32_t kind);
    static const UI_instrument_list& legacy();
    static const UI_instrument_list& builtin();
    static const UI_instrument_list& midiChannels();
    static const UI_instrument_list& rewireChannels();
    static const UI_instrument_list& vstInstruments();
    static const UI_instrument_list& userPresets();
    // Kinds 7..14; any other kind gives the built-in list, as listOfKind does.
    static const UI_instrument_list& vstLibraryPresets(std::int32_t kind);
    // The builder of the lists that listOfKind maps kind to; the legacy and
    // built-in lists start with the list-file reader. Start-up thread only,
    // before any list is asked for; null leaves the list unbuilt.
    static void setListBuilder(std::int32_t kind, UI_instrument_list_builder builder);
    // The list of the kind as it stands, without building it: the shared
    // empty list until it is built.
    static const UI_instrument_list& ifBuilt(std::int32_t kind);
    // Fills a fresh list under the lock of the kind's list and publishes it
    // whatever the list held; a fill that yields no entry leaves the list
    // unbuilt. Refills of one list never overlap. Any thread.
    static void refill(std::int32_t kind, const std::function<void(UI_instrument_list&)>& fill);

    // ---- look-ups: a copy of the entry into out and true; false with out
    // unchanged when nothing matches. Walks go in ascending id order.
    bool findEntry(std::uint32_t id, UI_instrument_entry& out) const;
    // In the list of the kind; id 0 looks up the list's default id (0 when
    // it has none). An unknown id finds nothing.
    static bool findOrDefault(std::int32_t kind, std::uint32_t id, UI_instrument_entry& out);
    // findOrDefault without the copy, for readers of a field or two: the
    // entry in the list (which stays as it is once built), null for none.
    static const UI_instrument_entry* entryOrDefault(std::int32_t kind, std::uint32_t id);
    static bool findByCompatId(const UI_instrument_list& list, std::uint32_t value, UI_instrument_entry& out);
    // name is lower-cased (current locale) and trimmed; the stored names are
    // compared as they are. An empty name finds nothing.
    bool findByImportName(std::int32_t genre, ustring_view name, UI_instrument_entry& out) const;
    // findByImportName under each genre of kImportGenreOrder in turn, the
    // first hit winning: how the importers match a part or track name.
    bool findByImportNameInGenreOrder(ustring_view name, UI_instrument_entry& out) const;
    // The program's low byte against each entry's m_gm_import.
    bool findByGmProgram(std::int32_t program, UI_instrument_entry& out) const;
    // An exact match on any import name of the built-in list, which this does
    // not build: before it is built nothing is found.
    static bool findBuiltinByImportName(ustring_view name, UI_instrument_entry& out);
    bool firstNames(std::uint32_t id, UI_instrument_name_pair& out) const;

    // ---- groups
    void addToGroup(const unit_vector& name, std::uint32_t id);
    // text is kept only by a group that this call creates.
    void addToGroup(const unit_vector& name, const ustring& text, std::uint32_t id);
    // The entry's m_preset_source becomes the text of a group made here.
    void addEntry(const UI_instrument_entry& entry, std::uint32_t id, const unit_vector& name);
    bool defaultId(std::uint32_t& out) const;
    // -1 when no group holds the id.
    std::int32_t groupOfId(std::uint32_t id) const;
    std::vector<std::uint32_t> idsOfGroup(std::int32_t index) const;
    // The first group of the name: id 0 gives position[0] = its index and
    // result 1; an id it holds gives position = {index, place}, result 2.
    bool findGroup(const unit_vector& name, std::uint32_t id, std::array<std::int32_t, 2>& position,
                   std::int32_t& result) const;
    struct Choice {
        std::int32_t m_group = 0;
        std::int32_t m_item = 0;
        std::uint32_t m_name = 0;
    };
    // id is written as soon as the group and item exist, before the entry
    // is looked up.
    bool namesOfChoice(const Choice& choice, std::uint32_t& id, UI_instrument_name_pair& out) const;

    // ---- ids of the generated lists
    static bool isMidiKind(std::int32_t kind) { return kind >= 18 && kind <= 21; }
    static std::uint32_t makeMidiId(std::uint32_t port, std::uint32_t channel)
    {
        return ((port & 0xFFu) << 8) | (channel & 0xFFu);
    }
    static std::uint32_t midiPortOfId(std::uint32_t id) { return (id >> 8) & 0xFFu; }
    static std::uint32_t makeRewireId(std::uint32_t bus, std::uint32_t channel)
    {
        return (bus << 8) | (channel & 0xFFu);
    }
    static std::uint32_t rewireBusOfId(std::uint32_t id) { return id >> 8; }
    static constexpr std::uint32_t channelsPerPort() { return 16; }
    // The "Playback link" codes in table order, 1..22.
    static std::vector<std::int32_t> playbackLinkKinds();

    // ---- list files and documents (ui_instrument_list_file.cpp)
    // Moves the document's "Instrument" packets of link 2 whose id the legacy
    // list holds to that entry's upgrade id on link 3, in place (no undo
    // step), and rebuilds the instrument table when one moved. Does not
    // build the legacy list. Document thread.
    static void upgradeLegacyInstruments(Score_document& document);
    // map[upgrade id] = instrument id; the highest id wins a shared upgrade id.
    static void buildUpgradeMap(const UI_instrument_list& list, std::map<std::uint32_t, std::uint32_t>& map);
};

inline constexpr char16_t kInstrumentListFolder[] = u"Lists";
inline constexpr char16_t kBuiltinInstrumentsFile[] = u"BuiltinInstruments.tpk";
inline constexpr char16_t kLegacyInstrumentsFile[] = u"LegacyInstruments.tpk";
inline constexpr std::int32_t kLegacyListKind = 2;
inline constexpr std::int32_t kBuiltinListKind = 3;
// Orchestral, chamber, pop jazz, choral, wind band.
inline constexpr std::array<std::int32_t, 5> kImportGenreOrder = {3, 2, 6, 5, 4};

// Fills the legacy list (kind 2) or the built-in list (any other kind) from
// its file in the data folder's "Lists". A missing or unreadable file leaves
// the list without entries, silently.
void loadPacketList(UI_instrument_list& list, std::int32_t kind, bool soundsOnly);
// The same over packets already read; source names the file for translation
// ("BuiltinInstruments.tpk" or "LegacyInstruments.tpk"). A packet whose
// property cannot be read is logged and passed over.
void readInstrumentPackets(UI_instrument_list& list, std::int32_t kind, bool soundsOnly,
                           const Core_packet_list& packets, const char* source);
