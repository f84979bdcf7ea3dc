// RewireAdapter's sixteen entries: C linkage, the only symbols the library
// exports (RewireAdapter.map). One device per loaded library, made when the
// library loads, so no entry constructs anything on the host's audio thread.

#include "rewire-device/rewire_device.h"

#include "platform/system_library.h"

// The exported functions forward to the one shared g_device or to the fill functions that write an
// info record. Where the callee takes a reference, the host's pointer is checked for null first,
// and a null call does nothing. The link exists only between a successful open and the close;
// outside that span the audio, idle and quit calls return early.
#define SCRIVO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Must stay declared before g_device, which keeps a reference to it and closes through it in its
// destructor. Globals of one file are destroyed in reverse order.
Rewire_system_library g_library;
// The environment is read once, while the library loads; a later change of the variable has no
// effect.
Rewire_device g_device(g_library, rewireLinkNamesFromEnvironment());

std::filesystem::path ownModulePath()
{
    // The address of a function inside this library selects the module, so the path is not that of
    // the host program.
    return platform::moduleFilePath(reinterpret_cast<const void*>(&ownModulePath));
}

}  // namespace

SCRIVO_EXPORT void RWDEFGetDeviceNameAndVersion(std::int32_t* version, char* name)
{
    fillRewireDeviceNameAndVersion(version, name);
}

SCRIVO_EXPORT void RWDEFGetDeviceInfo(Rewire_device_info* info)
{
    if (info != nullptr)
        fillRewireDeviceInfo(*info);
}

SCRIVO_EXPORT std::int32_t RWDEFOpenDevice(const Rewire_open_info* info)
{
    // A null record opens the device with zeros, so the panel then sees a host block limit of 0.
    const Rewire_open_info none{};
    return g_device.open(info != nullptr ? *info : none, ownModulePath());
}

// Ignored: the block limit published to the panel stays the one given at open.
SCRIVO_EXPORT void RWDEFSetAudioInfo(const Rewire_audio_info* /*info*/) {}

SCRIVO_EXPORT std::int32_t RWDEFIsCloseOK(void)
{
    return g_device.isCloseOK();
}

SCRIVO_EXPORT void RWDEFCloseDevice(void)
{
    g_device.close();
}

SCRIVO_EXPORT std::int32_t RWDEFLaunchPanelApp(void)
{
    return g_device.launchPanelApp(ownModulePath());
}

SCRIVO_EXPORT std::int32_t RWDEFIsPanelAppLaunched(void)
{
    return g_device.isPanelAppLaunched();
}

SCRIVO_EXPORT std::int32_t RWDEFQuitPanelApp(void)
{
    return g_device.quitPanelApp();
}

SCRIVO_EXPORT void RWDEFGetEventInfo(Rewire_event_info* info)
{
    if (info != nullptr)
        fillRewireEventInfo(*info);
}

SCRIVO_EXPORT void RWDEFGetEventBusInfo(std::uint16_t bus, Rewire_event_bus_info* info)
{
    if (info != nullptr)
        fillRewireEventBusInfo(bus, *info);
}

SCRIVO_EXPORT void RWDEFGetEventChannelInfo(const Rewire_event_target* target, Rewire_event_channel_info* info)
{
    if (target != nullptr && info != nullptr)
        fillRewireEventChannelInfo(*target, *info);
}

// The device has no controllers: the record stays as the host passed it.
SCRIVO_EXPORT void RWDEFGetEventControllerInfo(const Rewire_event_target* /*target*/, std::uint16_t /*controller*/,
                                               Rewire_event_controller_info* /*info*/)
{}

SCRIVO_EXPORT void RWDEFGetEventNoteInfo(const Rewire_event_target* target, std::uint16_t note,
                                         Rewire_event_note_info* info)
{
    if (target != nullptr && info != nullptr)
        fillRewireEventNoteInfo(*target, note, *info);
}

SCRIVO_EXPORT void RWDEFIdle(void)
{
    g_device.idle();
}

SCRIVO_EXPORT void RWDEFDriveAudio(const Rewire_drive_audio_input* in, Rewire_drive_audio_output* out)
{
    if (in != nullptr && out != nullptr)
        g_device.driveAudio(*in, *out);
}
