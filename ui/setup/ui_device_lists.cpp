// The generated instrument lists: MIDI port and ReWire bus channels, the VST
// instruments of the plug-in host and the presets of the VST libraries.
#include "ui/setup/ui_device_lists.h"

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_packet_view.h"
#include "core/core_property_ids.h"
#include "core/core_storage.h"
#include "playback/plugs/ply_vst_host.h"
#include "score/document/score_document.h"
#include "score/storage/score_storage.h"
#include "score_tools/instruments/ui_instrument_list.h"
#include "text/format.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "util/app_services.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <array>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The catalogue the instrument lists' own texts are translated in.
constexpr const char* kSourceFile = "ui_instrument_list.cpp";

// These numbers work both as the registry's keys for the builders and as the m_playback_link of
// the entries, so both uses change together.
constexpr std::int32_t kVstInstrumentKind = 5;
constexpr std::int32_t kRewireKind = 17;
constexpr std::int32_t kFirstMidiPortKind = 18;
constexpr std::int32_t kFirstLibraryKind = 7;
constexpr std::int32_t kLastLibraryKind = 14;
constexpr std::int32_t kChromaticGliss = 3;
constexpr std::uint32_t kRewireBuses = 16;

// The id an entry starts with; a preset whose packets give no instrument id stays filed under it.
constexpr std::uint32_t kLibraryStartId = 9000;
constexpr std::uint32_t kLibraryDefaultId = 9999;
// A library preset with this instrument id plays without the plug-in.
constexpr std::uint32_t kUnpluggedInstrumentId = 97;
constexpr float kLibraryTrackGain = -6.0f;
constexpr char kPluginDataFolder[] = "PluginData";
// Seven characters, compared with case.
constexpr char kScoreExtension[] = ".scrivo";

// The texts are catalogue keys with a placeholder for the channel, translated first and filled
// afterwards.
struct Midi_port {
    const char16_t* group;
    const char16_t* name;
    const char16_t* abbr;
};

// A row's index is the port number: it goes into the entry ids and is added to kFirstMidiPortKind,
// so moving a row changes both. Row 3, port D, gives link 21.
constexpr std::array<Midi_port, 4> kMidiPorts = {{
    {u"MIDI Port A", u"MIDI A: Ch. %1%", u"A: Ch%1%"},
    {u"MIDI Port B", u"MIDI B: Ch. %1%", u"B: Ch%1%"},
    {u"MIDI Port C", u"MIDI C: Ch. %1%", u"C: Ch%1%"},
    {u"MIDI Port D", u"MIDI D: Ch. %1%", u"D: Ch%1%"},
}};

unit_vector toUnits(ustring_view text)
{
    return unit_vector(text.begin(), text.end());
}

ustring tr(ustring_view text)
{
    return translate(text, kSourceFile);
}

ustring decimal(std::uint32_t value)
{
    return formatWideString(u"%u", value);
}

// The part that MIDI and ReWire entries share. The channel counts from 1, as it is shown: 7 gives
// "Channel 7" before translation. Names, id and group are left to the caller, as is the bus of a
// ReWire entry.
UI_instrument_entry channelEntry(std::int32_t link, std::uint8_t channel)
{
    UI_instrument_entry entry;
    entry.m_playback_link = link;
    entry.m_midi_channel = channel;
    entry.m_midi_program = 0;
    entry.m_gliss_style = kChromaticGliss;
    entry.m_setup_denote = toUnits(fillPlaceholder(tr(u"Channel %1%"), decimal(channel)));
    entry.m_mixer_group = toUnits(tr(u"MIDI"));
    return entry;
}

// The packets of one library preset into an entry that holds the start
// values; group memberships go into the list.
void readLibraryPreset(const Core_packet_list& packets, const std::set<std::uint32_t>& ids, UI_instrument_list& list,
                       UI_instrument_entry& entry)
{
    // Counts every packet from 1, whatever its type, so the number in the log is the position in
    // the preset's header.
    std::int32_t n = 0;
    for (const Core_packet_node* node = packets.firstNode(); node != packets.endNode(); node = node->m_next) {
        ++n;
        const Core_packet& p = node->m_packet;
        // The try block sits inside the loop so that an unreadable packet loses only itself and
        // the later ones are still read.
        try {
            if (p.type() == PACKET_PLUGIN_SETTING) {
                const Core_packet_view v(p);
                std::uint32_t id = 0;
                p.checkStatus(v.getUInt32(PROP_PLUGIN_ID, id), PROP_PLUGIN_ID);
                // A preset may carry settings of plug-ins outside this library; those are passed
                // over, and the entry keeps the id and data it had.
                if (ids.count(id) == 0)
                    continue;
                entry.m_plugin_id = UI_instrument_entry::storedPluginId(id);
                std::vector<std::uint8_t> data;
                if (p.checkStatus(p.getUInt8Vector(PROP_PLUGIN_DATA, data), PROP_PLUGIN_DATA) == kPacketOk)
                    entry.m_plugin_data = std::move(data);
            } else if (p.type() == PACKET_LIST_INSTRUMENT) {
                // The packet's own group only; the entry keeps none.
                const ustring kept = std::move(entry.m_setup_group_text);
                // The text is blanked before the read, so a non-empty text afterwards can only
                // come from this packet. It files the instrument under that group, and then the
                // earlier text is put back.
                entry.m_setup_group_text.clear();
                entry.readListInstrumentPacket(p);
                if (!entry.m_setup_group_text.empty())
                    list.addToGroup(toUnits(entry.m_setup_group_text), entry.m_instrument_id);
                entry.m_setup_group_text = kept;
                if (entry.m_instrument_id == kUnpluggedInstrumentId)
                    entry.m_plugin_id = 0;
            }
        } catch (const Core_packet_error& error) {
            logMessage(kLogErrors, u"Error: VST library preset packet %d passed over (%S)", n, error.what());
        }
    }
}

}  // namespace

void buildMidiChannels(UI_instrument_list& list, std::int32_t)
{
    list.m_entries.clear();
    // Port index 1 and channel 3 give link 19, the name "MIDI B: Ch. 3" and the short name "B:
    // Ch3", in the group "MIDI Port B", all before translation.
    for (std::uint32_t port = 0; port < kMidiPorts.size(); ++port) {
        const Midi_port& names = kMidiPorts[port];
        for (std::uint32_t channel = 1; channel <= UI_instrument_list::channelsPerPort(); ++channel) {
            const unit_vector group = toUnits(tr(names.group));
            UI_instrument_entry entry =
                channelEntry(kFirstMidiPortKind + static_cast<std::int32_t>(port), static_cast<std::uint8_t>(channel));
            entry.m_names.push_back({toUnits(fillPlaceholder(tr(names.name), decimal(channel))),
                                     toUnits(fillPlaceholder(tr(names.abbr), decimal(channel)))});
            // The port goes in counted from 0 but the channel from 1; the ReWire ids below take
            // both counted from 1.
            const std::uint32_t id = UI_instrument_list::makeMidiId(port, channel);
            list.m_entries.emplace(id, std::move(entry));
            list.addToGroup(group, id);
        }
    }
}

void buildRewireChannels(UI_instrument_list& list, std::int32_t)
{
    list.m_entries.clear();
    // The bus counts from 1 because the same number is shown and stored in m_midi_bus. Bus 2 with
    // channel 5 gives "ReWire 2: Ch. 5", short "B2:Ch5", in the group "ReWire Bus 2".
    for (std::uint32_t bus = 1; bus <= kRewireBuses; ++bus) {
        const unit_vector group = toUnits(fillPlaceholder(tr(u"ReWire Bus %1%"), decimal(bus)));
        for (std::uint32_t channel = 1; channel <= UI_instrument_list::channelsPerPort(); ++channel) {
            UI_instrument_entry entry = channelEntry(kRewireKind, static_cast<std::uint8_t>(channel));
            entry.m_midi_bus = bus;
            const ustring number = decimal(channel);
            entry.m_names.push_back({toUnits(fillPlaceholders(tr(u"ReWire %1%: Ch. %2%"), decimal(bus), number)),
                                     toUnits(fillPlaceholders(tr(u"B%1%:Ch%2%"), decimal(bus), number))});
            const std::uint32_t id = UI_instrument_list::makeRewireId(bus, channel);
            list.m_entries.emplace(id, std::move(entry));
            list.addToGroup(group, id);
        }
    }
}

void buildVstInstruments(UI_instrument_list& list, const Ply_vst_host* host)
{
    list.m_entries.clear();
    // The groups go as well, so a list filled earlier keeps no group for a plug-in that is no
    // longer there. Without a host the list stays empty.
    list.m_groups.clear();
    if (host == nullptr)
        return;
    std::vector<Ply_plugin_info> plugins;
    host->getAvailablePlugins(plugins);
    for (const Ply_plugin_info& plugin : plugins) {
        // Effects are no instruments, and a plug-in without a name would have nothing to show or
        // to be grouped under.
        if (plugin.m_effect || plugin.m_name.empty())
            continue;
        const unit_vector name = toUnits(plugin.m_name);
        UI_instrument_entry entry;
        entry.m_playback_link = kVstInstrumentKind;
        entry.m_plugin_id = plugin.m_plugin_id;
        entry.m_setup_denote = name;
        entry.m_names.push_back({name, name});
        entry.m_mixer_group = toUnits(u"VSTi");
        entry.m_gliss_style = kChromaticGliss;
        entry.m_midi_channel = 0;
        entry.m_midi_program = 0;
        // The plug-in's own id is the key, so emplace keeps the first entry if an id comes twice.
        // Each name also serves as short name and as group.
        list.m_entries.emplace(plugin.m_plugin_id, std::move(entry));
        list.addToGroup(name, plugin.m_plugin_id);
    }
}

void buildVstInstruments(UI_instrument_list& list, std::int32_t)
{
    buildVstInstruments(list, getVstHost());
}

void rescanVstInstruments()
{
    // The lambda fetches the host when refill runs it, and names the overload that takes a host,
    // which copes with a null one.
    UI_instrument_list::refill(kVstInstrumentKind,
                               [](UI_instrument_list& list) { buildVstInstruments(list, getVstHost()); });
}

// Collects the score files of the library's folder, turns each into one entry through
// readLibraryPreset and adds a basic staff at the end. With no host, an unavailable kind, no
// folder or no plug-in ids it returns early, and the list is left without even the basic staff.
void buildVstLibraryPresets(UI_instrument_list& list, std::int32_t kind, const Ply_vst_host* host)
{
    list.m_entries.clear();
    if (host == nullptr || !host->isKindAvailable(kind))
        return;
    const fs::path folder = fs::path(toUtf8(appServices().supportFolder())) / kPluginDataFolder /
                            toUtf8(Ply_vst_host::kindFolderName(kind));
    std::error_code error;
    // With the error code a missing folder is no exception, just a library without presets;
    // nothing is logged for it.
    if (!fs::is_directory(folder, error))
        return;
    std::vector<fs::path> files;
    // The iterator is advanced by increment(error), since ++ would throw. A failure ends the loop
    // and is logged, and the files found up to then are still used.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension().string() == kScoreExtension)
            files.push_back(it->path());
    }
    if (error)
        logMessage(kLogErrors, u"Error: listing VST library presets (%S)", error.message().c_str());
    const std::set<std::uint32_t> ids = Ply_vst_host::kindPluginIds(kind);
    // This must stay ahead of the loop, which takes *ids.begin() as each entry's starting plug-in
    // and so needs a set that is not empty.
    if (ids.empty())
        return;
    for (const fs::path& file : files) {
        Core_storage storage;
        Score_document document;
        if (!loadScoreFile(storage, utf8StringToWide(file.string()), document))
            return;
        // A fresh entry for each file keeps one preset's data out of the next. The values set here
        // hold wherever the file's packets say nothing else.
        UI_instrument_entry entry;
        entry.m_playback_link = kind;
        entry.m_instrument_id = kLibraryStartId;
        entry.m_setup_denote = toUnits(u"VSTi-Preset");
        entry.m_mixer_group = toUnits(u"VSTi-Preset");
        entry.m_track_gain = kLibraryTrackGain;
        entry.m_gliss_style = kChromaticGliss;
        entry.m_plugin_id = *ids.begin();
        entry.m_midi_channel = 0;
        entry.m_midi_program = 0;
        readLibraryPreset(document.headerPackets(), ids, list, entry);
        // The key is the id as the packets left it, and the first file with an id keeps it.
        // Directory iteration has no fixed order, so which file comes first can differ.
        list.m_entries.emplace(entry.m_instrument_id, std::move(entry));
    }
    // The basic staff sets no playback link and no plug-in id, so it keeps the defaults of a new
    // entry. A preset that already took id 9999 stays, as emplace does not overwrite.
    UI_instrument_entry basic;
    basic.m_instrument_id = kLibraryDefaultId;
    const unit_vector part = toUnits(tr(u"Part"));
    basic.m_names.push_back({part, part});
    basic.m_setup_denote = toUnits(tr(u"Basic Staff"));
    basic.m_mixer_group = toUnits(u"All");
    basic.m_gliss_style = kChromaticGliss;
    list.addToGroup(toUnits(tr(u"Special")), kLibraryDefaultId);
    list.m_entries.emplace(kLibraryDefaultId, std::move(basic));
}

void buildVstLibraryPresets(UI_instrument_list& list, std::int32_t kind)
{
    buildVstLibraryPresets(list, kind, getVstHost());
}

// The function parameter's type picks the overloads that take a kind. The kinds 7 to 14 share one
// builder, which learns from its kind argument which library to read. For the MIDI ports only kind
// 18 is registered, as one list covers all four.
void registerDeviceListBuilders()
{
    UI_instrument_list::setListBuilder(kVstInstrumentKind, buildVstInstruments);
    for (std::int32_t kind = kFirstLibraryKind; kind <= kLastLibraryKind; ++kind)
        UI_instrument_list::setListBuilder(kind, buildVstLibraryPresets);
    UI_instrument_list::setListBuilder(kRewireKind, buildRewireChannels);
    UI_instrument_list::setListBuilder(kFirstMidiPortKind, buildMidiChannels);
}
