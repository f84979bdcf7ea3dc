/*
 * Runs the program under test on an X server of its own and drives it from outside. start makes a
 * session folder, brings up the server, forks the program and waits until its first window is
 * painted. A Display serves input and screen reads, while a separate xcb connection serves
 * properties and events. takeEvents turns map and damage events into firstPaints, from which
 * painted judges a window, so the watch must be in place before the program starts. Waits poll
 * against a deadline. The destructor ends the program before it takes down what the program runs
 * on.
 */
#include "tests/support/window/program_session.h"

#include "tests/support/window/program_session_impl.h"

#include "platform/graphics/gfx_surfaces.h"
#include "platform/known_folders.h"
#include "platform/midi/midi_pipe.h"
#include "platform/registry.h"
#include "platform/window/window.h"
#include "tests/support/window/png_compare.h"
#include "tests/support/window/test_input.h"
#include "tests/support/window/window_read_back.h"
#include "tests/support/window/xvfb_server.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

namespace fs = std::filesystem;
namespace win = platform::window;

namespace {

// One limit for all of end's attempts together, not for each window it closes; once it has passed,
// the program is killed.
constexpr int kCloseTimeoutMs = 5000;
// A window counts as painted once this share of its pixels differ from the
// empty screen behind it.
constexpr double kPaintedShare = 0.25;

std::string readText(const fs::path& path)
{
    // Gives what has been written so far, so it can be called while the program still runs. A
    // missing file reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

xcb_atom_t internAtom(xcb_connection_t* conn, const char* name)
{
    // The 0 lets the server create a name that nobody has used yet, so the atoms can be fetched
    // before the program starts and will equal the ones it gets later.
    auto* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// A property's bytes, empty when the window lacks it.
std::string propertyBytes(xcb_connection_t* conn, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    std::string bytes;
    // The length is counted in words of four bytes, so up to 16384 bytes are fetched and a longer
    // value is cut. A property of another type than the one asked for comes back without a value,
    // and so as empty.
    auto* reply = xcb_get_property_reply(conn, xcb_get_property(conn, 0, window, property, type, 0, 4096), nullptr);
    if (reply != nullptr) {
        const int length = xcb_get_property_value_length(reply);
        if (length > 0)
            bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)), static_cast<std::size_t>(length));
        std::free(reply);
    }
    return bytes;
}

std::uint32_t firstWord(const std::string& bytes)
{
    // Stays 0 when the property is absent or shorter than a word. Callers rely on that: 0 equals
    // neither the program's process id nor a valid atom. The bytes are copied because a string's
    // data need not be aligned for a word.
    std::uint32_t word = 0;
    if (bytes.size() >= sizeof word)
        std::memcpy(&word, bytes.data(), sizeof word);
    return word;
}

std::unique_ptr<platform::gfx::RasterSurface> crop(platform::gfx::RasterSurface& screen, const win::Rect& box)
{
    // The box is clipped to the screen, so the shot can be smaller than the window: one 100 wide
    // at x = -10 gives a shot 90 wide, starting at the window's eleventh column. A box wholly
    // outside gives null.
    const win::Rect r = win::intersect(box, {0, 0, screen.width(), screen.height()});
    if (r.empty())
        return nullptr;
    auto shot = platform::gfx::RasterSurface::create(r.width, r.height);
    if (shot)
        screen.copyInto(shot->canvas(), -r.x, -r.y);
    return shot;
}

bool samePixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
{
    // The sizes go first, since memcmp runs over a's size in both buffers. Each pixel is four
    // bytes and must be equal in all of them.
    return a.width() == b.width() && a.height() == b.height() &&
           std::memcmp(a.pixels(), b.pixels(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

// Pixels that differ at all; every pixel when the sizes differ.
std::size_t differingPixels(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
{
    return test_support::differingPixels(a, b, 0);
}

double differingShare(platform::gfx::RasterSurface& a, platform::gfx::RasterSurface& b)
{
    // Divides by the larger area, the number differingPixels returns for unequal sizes, so such a
    // pair gives exactly 1. Two empty pictures give 0 instead of a division by zero.
    const double count = static_cast<double>(std::max(a.width() * a.height(), b.width() * b.height()));
    return count == 0 ? 0.0 : static_cast<double>(differingPixels(a, b)) / count;
}

// A folder of our own, removed with the session: in memory where the
// machine has a memory file system, so that a save's flush to the disk never
// waits behind other programs' writes (it took tens of seconds on a machine
// busy building); below the temporary folder otherwise.
fs::path makeSessionFolder(std::string& error)
{
    const fs::path memory = "/dev/shm";
    const fs::path parent = ::access(memory.c_str(), W_OK | X_OK) == 0 ? memory : fs::temp_directory_path();
    std::string pattern = (parent / "scrivo-program-XXXXXX").string();
    // mkdtemp replaces the six X in place, which is why the pattern is a string that can be
    // written to, and makes the folder for its owner alone. An empty path tells the caller of a
    // failure.
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = std::string("cannot make the session's folder: ") + std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace

fs::path scrivoProgramPath()
{
    return SCRIVO_PROGRAM;
}

fs::path demoScore(const std::string& name)
{
    return fs::path(SCRIVO_RESOURCES_FOLDER) / "demo" / name;
}

bool ProgramSession::Impl::startServer(const ProgramOptions& options, std::string& error)
{
    // Each step needs the one before it. On a failure, what already exists stays in this Impl, and
    // its destructor takes it down, so the early returns release nothing themselves.
    xvfb = XvfbServer::start(error, options.screen_width, options.screen_height);
    if (!xvfb)
        return false;
    display = win::Display::open(xvfb->displayName().c_str(), error);
    if (!display)
        return false;
    input = test_support::TestInput::create(*display, error);
    if (!input)
        return false;
    // A connection apart from the display's has an event queue of its own, so takeEvents does not
    // take events from the display's loop, nor the loop from it.
    conn = xcb_connect(xvfb->displayName().c_str(), nullptr);
    if (conn == nullptr || xcb_connection_has_error(conn) != 0) {
        error = "cannot connect to the session's X server";
        return false;
    }
    root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    pidAtom = internAtom(conn, "_NET_WM_PID");
    typeAtom = internAtom(conn, "_NET_WM_WINDOW_TYPE");
    normalAtom = internAtom(conn, "_NET_WM_WINDOW_TYPE_NORMAL");
    nameAtom = internAtom(conn, "_NET_WM_NAME");
    utf8Atom = internAtom(conn, "UTF8_STRING");
    // The picture of the screen before any window exists. painted measures against it, and its
    // size is the one onScreen and takeEvents clip windows to.
    emptyScreen = test_support::readRootPixels(*display);
    if (!emptyScreen) {
        error = "cannot read the session's screen";
        return false;
    }
    // Before the program starts, so that no map or paint of its goes unseen.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // On the root this mask reports the mapping, unmapping, moving, resizing and destruction of
    // its direct children, the top-level windows. Windows inside those are not reported.
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn, &xcb_damage_id);
    auto* version =
        ext != nullptr && ext->present
            ? xcb_damage_query_version_reply(
                  conn, xcb_damage_query_version(conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr)
            : nullptr;
    // One error covers three cases: no answer about the extension, an extension that is not
    // present, and a version query that failed.
    if (version == nullptr) {
        error = "the session's X server lacks the DAMAGE extension";
        return false;
    }
    std::free(version);
    damage = xcb_generate_id(conn);
    // Raw rectangles are reported at every drawing, without the damage having to be cleared in
    // between. The checked request waits for the server's answer, so the watch stands by the time
    // this method returns.
    if (xcb_generic_error_t* failed = xcb_request_check(
            conn, xcb_damage_create_checked(conn, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
        std::free(failed);
        error = "cannot watch the session's screen for drawing";
        return false;
    }
    // The server hands out the event numbers of extensions when it runs, so this one is worked out
    // from the extension's first number and cannot be a case constant.
    damageNotify = static_cast<std::uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    return true;
}

// Gives the record a new size and keeps the marks of the part that old and new size share,
// measured from the window's top left corner. A move alone therefore keeps every mark. On a fresh
// record the old frame is empty and all pixels start as not drawn.
void ProgramSession::Impl::FirstPaint::resize(const win::Rect& to)
{
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(to.width) * static_cast<std::size_t>(to.height), 0);
    // left is at all times the number of zeros in drawn. A 4x2 window whose three drawn pixels lie
    // in its first three columns, made 3x2, goes from 5 left to 6 - 3 = 3.
    left = kept.size();
    for (int y = 0; y < std::min(to.height, frame.height); ++y)
        for (int x = 0; x < std::min(to.width, frame.width); ++x)
            if (drawn[static_cast<std::size_t>(y) * frame.width + x] != 0) {
                kept[static_cast<std::size_t>(y) * to.width + x] = 1;
                --left;
            }
    // Replaced last, because the loop above still reads the old marks by the old width.
    drawn = std::move(kept);
    frame = to;
}

void ProgramSession::Impl::FirstPaint::add(const win::Rect& area)
{
    // The clip keeps the index within drawn, so areas that lie partly or wholly outside the window
    // may be passed in.
    const win::Rect r = win::intersect(area, frame);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            std::uint8_t& pixel = drawn[static_cast<std::size_t>(y - frame.y) * frame.width + (x - frame.x)];
            // Lowered only when a pixel turns from 0 to 1, so overlapping areas count once: two of
            // 10x10 that share 50 pixels lower left by 150, not 200.
            left -= pixel == 0 ? 1 : 0;
            pixel = 1;
        }
}

win::Rect ProgramSession::Impl::onScreen(xcb_window_t window) const
{
    win::Rect frame;
    // A child of the root has its position relative to the root, so this is a screen position. The
    // part beyond the screen is cut off, as it could not be seen to be drawn and would keep left
    // above 0. A window that has gone gives an empty rectangle.
    if (auto* g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr)) {
        frame = win::intersect({g->x, g->y, g->width, g->height}, {0, 0, emptyScreen->width(), emptyScreen->height()});
        std::free(g);
    }
    return frame;
}

void ProgramSession::Impl::takeEvents()
{
    // Takes what has arrived and returns without waiting. The order of the events counts: drawing
    // is credited to a window only if its map event came first.
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
        // The top bit marks events that a client sent rather than the server; it is masked off so
        // that the number alone is compared.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            FirstPaint& paint = firstPaints[window];
            // Each mapping starts from nothing drawn, also for a window that was shown, hidden and
            // is now shown again.
            paint = {};
            paint.resize(onScreen(window));
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            const auto at = firstPaints.find(configure->window);
            // Once left has reached 0 the record is finished: a later move or resize does not open
            // it again, since only the first paint after a mapping is followed.
            if (at != firstPaints.end() && at->second.left > 0)
                at->second.resize(win::intersect({configure->x, configure->y, configure->width, configure->height},
                                                 {0, 0, emptyScreen->width(), emptyScreen->height()}));
        } else if (type == XCB_UNMAP_NOTIFY) {
            firstPaints.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            firstPaints.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        } else if (type == damageNotify) {
            // Drawing on the root within a window mapped before it is the
            // window's own (what it covers is clipped there).
            const xcb_rectangle_t& a = reinterpret_cast<xcb_damage_notify_event_t*>(event)->area;
            // The same area is offered to each unfinished window, and add keeps the part within
            // its frame. An area across two windows thus counts for both.
            for (auto& [window, paint] : firstPaints)
                if (paint.left > 0)
                    paint.add({a.x, a.y, a.width, a.height});
        }
        // xcb hands each event over as allocated memory that the caller has to free.
        std::free(event);
    }
}

bool ProgramSession::Impl::drawnWhole(xcb_window_t window)
{
    // The events that have come in since the last call are taken first, or the answer would be out
    // of date. A window whose mapping has not been seen is not drawn, so a caller that polls
    // simply asks again.
    takeEvents();
    const auto at = firstPaints.find(window);
    if (at == firstPaints.end())
        return false;
    if (at->second.left == 0)
        return true;
    // What a window stacked above covers needs no drawing: a window mapped
    // below another one draws nothing there, and the one above may have
    // drawn it before.
    FirstPaint seen = at->second;
    // The server lists the children from the bottom of the stack to the top, so the ones after
    // window lie above it. Their areas are added to the copy, seen; the stored record keeps to
    // drawing that was reported.
    auto* tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr);
    if (tree == nullptr)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    bool above = false;
    for (int i = 0; i < count && seen.left > 0; ++i) {
        if (children[i] == window) {
            above = true;
            continue;
        }
        if (!above)
            continue;
        auto* attributes = xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, children[i]), nullptr);
        const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        // A window that vanished since the list was made has no attributes and covers nothing.
        if (viewable)
            seen.add(onScreen(children[i]));
    }
    std::free(tree);
    return seen.left == 0;
}

// Prepares the folders, preferences, arguments and environment in full, and forks only then. pid
// is set on success alone, so after a failure end finds no program to close.
bool ProgramSession::Impl::spawn(const ProgramOptions& options, std::string& error)
{
    const fs::path config = home / "config", data = home / "data", runtime = folder / "runtime";
    for (const fs::path& f : {home, config, data, runtime, folder / "etc-xdg", folder / "share"}) {
        fs::create_directories(f);
        // Sets the rights to the owner's alone whatever the umask is; the XDG rules ask this of
        // the runtime folder.
        fs::permissions(f, fs::perms::owner_all, fs::perm_options::replace);
    }
    // ALSA reads this file from HOME: the default sound device becomes one that discards its
    // input, so the program runs silent and on a machine without a sound card.
    std::ofstream(home / ".asoundrc") << "pcm.!default { type null }\n";
    {
        const fs::path machine = folder / "etc-xdg" / platform::kUserFolderName;
        fs::create_directories(machine);
        // The preferences go to the machine's folder, which XDG_CONFIG_DIRS names below, not to
        // the user's, so the program finds its user's configuration folder empty.
        platform::RegistryHive hive = platform::RegistryHive::fromFile(machine / platform::kRegistryFileName, false);
        const std::string_view name = platform::kMidiPipeSourceName;
        const ustring pipeSourceName(name.begin(), name.end());
        // Both switches are written in either case, as 1 or 0, and the MIDI input only with a
        // pipe. The first step that fails ends the chain, so save runs only when each value before
        // it was set.
        if (!hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"ShowDockedPalette",
                           options.docked_palette ? 1 : 0) ||
            !hive.setDword(u"Software/Scrivo Music/Scrivo 0/Preferences", u"DeveloperTools",
                           options.developer_tools ? 1 : 0) ||
            (options.midi_pipe &&
             !hive.setText(u"Software/Scrivo Music/Scrivo 0/Preferences", u"MIDIInputA", pipeSourceName)) ||
            !hive.save()) {
            error = "cannot write the machine's preferences";
            return false;
        }
    }
    std::vector<std::string> pipeArguments;
    if (options.midi_pipe) {
        const fs::path pipe = folder / "midi-in";
        // Opened for reading and writing, the pipe's open never waits for
        // the program, and what is written waits in it until the program
        // reads; the program's copy of the descriptor is closed at exec.
        if (::mkfifo(pipe.c_str(), 0600) != 0 || (midiWriter = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC)) < 0) {
            error = "cannot make the MIDI pipe: " + std::string(std::strerror(errno));
            return false;
        }
        pipeArguments = {"--midi-pipe", pipe.string()};
    }

    // The program gets this map in place of the test's own environment, so settings of the person
    // or machine running the tests reach it only where they are named here.
    std::map<std::string, std::string> env = {
        {"PATH", std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_DATA_HOME", data.string()},
        {"XDG_CONFIG_HOME", config.string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"XDG_CONFIG_DIRS", (folder / "etc-xdg").string()},
        {"XDG_DATA_DIRS", (folder / "share").string()},
        {"DISPLAY", xvfb->displayName()}};
    // The tests' font configuration, which CTest sets.
    if (const char* fonts = std::getenv("FONTCONFIG_FILE"))
        env["FONTCONFIG_FILE"] = fonts;
    // The sanitizer builds' options and suppressions reach the program too.
    for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            env[name] = value;
    // Comes last, so a test can replace any entry above, even HOME or DISPLAY.
    for (const auto& [name, value] : options.environment)
        env[name] = value;

    std::vector<std::string> args{scrivoProgramPath().string()};
    args.insert(args.end(), pipeArguments.begin(), pipeArguments.end());
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    // The program is given copies in the session's folder, so that what it saves leaves the
    // original scores alone. The copies' paths are kept in the order of the options, which is the
    // index scorePath takes.
    for (const fs::path& score : options.scores) {
        const fs::path copy = folder / score.filename();
        std::error_code failed;
        fs::copy_file(score, copy, fs::copy_options::overwrite_existing, failed);
        if (failed) {
            error = "cannot copy " + score.string() + ": " + failed.message();
            return false;
        }
        scores.push_back(copy);
        args.push_back(copy.string());
    }
    std::vector<std::string> envs;
    for (const auto& [name, value] : env)
        envs.push_back(name + "=" + value);
    // These arrays point into args and envs, which must not change until execve has read them.
    // They are built before the fork because the child may not allocate memory.
    std::vector<char*> argp, envp;
    for (std::string& a : args)
        argp.push_back(a.data());
    // execve finds the end of both arrays by a null pointer.
    argp.push_back(nullptr);
    for (std::string& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Both descriptors close at exec. The copies dup2 makes as 1 and 2 do not carry that flag, so
    // the program inherits just those.
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (outFd < 0 || errFd < 0) {
        error = std::string("cannot open the program's output files: ") + std::strerror(errno);
        if (outFd >= 0)
            ::close(outFd);
        if (errFd >= 0)
            ::close(errFd);
        return false;
    }
    const std::string workFolder = folder.string();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec; the program dies with the test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal takes hold only from prctl on. If the test ended between fork and
        // prctl, no signal would come, but the parent's id has changed, and the child leaves by
        // itself.
        if (::getppid() != parent)
            ::_exit(127);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        // The status 127, which shells use for a command that could not be run, is how a failure
        // in the child shows: waitForFirstWindow then reports that the program ended with 127.
        if (::chdir(workFolder.c_str()) != 0)
            ::_exit(127);
        // A signal mask survives exec, so signals blocked in the test would stay blocked in the
        // program if it were not emptied.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    // Checked after the parent's two descriptors are closed, so a failed fork leaves none of them
    // open.
    if (child < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    pid = child;
    return true;
}

std::vector<ProgramWindow> ProgramSession::Impl::windows() const
{
    const Impl& d = *this;
    std::vector<ProgramWindow> found;
    auto* tree = xcb_query_tree_reply(d.conn, xcb_query_tree(d.conn, d.root), nullptr);
    if (tree == nullptr)
        return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // The result keeps the server's order, from the bottom of the stack to the top. end relies on
    // it: the last box it meets is the topmost.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t id = children[i];
        auto* attributes = xcb_get_window_attributes_reply(d.conn, xcb_get_window_attributes(d.conn, id), nullptr);
        const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        // Keeps the visible windows that carry the program's process id. A window without that
        // property reads as 0 and is left out.
        if (!mapped ||
            firstWord(propertyBytes(d.conn, id, d.pidAtom, XCB_ATOM_CARDINAL)) != static_cast<std::uint32_t>(d.pid))
            continue;
        ProgramWindow window;
        window.id = id;
        window.title = propertyBytes(d.conn, id, d.nameAtom, d.utf8Atom);
        // The property can list several types, of which the first is taken. A window that names no
        // type reads as 0 and does not count as normal.
        window.normal = firstWord(propertyBytes(d.conn, id, d.typeAtom, XCB_ATOM_ATOM)) == d.normalAtom;
        if (auto* geometry = xcb_get_geometry_reply(d.conn, xcb_get_geometry(d.conn, id), nullptr)) {
            window.frame = {geometry->x, geometry->y, geometry->width, geometry->height};
            std::free(geometry);
        }
        found.push_back(std::move(window));
    }
    std::free(tree);
    return found;
}

bool ProgramSession::Impl::painted(platform::gfx::RasterSurface& shot, const win::Rect& box)
{
    // Both conditions are needed: enough of the box must differ from the empty screen, and drawing
    // must have reached the whole window. A window of 800x600 has to differ in 120000 of its
    // 480000 pixels. drawnWhole asks about current, so box has to be that window's frame.
    auto behind = emptyScreen ? crop(*emptyScreen, box) : nullptr;
    return behind && differingShare(shot, *behind) >= kPaintedShare && drawnWhole(current);
}

// Puts into words what painted decides on, for the message of a start that timed out: each window
// with its pixels still to be drawn, then the share by which the current one differs from the
// empty screen.
std::string ProgramSession::Impl::paintState()
{
    takeEvents();
    std::ostringstream state;
    for (const ProgramWindow& w : windows()) {
        state << (w.id == current ? "the current window " : "window ") << w.id << " '" << w.title << "'"
              << (w.normal ? "" : " (not normal)") << " at " << w.frame.x << "," << w.frame.y << " " << w.frame.width
              << "x" << w.frame.height;
        const auto at = firstPaints.find(w.id);
        if (at == firstPaints.end())
            state << ", its map unseen";
        else
            state << ", " << at->second.left << " of " << at->second.drawn.size() << " pixels not drawn";
        state << "; ";
    }
    const win::Rect box = onScreen(current);
    // Two reads in a row show whether the screen was still changing when the time ran out.
    auto first = test_support::readRootPixels(*display);
    auto second = test_support::readRootPixels(*display);
    if (first && second && emptyScreen) {
        auto shot = crop(*first, box);
        auto behind = crop(*emptyScreen, box);
        state << "the current window differs from the empty screen in " << differingShare(*shot, *behind) * 100
              << "% of its pixels, and " << (samePixels(*first, *second) ? "holds still" : "still changes");
    }
    return state.str();
}

bool ProgramSession::Impl::waitForFirstWindow(int timeoutMs, std::string& error)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (current == 0) {
        int status = 0;
        // A child can be waited for just once. ended records that it was, so that end sends no
        // signal to a process id that may by then belong to another process.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            // Death by a signal is given as 128 plus its number, as shells do: signal 11 becomes
            // 139, apart from the low exit codes.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            error = "the program ended with " + std::to_string(exitCode) + " before it showed a window";
            return false;
        }
        // The first normal window found, the lowest in the stack, becomes current. Boxes such as
        // dialogs are passed over, even when they come up first.
        for (const ProgramWindow& w : windows())
            if (w.normal && current == 0)
                current = w.id;
        if (current != 0)
            break;
        // The time is checked after the look at the windows, so even a timeout of 0 looks once.
        if (msLeft(limit) == 0) {
            error = "no score window of the program was mapped within " + std::to_string(timeoutMs) + " ms";
            return false;
        }
        pause(kPollMs);
    }
    return true;
}

void ProgramSession::Impl::end()
{
    if (pid != 0 && !ended) {
        // Each try closes the window that holds the program: the topmost box
        // still open, else the score window, else another; the next try
        // comes once that window is gone. A box the close brings up (the
        // question about unsaved changes) holds the program: once one shows,
        // a longer wait ends nothing.
        const auto limit = Clock::now() + std::chrono::milliseconds(kCloseTimeoutMs);
        bool asked = false;
        while (!ended && !asked && msLeft(limit) > 0) {
            // The boxes already open before this try. Any box outside this set that shows up
            // afterwards was brought up by the close.
            std::set<std::uint32_t> boxes;
            std::uint32_t target = 0;
            std::uint32_t box = 0;
            for (const ProgramWindow& w : windows()) {
                // box ends as the topmost one, because each later box replaces the one before.
                // Among normal windows the first found is taken, until current turns up and
                // replaces it.
                if (!w.normal) {
                    boxes.insert(w.id);
                    box = w.id;
                } else if (target == 0 || w.id == current) {
                    target = w.id;
                }
            }
            if (box != 0)
                target = box;
            // With no window to close, the loop below just waits for the program to end, for a box
            // to appear or for the time to run out.
            if (target != 0)
                input->closeBox(target);
            bool gone = false;
            while (!ended && !asked && !gone && msLeft(limit) > 0) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    ended = true;
                    break;
                }
                pause(kPollMs);
                // Holds only if there was a target and none of the windows still listed is that
                // one; then the outer loop picks the next window to close.
                gone = target != 0;
                for (const ProgramWindow& w : windows()) {
                    gone = gone && w.id != target;
                    // A box that was not there before the close means that the program is asking
                    // something. Nobody will answer, so both loops end and the program is killed
                    // at once.
                    asked = asked || (!w.normal && boxes.count(w.id) == 0);
                }
            }
        }
        // The program cannot catch or ignore SIGKILL, so the wait that follows needs no limit. It
        // also collects the process, so none is left behind as a zombie.
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ended = true;
        }
    }
}

ProgramSession::Impl::~Impl()
{
    // First, while input, display and server still exist: end closes the program's windows through
    // them. All steps cope with an Impl that start gave up halfway.
    end();
    if (midiWriter >= 0)
        ::close(midiWriter);
    input.reset();
    display.reset();
    if (conn != nullptr) {
        // damage is an id of this connection, so it is given back before the connection closes. It
        // is 0 when startServer did not get that far.
        if (damage != 0)
            xcb_damage_destroy(conn, damage);
        xcb_disconnect(conn);
    }
    // The server goes after the connections to it are closed, and the folder last, when nothing
    // started here writes to it any more.
    xvfb.reset();
    if (!folder.empty()) {
        // With an error code remove_all reports a failure there instead of throwing one out of a
        // destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

ProgramSession::ProgramSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here, where the included header gives the whole of Impl; a unique_ptr cannot delete a
// type that is only declared.
ProgramSession::~ProgramSession() = default;

std::unique_ptr<ProgramSession> ProgramSession::start(const ProgramOptions& options, std::string& error)
{
    if (::access(scrivoProgramPath().c_str(), X_OK) != 0) {
        error = "the program " + scrivoProgramPath().string() + " is not built (build the scrivo target first)";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->folder = makeSessionFolder(error);
    if (impl->folder.empty())
        return nullptr;
    impl->home = impl->folder / "home";
    impl->out = impl->folder / "program.out";
    impl->err = impl->folder / "program.err";
    // spawn needs the server's display name, so it runs only after startServer succeeded. On a
    // failure impl goes out of scope, and its destructor cleans up.
    if (!impl->startServer(options, error) || !impl->spawn(options, error))
        return nullptr;
    std::unique_ptr<ProgramSession> session(new ProgramSession(std::move(impl)));
    // Without the wait no window is current: screenshot gives null until useWindow names one.
    if (!options.wait_for_window)
        return session;
    Impl& d = *session->m_impl;
    // One deadline for mapping and painting together: with 10000 ms, a window that appears after
    // 3000 leaves 7000 for its paint.
    const auto limit = Clock::now() + std::chrono::milliseconds(options.start_timeout_ms);
    if (!d.waitForFirstWindow(options.start_timeout_ms, error)) {
        // The program's output has to be read now, because its file goes with the session when
        // this returns.
        error += "; the program wrote: " + session->errorOutput();
        return nullptr;
    }
    const auto painted =
        session->waitForPicture([&](platform::gfx::RasterSurface& shot) { return d.painted(shot, session->frame()); },
                                std::max(msLeft(limit), 1));
    if (!painted) {
        error = "the program's score window was not painted within " + std::to_string(options.start_timeout_ms) +
                " ms (" + d.paintState() + "); the program wrote: " + session->errorOutput();
        return nullptr;
    }
    return session;
}

const std::string& ProgramSession::displayName() const
{
    return m_impl->xvfb->displayName();
}

int ProgramSession::pid() const
{
    return m_impl->pid;
}

const fs::path& ProgramSession::folder() const
{
    return m_impl->folder;
}

const fs::path& ProgramSession::home() const
{
    return m_impl->home;
}

fs::path ProgramSession::scorePath(std::size_t index) const
{
    // An index past the last score gives an empty path.
    return index < m_impl->scores.size() ? m_impl->scores[index] : fs::path();
}

bool ProgramSession::sendMidi(const std::vector<std::uint8_t>& bytes)
{
    // False when the session was started without a pipe or the pipe has been closed since.
    if (m_impl->midiWriter < 0)
        return false;
    // The pipe holds what the program has not read yet, and a write that finds it full waits. True
    // means that all the bytes went into the pipe, not that the program has read them.
    const ssize_t written = ::write(m_impl->midiWriter, bytes.data(), bytes.size());
    return written == static_cast<ssize_t>(bytes.size());
}

void ProgramSession::closeMidi()
{
    if (m_impl->midiWriter >= 0)
        ::close(m_impl->midiWriter);
    // Marks the pipe as closed, so a second call or the destructor does not close a descriptor
    // number that may be in use again.
    m_impl->midiWriter = -1;
}

std::string ProgramSession::errorOutput() const
{
    return readText(m_impl->err);
}

std::string ProgramSession::output() const
{
    return readText(m_impl->out);
}

std::vector<ProgramWindow> ProgramSession::windows() const
{
    return m_impl->windows();
}

std::optional<ProgramWindow> ProgramSession::waitForWindow(const std::function<bool(const ProgramWindow&)>& match,
                                                           int timeoutMs)
{
    // Looks at least once, even with a timeout of 0. When several windows match, the lowest in the
    // stack is returned.
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        for (const ProgramWindow& w : windows())
            if (match(w))
                return w;
        pause(kPollMs);
    } while (msLeft(limit) > 0);
    return std::nullopt;
}

std::uint32_t ProgramSession::window() const
{
    return m_impl->current;
}

void ProgramSession::useWindow(std::uint32_t id)
{
    // title, frame, screenshot and requestClose all follow this id. It is taken as given, without
    // a check that such a window exists.
    m_impl->current = id;
}

std::string ProgramSession::title() const
{
    return propertyBytes(m_impl->conn, m_impl->current, m_impl->nameAtom, m_impl->utf8Atom);
}

bool ProgramSession::waitForTitle(const std::string& wanted, int timeoutMs)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // The whole title must be equal; a part of it is not enough.
    while (title() != wanted) {
        if (msLeft(limit) == 0)
            return false;
        pause(kPollMs);
    }
    return true;
}

bool ProgramSession::waitForFocus(std::uint32_t window, int timeoutMs)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        xcb_window_t focus = 0;
        if (auto* reply = xcb_get_input_focus_reply(m_impl->conn, xcb_get_input_focus(m_impl->conn), nullptr)) {
            focus = reply->focus;
            std::free(reply);
        }
        // The focus must be on this very window; focus on a window inside it does not count. A
        // failed request leaves 0 and is tried again.
        if (focus == window)
            return true;
        if (msLeft(limit) == 0)
            return false;
        pause(kPollMs);
    }
}

win::Rect ProgramSession::frame() const
{
    // The corner comes from toRoot and the size from the geometry. If the window has gone the size
    // stays 0, and crop makes no picture of it.
    const win::Point origin = m_impl->toRoot(0, 0);
    win::Rect box{origin.x, origin.y, 0, 0};
    if (auto* geometry =
            xcb_get_geometry_reply(m_impl->conn, xcb_get_geometry(m_impl->conn, m_impl->current), nullptr)) {
        box.width = geometry->width;
        box.height = geometry->height;
        std::free(geometry);
    }
    return box;
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::screenshot()
{
    if (m_impl->current == 0)
        return nullptr;
    // Cut out of the whole screen, so it shows what a person would see there: windows lying above
    // are in it, and so is what was behind until the window has been painted.
    auto screen = test_support::readRootPixels(*m_impl->display);
    return screen ? crop(*screen, frame()) : nullptr;
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::screenshotScreen()
{
    return test_support::readRootPixels(*m_impl->display);
}

std::unique_ptr<platform::gfx::RasterSurface>
ProgramSession::Impl::waitForPicture(const std::function<std::unique_ptr<platform::gfx::RasterSurface>()>& grab,
                                     const PictureTest& wanted, int timeoutMs, bool settled)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_ptr<platform::gfx::RasterSurface> candidate;
    for (;;) {
        auto shot = grab();
        // A settled picture is one that passed wanted and was then found the same by the next
        // grab, so wanted need not run again. If A fails, B passes and C, unlike B, passes too, a
        // second C is needed before C is returned.
        if (shot && candidate && samePixels(*shot, *candidate))
            return candidate;
        candidate.reset();
        if (shot && wanted(*shot)) {
            // Unsettled, the first picture that passes is good enough, also one that the next
            // paint would replace.
            if (!settled)
                return shot;
            candidate = std::move(shot);
        }
        // At least one picture is taken, whatever the timeout. A candidate that has not been
        // confirmed when the time runs out counts as none.
        if (msLeft(limit) == 0)
            return nullptr;
        pause(kPollMs);
    }
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::waitForPicture(const PictureTest& wanted, int timeoutMs)
{
    return m_impl->waitForPicture([this] { return screenshot(); }, wanted, timeoutMs, true);
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::waitForScreen(const PictureTest& wanted, int timeoutMs)
{
    return m_impl->waitForPicture([this] { return screenshotScreen(); }, wanted, timeoutMs, true);
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::waitForFirstPicture(const PictureTest& wanted,
                                                                                  int timeoutMs)
{
    // Does not wait for the picture to hold still, so it can catch a state that passes.
    return m_impl->waitForPicture([this] { return screenshot(); }, wanted, timeoutMs, false);
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::waitForChange(platform::gfx::RasterSurface& before,
                                                                            int timeoutMs, std::size_t leastPixels)
{
    // The count has to be above leastPixels, so 0 asks for one changed pixel. A window that
    // changed its size counts as changed in every pixel of the larger picture.
    return waitForPicture(
        [&](platform::gfx::RasterSurface& shot) { return differingPixels(shot, before) > leastPixels; }, timeoutMs);
}

std::unique_ptr<platform::gfx::RasterSurface> ProgramSession::settledPicture(int timeoutMs)
{
    // A window just mapped shows the screen behind it (the score window
    // under a dialog) until its first paint, which a loaded machine can hold
    // back past two screenshots: the server's report of drawing says when.
    return waitForPicture([this](platform::gfx::RasterSurface& shot) { return m_impl->painted(shot, frame()); },
                          timeoutMs);
}

bool ProgramSession::holdsStill(int holdMs, int timeoutMs)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto last = screenshot();
    auto since = Clock::now();
    for (;;) {
        auto next = screenshot();
        // A picture that could not be taken counts as a change and starts the time anew. With
        // holdMs 200, a change seen after 150 ms puts the earliest success at 350 ms, so timeoutMs
        // must leave room for such restarts.
        if (!next || !last || !samePixels(*next, *last)) {
            last = std::move(next);
            since = Clock::now();
        } else if (Clock::now() - since >= std::chrono::milliseconds(holdMs)) {
            return true;
        }
        if (msLeft(limit) == 0)
            return false;
        pause(kPollMs);
    }
}

void ProgramSession::requestClose()
{
    // Asks for the close and does not wait for its outcome: the program may put up a question
    // instead of ending. waitForExit tells whether it ended.
    if (m_impl->current != 0)
        m_impl->input->closeBox(m_impl->current);
    m_impl->settleInput();
}

std::optional<int> ProgramSession::waitForExit(int timeoutMs)
{
    Impl& d = *m_impl;
    const auto limit = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Once the program has been collected the status kept in exitCode is returned, as a second
    // waitpid could not find it again.
    while (!d.ended) {
        int status = 0;
        if (::waitpid(d.pid, &status, WNOHANG) == d.pid) {
            d.ended = true;
            d.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Checked after waitpid, so a timeout of 0 still asks once.
        if (msLeft(limit) == 0)
            return std::nullopt;
        pause(kPollMs);
    }
    return d.exitCode;
}

bool ProgramSession::running()
{
    // That single question also collects a program that has just ended and keeps its status, so a
    // later waitForExit still answers.
    return !waitForExit(0).has_value();
}

}  // namespace test_support
