#pragma once
// The document and sound-pack file types, registered for the user with the
// desktop: a shared-mime-info package (one type per row, with its
// description, icon and extension glob), the program's .desktop file, our
// two icons and the default handlers in mimeapps.list. A row that is not to
// be made the default keeps a handler whose program exists. The desktop's
// update tools run when they are installed. And the installer definitions
// file of "/nsis".
//
// Main thread; nothing here is reported to the user.

#include "text/ustring.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr char kInstallerDefinesFileName[] = "app_generated.nsh";
inline constexpr std::int32_t kDocumentIconResource = 129;
inline constexpr std::int32_t kSoundPackIconResource = 130;

enum class File_type_default : std::uint8_t { variant1or11, variant3, never, variant2or12, always };

struct File_type_row {
    const char16_t* progId;
    const char16_t* description;
    const char16_t* extension;
    std::int32_t icon;
    File_type_default makeDefault;
    // Registered only in this variant (0: in every variant).
    std::int32_t onlyInVariant;
};

// The rows in registration order.
const std::vector<File_type_row>& fileTypeRows();
bool makesDefaultHandler(const File_type_row& row, std::int32_t variant);

// Where the registration goes: the XDG folders and the program.
struct Desktop_folders {
    std::filesystem::path dataHome;
    std::filesystem::path configHome;
    std::vector<std::filesystem::path> dataDirs;
    std::filesystem::path executable;
    ustring product;
    ustring major;
};
// From the environment ($XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_DATA_DIRS) and
// /proc/self/exe.
Desktop_folders desktopFoldersFromEnvironment(const ustring& product, const ustring& major);

// "Scrivo.File.svo" -> "application/x-scrivo-file-svo".
std::string mimeTypeForProgId(ustring_view progId);
// "scrivo-music-scrivo-0.desktop".
std::string desktopFileId(const ustring& product, const ustring& major);
// "scrivo-music-scrivo-0-document" (129), "...-sound" (130).
std::string fileTypeIconName(const ustring& product, const ustring& major, std::int32_t icon);
// The Exec value: the program's path quoted for the desktop, then " %f";
// empty for a path that a desktop file cannot hold (control characters).
std::string desktopExecValue(const std::filesystem::path& program);
// True when mimeapps.list names a default handler for the type, other than
// ours, whose desktop file names a program that exists.
bool existingHandlerStays(const Desktop_folders& folders, const std::string& mimeType);

// One result per registered row, in order: true when the row was taken
// over and every file it needs was written.
std::vector<bool> registerFileTypes(const Desktop_folders& folders, std::int32_t variant);

// Writes the five definitions into folder/app_generated.nsh; false, with no
// file left, when it cannot.
bool writeInstallerDefines(const std::filesystem::path& folder);
