#pragma once
// The sound update check: fetches the sounds feed over HTTPS, compares it
// with the packs installed in the sound-library folder and words the
// answer. Texts pass through translate with this file's context.
//
// Threads: the settings are guarded; the fetch and the check block their
// caller (at most the two time-outs) and may run on any thread.

#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Util_markup;

// Most bytes of a feed taken; a longer answer ends the transfer.
inline constexpr std::size_t kDefaultSoundsFeedMaxBytes = 4u << 20;
inline constexpr long kDefaultSoundsFeedConnectTimeoutMs = 15000;
inline constexpr long kDefaultSoundsFeedTransferTimeoutMs = 60000;

struct Sound_update_settings {
    // The feed's https address (UTF-8); empty: nothing can be fetched.
    std::string feedAddress;
    // Authorities the server's certificate is checked against; empty: the
    // system's.
    std::string authorityFile;
    long connectTimeoutMs = kDefaultSoundsFeedConnectTimeoutMs;
    long transferTimeoutMs = kDefaultSoundsFeedTransferTimeoutMs;
    std::size_t maxBodyBytes = kDefaultSoundsFeedMaxBytes;
};

void setSoundUpdateSettings(Sound_update_settings settings);
Sound_update_settings soundUpdateSettings();

// Pack file names (compared exactly) to their sizes in bytes.
using Sounds_feed = std::map<ustring, std::int64_t>;

// One transfer of the feed, the certificate and host checked. False with
// the user's text in error; the body of a failed transfer is dropped.
bool fetchSoundsFeed(std::string& body, ustring& error);
// The "file" children of "rezu_info": a name seen twice keeps its first size.
bool readSoundsFeed(Util_markup& feed, Sounds_feed& sizes, ustring& error);
// available: packs in "Bundled" or "Expansion" whose size differs from the
// feed's; message names them. False with error set.
bool checkSoundUpdates(bool& available, ustring& message, ustring& error);

ustring updateSoundsButtonText();
ustring visitDownloadPageButtonText();
ustring closeButtonText();
