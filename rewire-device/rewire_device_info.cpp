/*
 * Fills the records that describe the device: its name, version and audio channels and, for MIDI,
 * its buses, channels and notes. The masks for stereo pairs, default channels, buses and bus
 * channels are OR-ed into, so bits the caller left set there survive. A query for a bus outside
 * the device's range leaves the record untouched.
 */
#include "rewire-device/rewire_device.h"

#include "platform/debug_output.h"

#include <cstdio>
#include <cstring>

namespace {

// Index 35 sets bit 3 of bits[1]. The caller keeps index inside the array.
void setInfoBit(std::uint32_t* bits, int index)
{
    bits[index / 32] |= 1u << (index % 32);
}

}  // namespace

void fillRewireDeviceNameAndVersion(std::int32_t* version, char* name)
{
    if (version != nullptr)
        *version = kRewireDeviceVersion;
    // No size comes with name, so the caller's buffer must hold sizeof kRewireDeviceName bytes.
    if (name != nullptr)
        std::memcpy(name, kRewireDeviceName, sizeof kRewireDeviceName);
}

void fillRewireDeviceInfo(Rewire_device_info& info)
{
    std::snprintf(info.name, sizeof info.name, "%s", kRewireDeviceName);
    info.channelCount = kRewireDeviceChannels;
    for (int pair = 0; pair < kRewireDeviceChannels / 2; ++pair) {
        // Pair 3 names channels 6 and 7 "4L" and "4R".
        std::snprintf(info.channelNames[2 * pair], kRewireRecordNameBytes, "%dL", pair + 1);
        std::snprintf(info.channelNames[2 * pair + 1], kRewireRecordNameBytes, "%dR", pair + 1);
        setInfoBit(info.stereoPairs, pair);
    }
    setInfoBit(info.defaultChannels, 0);
    setInfoBit(info.defaultChannels, 1);
    info.maxBlockFrames = kRewireDeviceMaxBlock;
    info.version = kRewireDeviceVersion;
}

void fillRewireEventInfo(Rewire_event_info& info)
{
    for (int bus = 0; bus < kRewireDeviceBuses; ++bus)
        setInfoBit(info.buses, bus);
}

void fillRewireEventBusInfo(std::uint16_t bus, Rewire_event_bus_info& info)
{
    if (bus >= kRewireDeviceBuses)
        return;
    info.channels |= 0xFFFFu;
    std::snprintf(info.name, sizeof info.name, "Bus %d", int(bus) + 1);
}

void fillRewireEventChannelInfo(const Rewire_event_target& target, Rewire_event_channel_info& info)
{
    if (target.bus >= kRewireDeviceBuses)
        return;
    for (std::uint32_t& word : info.notes)
        word = 0xFFFFFFFFu;
    std::snprintf(info.name, sizeof info.name, "Channel %d", int(target.channel) + 1);
}

void fillRewireEventNoteInfo(const Rewire_event_target& target, std::uint16_t /*note*/, Rewire_event_note_info& info)
{
    if (target.bus < kRewireDeviceBuses)
        info.used = 1;
}

void writeRewireDebug(const char* text, int error) noexcept
{
    // 199 characters and the terminating zero.
    char line[200];
    // A line that is too long is cut at its end, where the error number stands.
    std::snprintf(line, sizeof line, "[RW] %s (error %d)", text != nullptr ? text : "", error);
    platform::writeDebugOutput(line);
}
