#pragma once
// The program's version record, from the version the build was given: the
// product name, the product version's four numbers and the file version,
// whose first number is the build.

#include "text/ustring.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct AppVersionInfo {
    ustring productName;
    ustring majorVersion;
    ustring minorVersion;
    // "major.minor", then ".third" and ".fourth" for each that is not 0.
    ustring version;
    // version and build joined by a point.
    ustring fullVersion;
    ustring build;
    ustring fileMajor;
    ustring fileMinor;
    ustring copyright;
};

struct AppVersionNumbers {
    ustring productName;
    ustring copyright;
    std::array<std::uint16_t, 4> productVersion{};
    std::array<std::uint16_t, 4> fileVersion{};
};

// The numbers this build was made with.
AppVersionNumbers buildVersionNumbers();
void fillAppVersionInfo(const AppVersionNumbers& numbers, AppVersionInfo& out);
// The record of this build; read afresh on every call.
void readAppVersionInfo(AppVersionInfo& out);

// What --version prints for a program: "PROGRAM (Scrivo) 0.1 (commit
// 1234abcd5678)", one line with its line feed.
std::string versionLine(std::string_view program);
