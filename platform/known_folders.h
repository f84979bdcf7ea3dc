#pragma once
// The program's per-user folders on Linux, after the XDG base directories:
// data under $XDG_DATA_HOME (default ~/.local/share) in a "Scrivo Music"
// folder, settings under the configuration folders. Nothing is created here. Each call reads the environment afresh;
// any thread may call these (none of them changes the environment).
// An empty path means the folder could not be determined.

#include <filesystem>
#include <vector>

namespace platform {

inline constexpr char kUserFolderName[] = "Scrivo Music";
inline constexpr char kSupportFolderName[] = "Support";
inline constexpr char kLocalizationFolderName[] = "Localization";

// $HOME, else the home folder of the user's password entry.
std::filesystem::path homeFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path dataHomeFolder();
// <data home>/Scrivo Music
std::filesystem::path userDataFolder();
// <data home>/Scrivo Music/Support
std::filesystem::path supportFolder();
// <data home>/Scrivo Music/Support/Localization: one folder per language.
std::filesystem::path localizationFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path configHomeFolder();
// The absolute folders of $XDG_CONFIG_DIRS in their order, else /etc/xdg.
std::vector<std::filesystem::path> configFolders();
// The folder of the running executable (from /proc/self/exe).
std::filesystem::path executableFolder();

// The user folders named in <config home>/user-dirs.dirs (XDG_DESKTOP_DIR,
// XDG_DOCUMENTS_DIR, XDG_MUSIC_DIR, XDG_DOWNLOAD_DIR: "$HOME/..." or an
// absolute path). Without an entry: ~/Desktop, ~/Documents, ~/Music, and
// for downloads the documents folder. Whether the folder exists is not asked.
enum class UserFolder { desktop, documents, music, downloads };
std::filesystem::path userFolder(UserFolder folder);

}  // namespace platform
