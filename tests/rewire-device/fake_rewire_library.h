/*
 * Keeps one process-wide record from which the plain C entries take their results and into which
 * they write their counts and sends, so a test sets it before a call and inspects it afterwards.
 * Binding fills the caller's entry table with those functions, and unbinding clears the table
 * again. Messages queued for a pipe leave it in order through a read cursor, while sends go to a
 * separate list that reads do not touch. The record outlives the library object, so a test that
 * needs a clean start resets it first.
 */
#pragma once
// A ReWire system library that tests and the fuzz target drive: results
// they choose, a connection they switch, pipe-1 and pipe-0 messages they
// queue and the sends they read back. One per process (the entries are
// plain C functions).

#include "rewire-device/rewire_device.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

struct Fake_rewire_system {
    std::int32_t bindResult = kRewireDeviceOk;
    std::int32_t openResult = kRewireDeviceOk;
    std::int32_t closeResult = kRewireDeviceOk;
    std::int32_t createResult = kRewireDeviceOk;
    std::int32_t destroyResult = kRewireDeviceOk;
    std::int32_t connection = kRewireConnected;
    int binds = 0;
    int unbinds = 0;
    int closes = 0;
    int creates = 0;
    int destroys = 0;
    // Read from the front; reads of a pipe report at most the caller's capacity
    // unless reportedSize says otherwise.
    std::vector<std::vector<std::uint8_t>> pipe[kRewirePipeCount];
    // Index of the next unread message on each pipe. Reading advances it and leaves the message
    // stored, so three queued and one read leaves two waiting.
    std::size_t next[kRewirePipeCount] = {};
    // Each entry is the pipe number in one byte, then the payload: bytes 5 and 6 sent on pipe 1
    // are kept as 1, 5, 6.
    std::vector<std::vector<std::uint8_t>> sent;

    void reset() { *this = Fake_rewire_system{}; }
    void queue(std::uint32_t to, std::vector<std::uint8_t> bytes) { pipe[to].push_back(std::move(bytes)); }
    std::size_t waiting(std::uint32_t on) const { return pipe[on].size() - next[on]; }
};

inline Fake_rewire_system& fakeRewire()
{
    static Fake_rewire_system system;
    return system;
}

namespace fake_rewire_detail {
// Only the address matters: comCreate hands it out and comCheck answers 0 for any other handle.
inline int g_handle = 0;

inline std::int32_t open(std::int32_t version)
{
    return version == kRewireDeviceVersion ? fakeRewire().openResult : 0;
}
inline std::int32_t plainOk()
{
    return kRewireDeviceOk;
}
inline std::int32_t close()
{
    ++fakeRewire().closes;
    return fakeRewire().closeResult;
}
inline std::int32_t comCreate(const char* signature, std::uint32_t pipes, const Rewire_pipe_info* info,
                              Rewire_comm_handle* handle)
{
    Fake_rewire_system& fake = fakeRewire();
    // Counted before the arguments are checked, so a refused call shows in creates too.
    ++fake.creates;
    if (std::memcmp(signature, "ScRv", 4) != 0 || pipes != 2 || info[0].recordSize != 12 ||
        info[1].maxMessageBytes != 8192 || info[1].bufferBytes != 8192)
        return 0;
    // The caller's handle is written only on success; with a chosen failure it keeps its old
    // value.
    if (fake.createResult == kRewireDeviceOk)
        *handle = &g_handle;
    return fake.createResult;
}
inline std::int32_t comDestroy(Rewire_comm_handle)
{
    ++fakeRewire().destroys;
    return fakeRewire().destroyResult;
}
inline std::int32_t comCheck(Rewire_comm_handle handle)
{
    return handle == &g_handle ? fakeRewire().connection : 0;
}
inline std::int32_t comFits(Rewire_comm_handle, std::uint16_t, std::uint16_t)
{
    return 1;
}
inline std::int32_t comSend(Rewire_comm_handle, std::uint16_t pipe, std::uint16_t size, const void* bytes)
{
    std::vector<std::uint8_t> message(1, std::uint8_t(pipe));
    message.insert(message.end(), static_cast<const std::uint8_t*>(bytes),
                   static_cast<const std::uint8_t*>(bytes) + size);
    fakeRewire().sent.push_back(std::move(message));
    return kRewireDeviceOk;
}
// The whole message's size is reported, its bytes cut to the capacity: a
// library that claims more than it wrote.
inline std::int32_t comRead(Rewire_comm_handle, std::uint16_t pipe, std::uint16_t* size, void* buffer)
{
    Fake_rewire_system& fake = fakeRewire();
    // The range test comes first, because waiting indexes the arrays with the pipe number
    // unchecked.
    if (pipe >= kRewirePipeCount || fake.waiting(pipe) == 0) {
        *size = 0;
        return 1;
    }
    // The cursor moves even when the message is longer than the buffer, so the cut part cannot be
    // fetched by a second read.
    const std::vector<std::uint8_t>& message = fake.pipe[pipe][fake.next[pipe]++];
    if (!message.empty())
        std::memcpy(buffer, message.data(), std::min<std::size_t>(message.size(), *size));
    *size = std::uint16_t(std::min<std::size_t>(message.size(), 0xFFFF));
    return 1;
}
inline std::int32_t comAvailable(Rewire_comm_handle, std::uint16_t, std::uint32_t* bytes)
{
    *bytes = 0;
    return 1;
}
}  // namespace fake_rewire_detail

class Fake_rewire_library final : public Rewire_library_source {
public:
    std::int32_t bind(Rewire_library_entries& entries) override
    {
        using namespace fake_rewire_detail;
        Fake_rewire_system& fake = fakeRewire();
        ++fake.binds;
        // A chosen failure returns before the table is touched, though the attempt is still
        // counted in binds.
        if (fake.bindResult != kRewireDeviceOk)
            return fake.bindResult;
        entries.open = &fake_rewire_detail::open;
        entries.isCloseOK = &plainOk;
        entries.close = &fake_rewire_detail::close;
        entries.isMixerAppRunning = &plainOk;
        entries.comCreate = &comCreate;
        entries.comCheckConnection = &comCheck;
        entries.comDestroy = &comDestroy;
        entries.comDoesMessageFit = &comFits;
        entries.comSend = &comSend;
        entries.comRead = &comRead;
        entries.comBytesAvailable = &comAvailable;
        return kRewireDeviceOk;
    }
    void unbind(Rewire_library_entries& entries) override
    {
        ++fakeRewire().unbinds;
        entries = Rewire_library_entries{};
    }
};
