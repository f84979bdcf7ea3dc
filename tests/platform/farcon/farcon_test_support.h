#pragma once
// What the network and sealed-connection tests share: the manager, a wait
// that drives it, a private temporary folder and sealing in one call.

#include "platform/farcon/farcon.h"
#include "platform/farcon/farcon_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace Korvanta::Farcon::farcon_test {

using Bytes = std::vector<std::uint8_t>;

inline INetworkManager& net()
{
    return *FarconGetNetworkManager();
}

// Calls process() (when asked) until done() holds; false after ten seconds.
inline bool waitFor(const std::function<bool()>& done, bool processing = true)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (processing)
            net().process();
        std::this_thread::yield();
    }
    return true;
}

inline Bytes sealed(channel::Sealer& sealer, const Bytes& plain)
{
    Bytes out;
    EXPECT_TRUE(sealer.seal(plain.data(), plain.size(), out));
    return out;
}

// A folder of our own under /tmp, removed with its contents.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        char name[] = "/tmp/farcon-test-XXXXXX";
        if (mkdtemp(name) == nullptr)
            std::abort();
        path = name;
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

}  // namespace Korvanta::Farcon::farcon_test
