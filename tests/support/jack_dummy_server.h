#pragma once
// A JACK server on the dummy driver, started by a test under a name of its
// own (so it never meets a user's server) and ended with it. The process's
// clients reach it through $JACK_DEFAULT_SERVER.

#include "platform/audio/jack_output.h"
#include "tests/support/wait_until.h"

#include <atomic>
#include <memory>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class Jack_dummy_server {
public:
    // jackd from PATH; started() is false when there is none or it does not
    // answer within a few seconds.
    Jack_dummy_server(unsigned rate, unsigned period, unsigned outputs = 2)
    {
        m_name = "scrivo-test-" + std::to_string(::getpid());
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        spawn(rate, period, outputs);
    }
    // A server someone started by hand under name (its log is theirs to keep).
    explicit Jack_dummy_server(const std::string& name) : m_name(name)
    {
        ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        std::vector<std::string> names;
        std::string error;
        m_started = platform::listJackTargets(names, error);
    }
    ~Jack_dummy_server()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        ::unsetenv("JACK_DEFAULT_SERVER");
    }
    Jack_dummy_server(const Jack_dummy_server&) = delete;
    Jack_dummy_server& operator=(const Jack_dummy_server&) = delete;

    bool started() const { return m_started; }
    const std::string& name() const { return m_name; }

private:
    void spawn(unsigned rate, unsigned period, unsigned outputs)
    {
        // A long client timeout: on a loaded machine a server without real-time
        // priority answers a new client late, and the default refuses it.
        const std::vector<std::string> args = {"jackd", "-n",
                                               m_name,  "--no-realtime",
                                               "-t",    "5000",
                                               "-d",    "dummy",
                                               "-r",    std::to_string(rate),
                                               "-p",    std::to_string(period),
                                               "-P",    std::to_string(outputs),
                                               "-C",    "0"};
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int err = posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (err != 0) {
            m_pid = -1;
            return;
        }
        std::vector<std::string> names;
        std::string error;
        test_support::waitUntil([&] {
            if (platform::listJackTargets(names, error)) {
                m_started = true;
                return true;
            }
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return true;
            }
            return false;
        });
    }

    std::string m_name;
    pid_t m_pid = -1;
    bool m_started = false;
};

// Another client of the test's server: its cycles show that the server's
// graph ran, so a test waits for cycles rather than for time.
class Jack_cycle_probe final : public platform::JackOutputHandler {
public:
    Jack_cycle_probe() : m_jack(platform::makeJackOutput()) {}
    ~Jack_cycle_probe() override
    {
        m_jack->deactivate();
        m_jack->close();
    }
    Jack_cycle_probe(const Jack_cycle_probe&) = delete;
    Jack_cycle_probe& operator=(const Jack_cycle_probe&) = delete;

    bool start() { return m_jack->open("Scrivo probe", this) && m_jack->activate(); }
    // True once count more cycles have run.
    bool waitCycles(int count)
    {
        const int from = m_cycles.load();
        return test_support::waitUntil([&] { return m_cycles.load() >= from + count; });
    }
    void onProcess(std::uint32_t) noexcept override { ++m_cycles; }

private:
    std::unique_ptr<platform::JackOutput> m_jack;
    std::atomic<int> m_cycles{0};
};
