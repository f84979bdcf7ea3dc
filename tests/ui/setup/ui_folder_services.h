/*
 * Gives code under test an App_services object whose folder answers are plain fields, and a
 * fixture that fills those fields with paths inside a fresh temporary directory. SetUp makes the
 * directory, stores its paths in the services object and then registers that object with
 * setAppServices; TearDown unregisters it before the tree is deleted. The registered pointer
 * refers to a member of the fixture, so it must not be used after TearDown.
 */
#pragma once
// The program's folders for a test: a temporary folder made per fixture and
// removed after it, served as program and support folder, with a user data
// folder below it (or none).

#include "text/text_convert.h"
#include "util/app_services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace setup_test {

class Folder_services final : public App_services {
public:
    ustring applicationTitle() const override { return u"Scrivo"; }
    Window_handle mainWindow() const override { return kNoWindow; }
    void postToAllWindows(std::uint32_t, std::uint64_t, std::int64_t) override {}
    bool runElevatedCommands(std::vector<ustring>, ustring&) override { return false; }
    void openFileFilters(unit_vector&) const override {}
    ustring programFolder() const override { return m_program; }
    ustring supportFolder() const override { return m_support; }
    ustring userDataFolder() const override { return m_user; }

    ustring m_program;
    ustring m_support;
    ustring m_user;
};

class Folder_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and m_root may be taken from it only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "scrivo-setup-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(support() / "Lists");
        std::filesystem::create_directories(user());
        m_services.m_program = wide(m_root);
        m_services.m_support = wide(support());
        m_services.m_user = wide(user());
        setAppServices(&m_services);
    }
    void TearDown() override
    {
        setAppServices(nullptr);
        std::error_code ignored;
        // Deleting a folder's contents needs write and search permission on it, so the owner's
        // rights are put back first in case a test took them away.
        std::filesystem::permissions(user(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path support() const { return m_root / "Support"; }
    std::filesystem::path user() const { return m_root / "User"; }
    static ustring wide(const std::filesystem::path& path) { return utf8StringToWide(path.string()); }
    static void writeText(const std::filesystem::path& path, const std::string& text)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::filesystem::path m_root;
    Folder_services m_services;
};

}  // namespace setup_test
