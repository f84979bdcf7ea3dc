#pragma once
// The real program driven on a private X server: a ProgramSession starts its
// own Xvfb and the built `scrivo` with a private home (ALSA's default PCM is
// the null PCM there), waits until the program's first score window is mapped
// and painted, sends input through the test extension, waits for repaints and
// takes screenshots for matchesGolden. The session ends the program (its close
// box, then SIGKILL after a time limit) and the server; every wait is limited.
// Test thread only.

#include "platform/window/window_events.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gfx {
class RasterSurface;
}

namespace test_support {

// The built program and the source tree's demo scores.
std::filesystem::path scrivoProgramPath();
std::filesystem::path demoScore(const std::string& name = "etude-for-two.scrivo");

struct ProgramOptions {
    // Copied into the session's folder; the copies' paths end the command line.
    std::vector<std::filesystem::path> scores;
    // Arguments before the scores.
    std::vector<std::string> arguments;
    // Added to, or replacing, the session's variables (PATH, HOME, XDG_*, DISPLAY).
    std::map<std::string, std::string> environment;
    int screen_width = 1024;
    int screen_height = 768;
    // For the first score window to be mapped and painted.
    int start_timeout_ms = 60000;
    // False: start returns once the process runs (a test of a start that shows no window).
    bool wait_for_window = true;
    // The docked notation palette over the score (the machine's preferences
    // turn it off otherwise, so pictures show the score alone).
    bool docked_palette = false;
    // The developers' tools, the Debug menu and the Debugging page (the
    // machine's preferences again); off as for a musician.
    bool developer_tools = false;
    // MIDI input from the test: the program reads a named pipe of the
    // session's, its MIDI input device, which sendMidi writes.
    bool midi_pipe = false;
};

// A mapped top-level window of the program.
struct ProgramWindow {
    std::uint32_t id = 0;
    std::string title;  // _NET_WM_NAME, UTF-8
    platform::window::Rect frame;  // on the root
    bool normal = false;  // a score window (not a dialog, box or pop-up)
};

class ProgramSession {
public:
    // Every wait's limit: generous for a loaded machine, where a wait takes
    // longer, never fails; only a state that never comes reaches it.
    static constexpr int kWaitMs = 60000;

    // Null with the reason (and the program's error output) when the server,
    // the program or its first window did not come up in time.
    static std::unique_ptr<ProgramSession> start(const ProgramOptions& options, std::string& error);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    const std::string& displayName() const;
    int pid() const;
    // The session's folder: the scores' copies, the home, the program's output.
    const std::filesystem::path& folder() const;
    const std::filesystem::path& home() const;
    // The copy of options.scores[index].
    std::filesystem::path scorePath(std::size_t index = 0) const;
    // What the program wrote to stderr and stdout so far.
    std::string errorOutput() const;
    std::string output() const;

    // The program's mapped top-level windows, in stacking order (top last).
    std::vector<ProgramWindow> windows() const;
    // The first one that matches within timeoutMs.
    std::optional<ProgramWindow> waitForWindow(const std::function<bool(const ProgramWindow&)>& match,
                                               int timeoutMs = kWaitMs);
    // The score window that input, titles and screenshots refer to; start
    // picks the first one mapped.
    std::uint32_t window() const;
    void useWindow(std::uint32_t id);
    std::string title() const;
    bool waitForTitle(const std::string& title, int timeoutMs = kWaitMs);
    platform::window::Rect frame() const;
    // True once the window has the keyboard focus, false at timeoutMs.
    bool waitForFocus(std::uint32_t window, int timeoutMs = kWaitMs);

    // Input at points of the current window (window pixels), as a user makes
    // it. A press of click, doubleClick or drag comes later than the
    // double-click time after the press before, so that it starts a click of
    // its own.
    void moveTo(int x, int y);
    void click(int x, int y, platform::window::Button button = platform::window::Button::left,
               platform::window::Modifiers modifiers = 0);
    void doubleClick(int x, int y);
    void rightClick(int x, int y);
    // Pressed at from, moved in steps, released at to.
    void drag(platform::window::Point from, platform::window::Point to,
              platform::window::Button button = platform::window::Button::left, int steps = 8);
    // The halves of a drag, for a step between them: pressed at the point,
    // then released where the pointer is.
    void press(int x, int y, platform::window::Button button = platform::window::Button::left);
    void release(platform::window::Button button = platform::window::Button::left);
    // Waits until a press sent now starts a click of its own, so that the
    // next click, press or drag sends at once.
    void outlastDoubleClick();
    // Notches away from the user when positive.
    void wheel(int x, int y, int notches, bool horizontal = false);
    // False when no key makes the keysym.
    bool key(std::uint32_t keysym, platform::window::Modifiers modifiers = 0);
    // False at a character no key makes.
    bool type(std::u32string_view text);

    // The current window's pixels (pop-ups over it included), null when it is
    // not on the screen; and the whole screen.
    std::unique_ptr<platform::gfx::RasterSurface> screenshot();
    std::unique_ptr<platform::gfx::RasterSurface> screenshotScreen();

    // What a wait looks for in a picture.
    using PictureTest = std::function<bool(platform::gfx::RasterSurface&)>;
    // The current window's picture once `wanted` holds for it and the next
    // screenshot is the same; null when none did within timeoutMs.
    std::unique_ptr<platform::gfx::RasterSurface> waitForPicture(const PictureTest& wanted, int timeoutMs = kWaitMs);
    // The same for the whole screen.
    std::unique_ptr<platform::gfx::RasterSurface> waitForScreen(const PictureTest& wanted, int timeoutMs = kWaitMs);
    // The first screenshot for which `wanted` holds, settled or not: for a
    // picture that keeps moving (the play cursor).
    std::unique_ptr<platform::gfx::RasterSurface> waitForFirstPicture(const PictureTest& wanted,
                                                                      int timeoutMs = kWaitMs);
    // The settled picture once it differs from before in more than
    // leastPixels pixels.
    std::unique_ptr<platform::gfx::RasterSurface> waitForChange(platform::gfx::RasterSurface& before,
                                                                int timeoutMs = kWaitMs, std::size_t leastPixels = 0);
    // Two screenshots in a row the same, once the current window was drawn
    // on since it was mapped: for a step whose outcome a later wait of its
    // own looks for, and for a window just found by waitForWindow.
    std::unique_ptr<platform::gfx::RasterSurface> settledPicture(int timeoutMs = kWaitMs);
    // True once the picture stayed the same for holdMs on end, false when it
    // kept changing until timeoutMs: evidence that something stopped moving
    // (a loaded machine can only make it hold longer).
    bool holdsStill(int holdMs, int timeoutMs = kWaitMs);

    // Raw MIDI bytes to the program's input, in one write (so that a chord's
    // notes arrive together); false without options.midi_pipe or when the
    // pipe takes them not all.
    bool sendMidi(const std::vector<std::uint8_t>& bytes);
    // Ends the MIDI input as a device unplugged does.
    void closeMidi();

    // The close box of the current window (WM_DELETE_WINDOW), as a window manager sends it.
    void requestClose();
    // The exit code once the program ended within timeoutMs (128 + signal
    // when a signal ended it); nullopt while it runs.
    std::optional<int> waitForExit(int timeoutMs = kWaitMs);
    bool running();

    struct Impl;

private:
    explicit ProgramSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace test_support
