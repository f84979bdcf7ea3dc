#pragma once
// Points the performance commands' binding store at a test's files.

#include "ui/setup/ui_performance_commands.h"

#include <filesystem>
#include <utility>

struct UI_performance_commands_test_access {
    // An empty user folder stands for none known.
    static void setFiles(UI_performance_commands& panel, std::filesystem::path defaultsFile,
                         std::filesystem::path userFolder)
    {
        panel.m_defaults_file = std::move(defaultsFile);
        panel.m_user_folder = std::move(userFolder);
    }
};
