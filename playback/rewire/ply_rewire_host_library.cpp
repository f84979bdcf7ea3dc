/*
 * Stands in for a host library on a system that has none: every call answers kRewireHostNotFound.
 * Ply_rewire_mixer::open therefore fails at its first library call and leaves m_open false, which
 * turns its transport, drive and idle calls into early returns. The object holds no state, so one
 * instance serves all callers.
 */
#include "playback/rewire/ply_rewire_host_library.h"

Ply_rewire_host_library::~Ply_rewire_host_library() = default;

namespace {

class Absent_host_library final : public Ply_rewire_host_library {
public:
    std::int32_t open(std::int32_t, std::int32_t) override { return kRewireHostNotFound; }
    std::int32_t close() override { return kRewireHostNotFound; }
    std::int32_t isCloseOK(bool& ok) override
    {
        ok = true;
        return kRewireHostNotFound;
    }
    std::int32_t deviceCount(std::int32_t& count) override
    {
        // Zeroed along with the failing result, so a loop over the count visits no device.
        count = 0;
        return kRewireHostNotFound;
    }
    std::int32_t deviceInfo(std::int32_t, Ply_rewire_device_info&) override { return kRewireHostNotFound; }
    std::int32_t openDevice(std::int32_t, Ply_rewire_device_handle&) override { return kRewireHostNotFound; }
    std::int32_t isCloseDeviceOK(Ply_rewire_device_handle, bool& ok) override
    {
        ok = true;
        return kRewireHostNotFound;
    }
    std::int32_t closeDevice(Ply_rewire_device_handle) override { return kRewireHostNotFound; }
    std::int32_t setAudioInfo(std::int32_t, std::int32_t) override { return kRewireHostNotFound; }
    std::int32_t driveAudio(Ply_rewire_device_handle, const Ply_rewire_drive_in&,
                            Ply_rewire_drive_out&) noexcept override
    {
        return kRewireHostNotFound;
    }
    std::int32_t idle() noexcept override { return kRewireHostNotFound; }
};

}  // namespace

Ply_rewire_host_library& rewireHostLibrary()
{
    // Built on the first call and then shared; a mixer keeps a reference to it, so it has to
    // outlive them.
    static Absent_host_library library;
    return library;
}
