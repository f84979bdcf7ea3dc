/*
 * Gives the shell's tests a private folder tree and environment, runs the program in them and
 * finds the windows it shows. A Session lays its folders out below a TempFolder and turns them
 * into an environment map, which runProgram or Running_program passes on as the child's whole
 * environment, after any additions by the test. Both start the child through Spawn_arguments, but
 * runProgram waits for the end and returns the output, while Running_program leaves the child
 * running and its output in files the test names. The TempFolder must outlive both the Session and
 * the child, since their paths lie inside it.
 */
#include "tests/ui-win32/app_control/shell_test_support.h"

#include "tests/support/test_data.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace shell_test {

namespace {

// The argument and environment arrays of posix_spawn over their own strings.
struct Spawn_arguments {
    // The program's path becomes argument 0. Pointers are taken only once a string vector is
    // complete: a later insertion could reallocate it and leave argp or envp dangling.
    Spawn_arguments(const fs::path& program, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env)
        : argv{program.string()}
    {
        argv.insert(argv.end(), args.begin(), args.end());
        for (std::string& a : argv)
            argp.push_back(a.data());
        // posix_spawn finds the end of each array by its null pointer.
        argp.push_back(nullptr);
        for (const auto& [name, value] : env)
            envs.push_back(name + "=" + value);
        for (std::string& e : envs)
            envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    // A copy's pointers would still lead into the strings of the object it was copied from.
    Spawn_arguments(const Spawn_arguments&) = delete;
    Spawn_arguments& operator=(const Spawn_arguments&) = delete;

    std::vector<std::string> argv;
    std::vector<std::string> envs;
    std::vector<char*> argp;
    std::vector<char*> envp;
};

}  // namespace

TempFolder::TempFolder()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash, so "Opens/0" becomes "Opens_0" and stays one path
    // component. A second TempFolder in the same test gets the same path, and its constructor
    // empties the first one's folder.
    std::string name =
        std::string("scrivo-shell-") + std::to_string(getpid()) + "-" + (info != nullptr ? info->name() : "fixture");
    for (char& c : name)
        if (c == '/')
            c = '_';
    m_path = fs::temp_directory_path() / name;
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // The error_code overloads keep exceptions from leaving the destructor. The iterator enters a
    // folder only when it is advanced, so the permissions added in the loop's body come in time
    // for that step.
    std::error_code error;
    // Folders a test made unwritable are opened up again first.
    for (auto it = fs::recursive_directory_iterator(m_path, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_directory(error))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(m_path, error);
}

fs::path TempFolder::make(const std::string& name) const
{
    const fs::path folder = m_path / name;
    fs::create_directories(folder);
    // Replacing the mode makes it exactly 0700 whatever the umask, also for a folder that was
    // already there.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return folder;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name)
{
    // The old value is copied before setenv can invalidate getenv's pointer. An m_old without a
    // value means the variable was unset, which differs from set but empty.
    if (const char* old = std::getenv(name))
        m_old = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

// The initialisers of dataHome and configHome read home, so home must stay declared before them.
// Those two are only named here, not created.
Session::Session(const TempFolder& temp)
    : home(temp.make("home")), dataHome(home / "data"), configHome(home / "config"), runtime(temp.make("runtime")),
      configDirs(temp.make("etc-xdg")), dataDirs(temp.make("share"))
{}

std::map<std::string, std::string> Session::environment() const
{
    const char* path = std::getenv("PATH");
    std::map<std::string, std::string> env{{"PATH", path != nullptr ? path : "/usr/bin:/bin"},
                                           {"HOME", home.string()},
                                           {"XDG_DATA_HOME", dataHome.string()},
                                           {"XDG_CONFIG_HOME", configHome.string()},
                                           {"XDG_RUNTIME_DIR", runtime.string()},
                                           {"XDG_CONFIG_DIRS", configDirs.string()},
                                           {"XDG_DATA_DIRS", dataDirs.string()}};
    // The tests' font configuration, which CTest sets.
    if (const char* fonts = std::getenv("FONTCONFIG_FILE"))
        env["FONTCONFIG_FILE"] = fonts;
    // The sanitizer builds' options and suppressions reach the program too.
    for (const char* name : {"TSAN_OPTIONS", "ASAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            env[name] = value;
    return env;
}

std::vector<std::unique_ptr<ScopedEnv>> Session::applyHere() const
{
    std::vector<std::unique_ptr<ScopedEnv>> scopes;
    // PATH is left as this process has it. The map's names are unique, so the order in which the
    // scopes are undone does not matter.
    for (const auto& [name, value] : environment())
        if (name != "PATH")
            scopes.push_back(std::make_unique<ScopedEnv>(name.c_str(), value));
    return scopes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runProgram(const fs::path& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const fs::path& folder, int timeoutMs)
{
    RunResult result;
    // mkstemp writes the final name into the array. Output goes to files rather than pipes because
    // nothing reads it until the child has ended, and a full pipe would block the child.
    char outName[] = "/tmp/scrivo-shell-out-XXXXXX";
    char errName[] = "/tmp/scrivo-shell-err-XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    Spawn_arguments spawn(program, args, env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, spawn.argp[0], &actions, nullptr, spawn.argp.data(), spawn.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended,
        // which also reaps it. Dividing by 1000.0 keeps fractions: 500 ms is 0.5 s, not 0.
        const bool ended =
            test_support::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs / 1000.0);
        if (!ended) {
            kill(pid, SIGKILL);
            // Reaps the killed child, so no zombie stays behind; exitCode keeps its -1.
            waitpid(pid, &status, 0);
        } else if (WIFEXITED(status)) {
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            // The shell's convention for a death by signal: SIGSEGV, 11, gives 139.
            result.exitCode = 128 + WTERMSIG(status);
        }
    }
    close(outFd);
    close(errFd);
    // Opening by name reads from the start; outFd and errFd share their file offset with the
    // child, which has moved it to the end of its output.
    result.out = readFile(outName);
    result.err = readFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

fs::path scrivoProgram()
{
    return SCRIVO_PROGRAM;
}

std::string goldenText(const std::string& name, const std::string& program)
{
    std::string text = readFile(testDataFolder() / name);
    const std::string token = "@PROGRAM@";
    // The search resumes behind the inserted text, so a program string that itself contains the
    // token cannot loop for ever. With an empty program the token is just removed.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + program.size()))
        text.replace(at, token.size(), program);
    return text;
}

Running_program::Running_program(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                                 const fs::path& folder, const fs::path& out, const fs::path& err)
{
    Spawn_arguments spawn(scrivoProgram(), args, env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they were added, so relative out and err paths are resolved
    // before the change of folder.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    // After a failed spawn m_pid stays 0, which started() reports and the other methods check.
    if (posix_spawn(&pid, spawn.argp[0], &actions, nullptr, spawn.argp.data(), spawn.envp.data()) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Running_program::~Running_program()
{
    // Once waitForExit has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (m_pid != 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

int Running_program::waitForExit(int timeoutMs)
{
    int code = -1;
    // The code is handed out once: a further call after the child's end returns -1.
    if (m_pid == 0 || m_ended)
        return code;
    test_support::waitUntil(
        [&] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_ended = true;
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        },
        timeoutMs / 1000.0);
    return code;
}

std::vector<Top_window> topWindows(const std::string& displayName)
{
    std::vector<Top_window> out;
    xcb_connection_t* conn = xcb_connect(displayName.c_str(), nullptr);
    // xcb_connect reports a failure through the connection's error state, and even a failed
    // connection has to be released with xcb_disconnect.
    if (conn == nullptr || xcb_connection_has_error(conn) != 0) {
        if (conn != nullptr)
            xcb_disconnect(conn);
        return out;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr)) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes =
                xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, children[i]), nullptr);
            // A window can vanish between the tree query and this one; its reply is then null and
            // it is skipped like an unmapped window.
            const bool mapped = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!mapped)
                continue;
            // Without a geometry reply the size stays 0 x 0, which waitForTitles filters out.
            Top_window window{children[i], {}, 0, 0};
            if (auto* geometry = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, children[i]), nullptr)) {
                window.width = geometry->width;
                window.height = geometry->height;
                std::free(geometry);
            }
            if (auto* name = xcb_get_property_reply(
                    conn, xcb_get_property(conn, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024),
                    nullptr)) {
                // The property's bytes are not null-terminated, so the length comes from the
                // reply. The request's 1024 counts 32-bit units, so up to 4096 bytes are read.
                window.title.assign(static_cast<const char*>(xcb_get_property_value(name)),
                                    static_cast<std::size_t>(xcb_get_property_value_length(name)));
                std::free(name);
            }
            out.push_back(window);
        }
        std::free(tree);
    }
    xcb_disconnect(conn);
    return out;
}

bool waitForTitles(const std::string& displayName, std::vector<std::string> titles, std::vector<Top_window>& found)
{
    // Both lists are sorted, so stacking order does not matter but duplicates do: two windows with
    // the same title need two entries.
    std::sort(titles.begin(), titles.end());
    const bool shown = test_support::waitUntil(
        [&] {
            // Each poll starts afresh, so found ends with the last poll's windows, in the server's
            // order rather than that of titles.
            found.clear();
            std::vector<std::string> seen;
            for (const Top_window& w : topWindows(displayName))
                if (!w.title.empty() && w.width >= 500 && w.height >= 300) {
                    seen.push_back(w.title);
                    found.push_back(w);
                }
            std::sort(seen.begin(), seen.end());
            return seen == titles;
        },
        kWaitMs / 1000.0);
    if (shown)
        return true;
    // What the server showed last, for the failure's message.
    for (const Top_window& w : topWindows(displayName))
        std::fprintf(stderr, "top window \"%s\" %d x %d\n", w.title.c_str(), w.width, w.height);
    return false;
}

}  // namespace shell_test
