#pragma once
// The program's diagnostic log. Category 1 (errors) is always recorded, at the
// crash log's error level; any other category only while one of its bits is
// in the category mask, at the warning level. Category 0 is never recorded.
// Every function here may be called from any thread.

#include "text/ustring.h"

#include <cstdint>

inline constexpr std::int32_t kLogErrors = 1;
inline constexpr std::int32_t kLogThreading = 2;
inline constexpr std::int32_t kLogUI = 4;
inline constexpr std::int32_t kLogCursor = 8;
inline constexpr std::int32_t kLogPasteup = 16;
inline constexpr std::int32_t kLogMidiAnalysis = 32;
inline constexpr std::int32_t kLogMidiInput = 256;
inline constexpr std::int32_t kLogDispatcher = 512;
inline constexpr std::int32_t kLogMidiOutput = 1024;
inline constexpr std::int32_t kLogAudioPlugins = 2048;
inline constexpr std::int32_t kLogAudioDevice = 4096;
inline constexpr std::int32_t kLogSampler = 8192;

// Mask in force from program start until setLogCategoryMask first runs.
inline constexpr std::int32_t kDefaultLogCategoryMask = 65535;
// Longest entry text, in UTF-16 units; longer output is cut.
inline constexpr int kLogEntryMaxUnits = 399;

void setLogCategoryMask(std::int32_t mask);
bool isLogCategoryEnabled(std::int32_t category);

// Opens the crash log at path (a file whose name ends in "-errors.log"): keeps
// the last 2000 entries, echoes them to stderr and writes them to the file.
void openCrashLog(const char16_t* path);

// Formats one entry with the wide formatter of util/format.h ("%s" takes a
// const char16_t*) into a stack buffer and records it. Never allocates, never
// fails the caller.
void logMessage(std::int32_t category, const char16_t* format, ...);

// As logMessage, but the entry is never echoed to stderr: a device's or
// driver's own words (the audio destinations' texts, which name the
// original platform's interfaces), which the program reports to the user in
// words of its own.
void logQuietly(std::int32_t category, const char16_t* format, ...);

// Kept for callers that flush after a burst of entries; the crash log writes
// its entries itself.
void flushLogEcho();

// Local date and time as "%Y-%m-%d %H:%M:%S" (19 characters).
void currentDateTimeText(ustring& out);
