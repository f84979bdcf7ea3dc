#pragma once
// The record behind a ProgramSession, shared by the files that carry out its
// parts (the session, its input); not for tests to include.
#include "platform/graphics/gfx_surfaces.h"
#include "platform/window/window.h"
#include "tests/support/window/program_session.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/xvfb_server.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

using Clock = std::chrono::steady_clock;

// The step of a poll on the server's state, in milliseconds.
inline constexpr int kPollMs = 30;

inline int msLeft(Clock::time_point limit)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The step of a poll on the server's state; the state decides, the
// deadline only ends a wait for what never comes.
inline void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

struct ProgramSession::Impl {
    ~Impl();

    bool startServer(const ProgramOptions& options, std::string& error);
    bool spawn(const ProgramOptions& options, std::string& error);
    bool waitForFirstWindow(int timeoutMs, std::string& error);
    // Reads the server's reports of maps and drawing that came so far.
    void takeEvents();
    // Every pixel of the window on the screen that no window above it
    // covers was drawn since it was last mapped: until then, a window without background shows in part what
    // lay behind it (the empty screen, the score window under a dialog).
    bool drawnWhole(xcb_window_t window);
    // The window's frame on the root, cut to the screen.
    platform::window::Rect onScreen(xcb_window_t window) const;
    // The current window was drawn whole since it was mapped, and most of
    // its picture differs from the empty screen.
    bool painted(platform::gfx::RasterSurface& shot, const platform::window::Rect& box);
    // What a failed wait for the first paint saw: each window of the
    // program, its pixels not yet drawn, and how the current one looks.
    std::string paintState();
    std::vector<ProgramWindow> windows() const;
    platform::window::Point toRoot(int x, int y) const;
    void settleInput();
    // Waits until a press now would start a click of its own.
    void pressApart();
    void pressed();
    std::unique_ptr<platform::gfx::RasterSurface>
    waitForPicture(const std::function<std::unique_ptr<platform::gfx::RasterSurface>()>& grab,
                   const PictureTest& wanted, int timeoutMs, bool settled);
    void end();

    std::filesystem::path folder, home, out, err;
    std::vector<std::filesystem::path> scores;
    std::unique_ptr<XvfbServer> xvfb;
    std::unique_ptr<platform::window::Display> display;
    std::unique_ptr<test_support::TestInput> input;
    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = 0, typeAtom = 0, normalAtom = 0, nameAtom = 0, utf8Atom = 0;
    std::unique_ptr<platform::gfx::RasterSurface> emptyScreen;
    // The server's report of drawing anywhere on the screen, and the
    // pixels of each mapped top-level window drawn since its map.
    struct FirstPaint {
        platform::window::Rect frame;
        std::vector<std::uint8_t> drawn;
        std::size_t left = 0;
        void resize(const platform::window::Rect& to);
        void add(const platform::window::Rect& area);
    };
    xcb_damage_damage_t damage = 0;
    std::uint8_t damageNotify = 0;
    std::map<xcb_window_t, FirstPaint> firstPaints;
    int pid = 0;
    // The writing end of the program's MIDI pipe, -1 without one.
    int midiWriter = -1;
    bool ended = false;
    int exitCode = -1;
    std::uint32_t current = 0;
    // When the server had taken the last press, at the latest.
    Clock::time_point lastPress{};
};

}  // namespace test_support
