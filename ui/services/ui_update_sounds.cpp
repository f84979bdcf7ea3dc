/*
 * Compares the sizes of installed packs with those listed in a feed fetched over HTTPS, and names
 * the packs that differ. checkSoundUpdates drives the path from the engine's sound folder through
 * the feed's bytes and markup to a size table, then reads the compared folders; the first failing
 * step ends the check. The settings are shared state behind a lock and are copied at the start of
 * a fetch, so a change made meanwhile counts from the next fetch on.
 */
#include "ui/services/ui_update_sounds.h"

#include "playback/dispatcher/ply_control.h"
#include "text/placeholder.h"
#include "text/text_convert.h"
#include "ui/services/ui_rezu.h"
#include "util/log.h"
#include "util/util_localization.h"
#include "util/util_markup.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kErrorBufferBytes = 256;
constexpr long kHttpOk = 200;
// Compared in this order; packs in "S2" or deeper folders are not.
constexpr const char* kComparedFolders[] = {"Bundled", "Expansion"};

std::mutex g_settings_lock;
Sound_update_settings g_settings;

ustring soundsText(const char16_t* text)
{
    return translate(text, __FILE__);
}

ustring soundsTextWith(const char16_t* text, long code)
{
    return fillPlaceholder(soundsText(text), utf8StringToWide(std::to_string(code)));
}

struct Body_sink {
    std::string* body;
    std::size_t limit;
};

// Any thread (libcurl's, inside perform): a body above the limit ends the
// transfer with a write error.
std::size_t appendBody(char* bytes, std::size_t size, std::size_t count, void* data)
{
    auto& sink = *static_cast<Body_sink*>(data);
    // Keeps the product below from wrapping. Returning 0 for a non-empty block is what makes
    // libcurl end the transfer.
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size)
        return 0;
    const std::size_t length = size * count;
    // Subtracting avoids a sum that could wrap, and the first test keeps the subtraction from
    // going below zero. With a limit of 100 and 90 bytes held, 10 more are accepted and 11 are
    // refused.
    if (length > sink.limit || sink.body->size() > sink.limit - length)
        return 0;
    sink.body->append(bytes, length);
    return length;
}

// Decimal digits only; anything else (or an overflow) is 0.
std::int64_t parseSize(const ustring& text)
{
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (char16_t unit : text) {
        if (unit < u'0' || unit > u'9')
            return 0;
        const int digit = unit - u'0';
        // Tested before multiplying, since signed overflow is undefined. The maximum,
        // 9223372036854775807, still passes: its last digit 7 gives the bound 922337203685477580,
        // which value just equals. A last digit of 8 lowers the bound by one and yields 0.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

// The folder's ".rezu" files by name, with their sizes; none when it does
// not exist or cannot be read.
std::vector<std::pair<ustring, std::uintmax_t>> installedPacks(const fs::path& folder)
{
    std::vector<std::pair<ustring, std::uintmax_t>> packs;
    std::error_code failure;
    // The error-code forms do not throw; a failing step ends the loop and keeps the packs gathered
    // so far.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        const ustring name = utf8StringToWide(it->path().filename().string());
        if (!isRezuFile(name))
            continue;
        // A separate code, so that one unreadable file is skipped without ending the loop, which
        // watches failure.
        std::error_code other;
        if (!it->is_regular_file(other))
            continue;
        const std::uintmax_t size = it->file_size(other);
        if (!other)
            packs.emplace_back(name, size);
    }
    // Directory order is unspecified; sorting gives the user's list a stable order within each
    // folder.
    std::sort(packs.begin(), packs.end());
    return packs;
}

}  // namespace

void setSoundUpdateSettings(Sound_update_settings settings)
{
    std::lock_guard lock(g_settings_lock);
    g_settings = std::move(settings);
}

Sound_update_settings soundUpdateSettings()
{
    std::lock_guard lock(g_settings_lock);
    return g_settings;
}

bool fetchSoundsFeed(std::string& body, ustring& error)
{
    const Sound_update_settings settings = soundUpdateSettings();
    std::string received;
    Body_sink sink{&received, settings.maxBodyBytes};
    // libcurl writes here during the transfer, so the buffer has to outlive the handle. It can
    // stay empty on an error, hence the fallback to curl_easy_strerror.
    char errorText[kErrorBufferBytes] = {};
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        error = soundsTextWith(u"Sound updates could not be fetched (error code %1%).", CURLE_FAILED_INIT);
        return false;
    }
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, settings.feedAddress.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect ends as its own 3xx status and is reported below as a response code.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // An empty setting leaves libcurl's default authorities in force.
    if (!settings.authorityFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, settings.authorityFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.transferTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Has to be read before the cleanup, which frees the handle. It stays 0 when no response
    // arrived, so result is judged first.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        logMessage(kLogErrors, u"Sound update feed: %S", errorText[0] != 0 ? errorText : curl_easy_strerror(result));
        error = soundsTextWith(u"Sound updates could not be fetched (error code %1%).", result);
        return false;
    }
    if (status != kHttpOk) {
        error = soundsTextWith(u"Sound updates could not be fetched (response code %1%).", status);
        return false;
    }
    body = std::move(received);
    return true;
}

bool readSoundsFeed(Util_markup& feed, Sounds_feed& sizes, ustring& error)
{
    if (!feed.findElem(u"rezu_info")) {
        error = soundsText(u"The sounds update data could not be parsed.");
        return false;
    }
    feed.intoElem();
    while (feed.findElem()) {
        const std::int32_t elem = feed.currentElem();
        if (feed.tagNameAt(elem) != u"file")
            continue;
        const ustring name = feed.attribAt(elem, u"name");
        // A size that is not a plain number is stored as 0, which differs from every pack that is
        // not empty.
        if (!name.empty())
            sizes.emplace(name, parseSize(feed.attribAt(elem, u"size")));
    }
    feed.outOfElem();
    return true;
}

// The return value tells whether the check ran to its end, and available whether it found
// anything; "up to date" is therefore true with available false.
bool checkSoundUpdates(bool& available, ustring& message, ustring& error)
{
    available = false;
    ustring folder;
    Ply_control* engine = getDispatcher();
    if (engine == nullptr || !engine->soundFolder(folder) || folder.empty()) {
        error = soundsText(u"The sounds update could not find the current sounds folder.");
        return false;
    }
    std::string body;
    if (!fetchSoundsFeed(body, error))
        return false;
    Util_markup feed;
    if (!decodeMarkupBytes(body.data(), body.size(), feed, error))
        return false;
    Sounds_feed sizes;
    if (!readSoundsFeed(feed, sizes, error))
        return false;
    std::vector<ustring> candidates;
    for (const char* subfolder : kComparedFolders)
        for (const auto& [name, size] : installedPacks(fs::path(toUtf8(folder)) / subfolder)) {
            const auto listed = sizes.find(name);
            // Any difference counts, in either direction: 1200 listed against 1000 on disk, or the
            // reverse. Packs the feed does not list are passed over. The sign is tested before the
            // cast, which would turn a negative size into a huge one.
            if (listed != sizes.end() && (listed->second < 0 || static_cast<std::uintmax_t>(listed->second) != size))
                candidates.push_back(name);
        }
    if (candidates.empty()) {
        message = soundsText(u"All sounds are up to date.");
        return true;
    }
    available = true;
    message = soundsText(u"Updated versions of these sounds are available:");
    for (const ustring& name : candidates) {
        message += u"\n";
        message += name;
    }
    return true;
}

ustring updateSoundsButtonText()
{
    return soundsText(u"Update Sounds");
}

ustring visitDownloadPageButtonText()
{
    return soundsText(u"Visit Download Page");
}

ustring closeButtonText()
{
    return soundsText(u"Close");
}
