#pragma once
// The library's "default" PCM becomes the null PCM: a configuration of the
// test's own under a home of its own, read before the first PCM opens. By
// hand, SCRIVO_ALSA_DEFAULT gives the default PCM's definition instead.
// Register it as a global test environment.
//
// The home is new for each process: several suites may run at once (two
// build folders, say), and a shared home would let one rewrite the others'
// configuration and per-user caches while they read them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

class Alsa_null_default : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-alsa-home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a home folder for the test";
        m_home = pattern;
        if (const char* home = std::getenv("HOME"))
            m_previous_home = home;
        const char* definition = std::getenv("SCRIVO_ALSA_DEFAULT");
        std::ofstream(m_home / ".asoundrc")
            << "pcm.!default { " << (definition != nullptr ? definition : "type null") << " }\n";
        ::setenv("HOME", m_home.c_str(), 1);
    }
    // What the process writes at exit (the font answers' cache) goes to the
    // home it had before: written into this one, it would make it again.
    void TearDown() override
    {
        if (m_previous_home.empty())
            ::unsetenv("HOME");
        else
            ::setenv("HOME", m_previous_home.c_str(), 1);
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

private:
    std::filesystem::path m_home;
    std::string m_previous_home;
};
