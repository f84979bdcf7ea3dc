#pragma once
// The panel side of ReWire as Scrivo calls it: open and close, the mixer
// check, and the comm port (one process-wide connection). Results are ReWire
// result codes. On this system the library is our own link (rewire_link):
// opening always succeeds, a mixer runs when a device listens on the port,
// and the port is the device's socket.

#include "rewire-device/rewire_link.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr std::int32_t kRewireResultOk = 1;
inline constexpr std::int32_t kRewireResultAlreadyOpen = 6;
inline constexpr std::int32_t kRewireResultNotFound = 100;
inline constexpr std::int32_t kRewireResultTooOld = 101;
inline constexpr std::int32_t kRewireResultNoConnection = 0;

// "kReWireError_DLLNotFound"; other codes as "ReWire error <n>".
ustring rewireResultName(std::int32_t result);

class Ply_rewire_panel_library {
public:
    virtual ~Ply_rewire_panel_library();

    // RWPOpen, RWPClose.
    virtual std::int32_t open() = 0;
    virtual std::int32_t close() = 0;
    // RWIsReWireMixerAppRunning.
    virtual std::int32_t isMixerAppRunning(bool& running) = 0;
    // RWPComConnect with the port's signature; the connection is kept here.
    virtual std::int32_t comConnect(const char* signature) = 0;
    // RWPComCheckConnection: kRewireConnected while the device is there.
    virtual std::int32_t comCheckConnection() = 0;
    // RWPComRead: kRewireResultOk with one message of the pipe in buffer,
    // anything else when none waits.
    virtual std::int32_t comRead(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity, std::size_t& size) = 0;
    virtual std::int32_t comSend(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) = 0;
    virtual void comDisconnect() = 0;
    // Whether a connection handle exists.
    virtual bool hasConnection() const = 0;
    // The names of the link's shared objects.
    virtual const Rewire_link_names& names() const = 0;

protected:
    Ply_rewire_panel_library() = default;
    Ply_rewire_panel_library(const Ply_rewire_panel_library&) = default;
    Ply_rewire_panel_library& operator=(const Ply_rewire_panel_library&) = default;
};

// The library over our link. Dispatcher thread for open, connect and
// disconnect; the "ReWireDest" thread for checks, reads and sends.
class Ply_rewire_panel_link final : public Ply_rewire_panel_library {
public:
    explicit Ply_rewire_panel_link(Rewire_link_names names = {});
    ~Ply_rewire_panel_link() override;

    std::int32_t open() override { return kRewireResultOk; }
    std::int32_t close() override { return kRewireResultOk; }
    std::int32_t isMixerAppRunning(bool& running) override;
    std::int32_t comConnect(const char* signature) override;
    std::int32_t comCheckConnection() override;
    std::int32_t comRead(std::uint32_t pipe, std::uint8_t* buffer, std::size_t capacity, std::size_t& size) override;
    std::int32_t comSend(std::uint32_t pipe, const std::uint8_t* bytes, std::size_t size) override;
    void comDisconnect() override;
    bool hasConnection() const override { return m_port != nullptr; }
    const Rewire_link_names& names() const override { return m_names; }

private:
    Rewire_link_names m_names;
    std::unique_ptr<Rewire_socket_port> m_port;
};

// The process's panel library.
Ply_rewire_panel_library& rewirePanelLibrary();

// The checks the preferences and the shell use. False with the user's text.
bool checkRewireLibrary(Ply_rewire_panel_library& library, ustring& problem);
bool isReWireMixerRunning(Ply_rewire_panel_library& library);
