// The usage history's upload over HTTP, through libcurl (whose header only
// this file includes): a multipart form post of one file, to the collection
// address only, over http or https with the peer and host checked, no
// redirects followed, within fixed time limits.

#include "ui-win32/application/usage_history.h"

#include "text/text_convert.h"
#include "util/log.h"

#include <curl/curl.h>

#include <mutex>

#ifndef SCRIVO_HISTORY_COLLECTION_ADDRESS
#define SCRIVO_HISTORY_COLLECTION_ADDRESS ""
#endif

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTransferTimeoutSeconds = 60;
constexpr std::size_t kErrorBufferBytes = 256;

std::mutex g_address_lock;
std::string g_address = SCRIVO_HISTORY_COLLECTION_ADDRESS;

// The answer's body is read and dropped.
std::size_t discardBody(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

}  // namespace

void setHistoryCollectionAddress(std::string address)
{
    std::lock_guard lock(g_address_lock);
    g_address = std::move(address);
}

std::string historyCollectionAddress()
{
    std::lock_guard lock(g_address_lock);
    return g_address;
}

void initHttpLibrary()
{
    curl_global_init(CURL_GLOBAL_ALL);
}

void cleanupHttpLibrary()
{
    curl_global_cleanup();
}

bool uploadHistoryFile(const ustring& path)
{
    const std::string address = historyCollectionAddress();
    if (address.empty())
        return false;
    CURL* curl = curl_easy_init();
    if (curl == nullptr)
        return false;
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = form != nullptr ? curl_mime_addpart(form) : nullptr;
    if (part == nullptr || curl_mime_name(part, "history") != CURLE_OK ||
        curl_mime_filedata(part, toUtf8(path).c_str()) != CURLE_OK) {
        curl_mime_free(form);
        curl_easy_cleanup(curl);
        return false;
    }
    char errorText[kErrorBufferBytes] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) {
        logMessage(kLogErrors, u"Usage history upload failed: %S",
                   errorText[0] != 0 ? errorText : curl_easy_strerror(result));
        return false;
    }
    if (status < 200 || status > 299) {
        logMessage(kLogErrors, u"Usage history upload refused with HTTP status %d", static_cast<int>(status));
        return false;
    }
    return true;
}
