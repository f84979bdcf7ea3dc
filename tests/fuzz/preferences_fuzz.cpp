// Feeds arbitrary bytes to the preference readers, chosen by the first byte:
// 0 the registry's file form (then the stored preferences read from it as
// both hives, and the hive written and read back), 3 the same with the
// checksum made right so that mutations reach the parser, 1 a key map and 2
// an interface-preferences file as packet-list XML (the bindings then
// matched against a few keys in several modes).
#include "core/core_packet_list.h"
#include "core/core_storage.h"
#include "platform/registry.h"
#include "text/text_convert.h"
#include "ui/prefs/app_preferences.h"
#include "ui/prefs/ui_preferences.h"
#include "ui/state/ui_key_maps.h"
#include "ui/state/ui_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const ustring kFuzzRoot = u"Software/Scrivo Music/Scrivo 1";

void fuzzRegistry(const std::uint8_t* data, std::size_t size)
{
    platform::RegistryHive hive;
    if (!hive.readBytes(data, size))
        return;
    QelAppPrefs prefs;
    prefs.loadPreferences(hive, hive, kFuzzRoot);
    prefs.readDebuggingPreferences(hive, kFuzzRoot);
    prefs.savePreferences(hive, kFuzzRoot);
    const std::vector<std::uint8_t> bytes = hive.toBytes();
    platform::RegistryHive back;
    if (!back.readBytes(bytes.data(), bytes.size()) || back.toBytes() != bytes)
        std::abort();
}

bool fuzzPacketList(const std::uint8_t* data, std::size_t size, Core_packet_list& packets)
{
    ustring text;
    utf8ToWideTolerant(std::string_view(reinterpret_cast<const char*>(data), size), text);
    Core_storage storage;
    return storage.readPacketListXmlText(text.c_str(), static_cast<std::uint32_t>(text.size()), packets);
}

void fuzzKeyMap(const Core_packet_list& packets)
{
    UI_state state;
    std::vector<UI_key_mapping> mappings;
    appendKeyMappings(packets, mappings);
    state.keys().setMappings(std::move(mappings));
    for (const std::uint32_t mode : {kModeSelect, kModeNote, kModeStep, kModePartsControl, kModePerform}) {
        state.modes().setMode(mode);
        for (const std::int32_t type : {1, 3, 6, 12, 42}) {
            state.keys().setShift(type == 12);
            state.matchKey(type == 1 ? u'g' : 0, type, 1);
            state.matchKey(u'A', type, 2);
        }
        state.modes().setPlaying(!state.modes().isPlaying());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0] % 4;
    ++data;
    --size;
    if (selector == 0) {
        fuzzRegistry(data, size);
        return 0;
    }
    if (selector == 3) {
        std::vector<std::uint8_t> sealed(data, data + size);
        if (sealed.size() >= 4) {
            const std::uint32_t sum = platform::registryChecksum(sealed.data(), sealed.size() - 4);
            for (int i = 0; i < 4; ++i)
                sealed[sealed.size() - 4 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
        }
        fuzzRegistry(sealed.data(), sealed.size());
        return 0;
    }
    Core_packet_list packets;
    if (!fuzzPacketList(data, size, packets))
        return 0;
    if (selector == 1) {
        fuzzKeyMap(packets);
    } else {
        UI_preferences prefs;
        resetInterfacePreferences(prefs);
        applyInterfacePreferencePackets(prefs, packets);
    }
    return 0;
}
