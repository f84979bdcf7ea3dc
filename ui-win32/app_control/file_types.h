#pragma once
// The document and sound-pack file types, registered for the user with the
// desktop: a shared-mime-info package (one type per row, with its
// description, icon and extension glob), the program's .desktop file, our
// two icons and the default handlers in mimeapps.list. Claiming ("/install")
// makes a row the default where the variant says so; a row that is not to be
// made the default keeps a handler whose program exists. A start only fills
// in what is missing or stale (a desktop file whose program is gone) and
// never replaces a default the user set. The desktop's update tools run when
// they are installed. And the installer definitions file of "/nsis".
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
    // An installed program: its package holds the desktop file, the MIME
    // package and the icons, so only the defaults are the user's to claim.
    bool packaged = false;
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

enum class Registration_mode : std::uint8_t {
    // "/install": write every file, take over the defaults the rows claim.
    claim,
    // A start: write what is missing or stale; set a default only where
    // mimeapps.list names none.
    fillMissing,
};

// One result per registered row, in order: true when the row was taken
// over and every file it needs is in place. changes, when given, receives
// one line for each file written and each default set or replaced.
std::vector<bool> registerFileTypes(const Desktop_folders& folders, std::int32_t variant,
                                    Registration_mode mode = Registration_mode::claim,
                                    std::vector<std::string>* changes = nullptr);

// What the package installs below share/ in place of the per-user
// registration: the desktop entry (Exec "scrivo %F", every type of the
// variant), the MIME package and the icons. Paths are relative to share/.
inline constexpr char kPackagedProgramName[] = "scrivo";
struct Packaged_desktop_file {
    std::string path;
    std::string text;
};
std::vector<Packaged_desktop_file> packagedDesktopFiles(const ustring& product, const ustring& major,
                                                        std::int32_t variant);

// Writes the five definitions into folder/app_generated.nsh; false, with no
// file left, when it cannot.
bool writeInstallerDefines(const std::filesystem::path& folder);
