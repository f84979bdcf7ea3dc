#pragma once
// The library's "default" PCM becomes the null PCM: a configuration of the
// test's own under a home of its own, read before the first PCM opens. By
// hand, SCRIVO_ALSA_DEFAULT gives the default PCM's definition instead.
// Register it as a global test environment.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

class Alsa_null_default : public ::testing::Environment {
public:
    void SetUp() override
    {
        const std::filesystem::path home = std::filesystem::temp_directory_path() / "scrivo-alsa-home";
        std::filesystem::create_directories(home);
        const char* definition = std::getenv("SCRIVO_ALSA_DEFAULT");
        std::ofstream(home / ".asoundrc")
            << "pcm.!default { " << (definition != nullptr ? definition : "type null") << " }\n";
        ::setenv("HOME", home.c_str(), 1);
    }
};
