#pragma once
// The per-user folder that holds the documents' recovery folders. Nothing is
// created here; any thread may call it.

#include <filesystem>

namespace platform {

inline constexpr char kRecoveryFolderName[] = "Recovery";

// <data home>/Scrivo Music/Recovery; empty when the data folder is unknown.
std::filesystem::path recoveryFolder();

}  // namespace platform
