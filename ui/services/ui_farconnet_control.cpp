/*
 * Runs the program's own end of the FARCONNET network and takes in files that another program
 * pushes to it. A push arrives as an attribute message, is read as JSON and has its names checked;
 * then each file is requested from the sender into a fresh folder, and the caller collects the
 * list once the transfers are idle. One control exists at a time, made by createFarconControl and
 * ended by destroyFarconControl. Networking is started before anything else, and stopping
 * withdraws the server before the network is shut down. The server list is changed under a lock.
 */
#include "ui/services/ui_farconnet_control.h"

#include "text/placeholder.h"
#include "ui/services/exchange_folders.h"

#include "framework/platform/file_stream.h"
#include "platform/private_files.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvanta::Farcon;

namespace {

// Owned here: set once networking has started, deleted by destroyFarconControl. Null means there
// is no control.
UI_farconnet_control* g_control = nullptr;

ustring userText(const char16_t* text, std::int32_t code)
{
    // Translated first and filled in afterwards, so the lookup key keeps its %1% whatever the code
    // is.
    return fillPlaceholder(translate(text, __FILE__), utf8StringToWide(std::to_string(code)));
}

void logReadError(const std::string& error, const std::string& request)
{
    const ustring wideError = utf8StringToWide(error);
    const ustring wideRequest = utf8StringToWide(request);
    // The texts go in as arguments and never as the format, because a request can contain percent
    // signs of its own.
    logMessage(1, u"Error reading FARCONNET message; %s", wideError.c_str());
    logMessage(1, u"%s", wideRequest.c_str());
}

// Not derived from std::exception, so only the handler for this very type in
// handleAttributeMessage catches it; actOnPush has to run inside that try block.
struct RequestError {
    std::string text;
};

// A file writer that refuses a file growing past its limit.
class ReceivedFileWriter final : public FileWriter {
public:
    // The base class writes through a stream around the same FILE; m_file is kept beside it only
    // to flush and empty the file on a refusal.
    ReceivedFileWriter(std::FILE* file, std::int64_t limit, std::string name)
        : FileWriter(new Core::Portable::FileStream(file)), m_file(file), m_limit(limit), m_name(std::move(name))
    {}
    bool writeBlock(const FileDataRecord& block) override
    {
        if (block.status <= kBlockMore) {
            m_written += block.length;
            // Counted before the block is written, so the excess never reaches the file. With a
            // limit of 100, blocks of 60 and 40 pass and one more byte is refused.
            if (m_written > m_limit) {
                // Nothing half-written is left to be opened.
                std::fflush(m_file);
                // The flush above has to come first: bytes still in the stdio buffer would
                // otherwise be written after the cut.
                if (ftruncate(fileno(m_file), 0) != 0)
                    logMessage(1, u"The refused file could not be emptied");
                const ustring wide = utf8StringToWide(m_name);
                logMessage(1, u"Refused a received file larger than the limit: %s", wide.c_str());
                return false;
            }
        }
        return FileWriter::writeBlock(block);
    }

private:
    std::FILE* m_file;
    std::int64_t m_limit;
    std::int64_t m_written = 0;
    std::string m_name;
};

}  // namespace

// Accepts relative paths with forward slashes only. "Media/a.wav" passes; "/a", "C:a", "../a",
// "a//b" and "a/" do not. It looks at the text alone; links on disk are dealt with where the file
// is opened.
bool isSafeRemoteName(const std::string& name)
{
    // The length leaves room for the terminating zero in the request's path field. An embedded
    // zero would make the name that is opened, taken as a C string, shorter than the one checked
    // here.
    if (name.empty() || name.size() > kPathFieldSize - 1 || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos || name[0] == '/')
        return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty part covers a doubled slash as well as a trailing one: for "a/" the second pass
        // starts at the end of the string and gets "".
        if (part.empty() || part == "." || part == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

UI_farconnet_control::UI_farconnet_control()
{
    // Zero stands for "not registered"; unregisterServer relies on it.
    m_serverId = 0;
    // The server's messages reach the thread that made the service (the one
    // that polls), also when the preferences dialog's thread registers it.
    Korvanta::Farcon::setHandlerThread(static_cast<ServerImplementation*>(this), true);
}

UI_farconnet_control::~UI_farconnet_control()
{
    Korvanta::Farcon::setHandlerThread(static_cast<ServerImplementation*>(this), false);
}

bool UI_farconnet_control::startNetworking(ustring& errorText)
{
    char host[256] = {};
    // One byte is held back from the zeroed buffer, so the name stays terminated even if the
    // system cuts it.
    if (gethostname(host, sizeof(host) - 1) != 0) {
        errorText = userText(u"Error setting FARCONNET local name (%1%)", errno);
        return false;
    }
    // Name, start-up and listener follow in this order, and the first failure ends the sequence
    // with its code in errorText, so the listener never starts on a network that did not come up.
    if (const std::int32_t result = NetworkListener::m_network->setLocalName(host); result != 0) {
        errorText = userText(u"Error setting FARCONNET local name (%1%)", result);
        return false;
    }
    if (const std::int32_t result = NetworkListener::m_network->startup(0); result != 0) {
        errorText = userText(u"Error starting FARCONNET networking (%1%)", result);
        return false;
    }
    start();
    return true;
}

bool UI_farconnet_control::registerServer(ustring& errorText)
{
    ServerDescription description;
    description.name = "Scrivo";
    description.cat = "DAW";
    std::int32_t id = 0;
    const std::int32_t result =
        NetworkListener::m_network->registerServer(&id, static_cast<ServerImplementation*>(this), description, 0);
    if (result != 0) {
        errorText = userText(u"Error registering FARCONNET server (%1%)", result);
        return false;
    }
    // Stored only on success; after a failure the id keeps its earlier value.
    m_serverId = id;
    return true;
}

bool UI_farconnet_control::unregisterServer(ustring& errorText)
{
    // Nothing registered (the start-up's registration failed or was off):
    // nothing to undo.
    if (m_serverId == 0)
        return true;
    const std::int32_t result = NetworkListener::m_network->unregisterServer(static_cast<ServerImplementation*>(this));
    // The id is kept on failure, so a later call tries again instead of taking the server as gone.
    if (result != 0) {
        errorText = userText(u"Error unregistering FARCONNET server (%1%)", result);
        return false;
    }
    m_serverId = 0;
    return true;
}

void UI_farconnet_control::poll()
{
    NetworkListener::poll();
    NetworkListener::m_network->process();
}

bool UI_farconnet_control::hasReceivedFiles()
{
    // The list is filled when the files are requested, before their contents have arrived, so
    // entries alone prove nothing; the transfers must be idle too.
    return !m_serverFiles->isBusy() && !m_received.empty();
}

void UI_farconnet_control::takeReceivedFiles(std::vector<ReceivedFile>& destination)
{
    // Appends copies and leaves the list as it is. Without a clearReceivedFiles call afterwards
    // the same files would be handed out again.
    destination.insert(destination.end(), m_received.begin(), m_received.end());
}

void UI_farconnet_control::clearReceivedFiles()
{
    m_received.clear();
}

bool UI_farconnet_control::isOpenableFile(const ustring& path)
{
    return isOpenableReceivedPath(path);
}

void UI_farconnet_control::addServer(const ServerRecord& server)
{
    std::lock_guard lock(m_serversLock);
    m_servers.push_back(server);
}

void UI_farconnet_control::removeServer(std::int32_t serverId)
{
    std::lock_guard lock(m_serversLock);
    // An unknown id changes nothing. The return right after the erase matters, because the
    // iterator is no longer valid for the loop.
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it)
        if (it->id == serverId) {
            m_servers.erase(it);
            return;
        }
}

void UI_farconnet_control::stop()
{
    ustring ignored;
    // Comes while the network is still up. Its error is dropped, since the shutdown goes ahead
    // either way.
    unregisterServer(ignored);
    // Read before the listener is stopped, because the question is whether networking had been
    // started; if it had not, there is nothing to shut down.
    const bool wasStarted = started();
    NetworkListener::stop();
    if (!wasStarted)
        return;
    if (const std::int32_t result = NetworkListener::m_network->shutdown(); result != 0)
        logMessage(1, u"Error shuttting down FARCONNET (%s)", utf8StringToWide(std::to_string(result)).c_str());
}

void UI_farconnet_control::handleAttributeMessage(const MessageHeader& message)
{
    // The cast below reads the header as the larger record, which holds only if the message has
    // exactly that size.
    if (message.size != std::int32_t(sizeof(AttributeMessageRecord)))
        return;
    const auto& record = reinterpret_cast<const AttributeMessageRecord&>(message);
    if (record.payload == nullptr || record.length <= 1)
        return;
    std::string text;
    // An opening brace marks plain JSON; any other first byte is taken as compressed data. JSON
    // with leading blanks would therefore go to the inflater.
    if (record.payload[0] == '{') {
        text.assign(reinterpret_cast<const char*>(record.payload), std::size_t(record.length));
    } else {
        std::vector<std::uint8_t> inflated;
        std::string error;
        // The output is bounded because a short payload can inflate to a very large one.
        if (!inflateBounded(record.payload, std::size_t(record.length), kMaxInflatedPayload, inflated, error)) {
            logReadError(error, "(" + std::to_string(record.length) + " compressed bytes)");
            return;
        }
        text.assign(inflated.begin(), inflated.end());
    }
    PushRequest request;
    try {
        boost::property_tree::ptree tree;
        std::istringstream in(text);
        boost::property_tree::read_json(in, tree);
        const auto id = tree.get_optional<std::string>("id");
        // Messages with another id, or none, are not for this code and are passed over without a
        // log entry.
        if (!id || *id != "PushFiles")
            return;
        request.sender = message.sender;
        // The one required field: if it is missing, get throws and the request is logged. The
        // merge flag and the usage fall back to false and "".
        request.primary = tree.get<std::string>("primaryFile");
        request.merge = tree.get<bool>("mergeRequest", false);
        request.usage = tree.get<std::string>("usage", "");
        if (const auto assets = tree.get_child_optional("assetList"))
            for (const auto& asset : *assets)
                request.assets.push_back(asset.second.data());
        actOnPush(request);
    } catch (const boost::property_tree::ptree_error& error) {
        logReadError(error.what(), text);
    } catch (const RequestError& error) {
        logReadError(error.text, text);
    } catch (const std::filesystem::filesystem_error& error) {
        logReadError(error.what(), text);
    }
}

void UI_farconnet_control::actOnPush(const PushRequest& request)
{
    if (request.primary.empty())
        return;
    // The primary name and all asset names are checked before any folder is made, so a single bad
    // name rejects the whole push and leaves nothing on disk.
    if (!isSafeRemoteName(request.primary))
        throw RequestError{"the file name is not a safe relative path"};
    for (const std::string& asset : request.assets)
        if (!isSafeRemoteName(asset))
            throw RequestError{"an asset name is not a safe relative path"};
    std::string error;
    // The shared temporary folder gets a folder of ours only once a file comes.
    const std::filesystem::path temporary = m_temporary.empty() ? platform::privateTemporaryFolder() : m_temporary;
    if (temporary.empty())
        throw RequestError{"no private temporary folder could be made"};
    // Each push gets a new folder of its own below this one, so equal names in two pushes do not
    // collide.
    const std::filesystem::path base = temporary / kApplicationId;
    std::filesystem::path folder;
    if (!ownerOnlyFolder(base, error) || !makeUniqueFolder(base, folder, error))
        throw RequestError{error};
    // The subfolders must exist before the files are opened, since open does not create them:
    // "Media/a.wav" needs "Media" first. A failure here throws and is logged by
    // handleAttributeMessage.
    for (const std::string& asset : request.assets) {
        const std::filesystem::path parent = std::filesystem::path(asset).parent_path();
        if (!parent.empty())
            std::filesystem::create_directories(folder / parent);
    }
    // A name given twice is fetched once and listed once.
    const bool primaryMade = requestFile(request.sender, request.primary, folder);
    std::vector<const std::string*> assetsMade;
    for (const std::string& asset : request.assets)
        if (requestFile(request.sender, asset, folder))
            assetsMade.push_back(&asset);
    // Replaces the list of an earlier push, but only now: a push rejected further up leaves that
    // list untouched.
    m_received.clear();
    if (primaryMade) {
        ReceivedFile primary;
        primary.path = utf8StringToWide((folder / request.primary).string());
        primary.primary = true;
        primary.merge = request.merge;
        primary.usage = utf8StringToWide(request.usage);
        m_received.push_back(primary);
    }
    for (const std::string* asset : assetsMade) {
        ReceivedFile entry;
        entry.path = utf8StringToWide((folder / *asset).string());
        m_received.push_back(entry);
    }
}

bool UI_farconnet_control::requestFile(std::int32_t sender, const std::string& name,
                                       const std::filesystem::path& folder)
{
    const std::filesystem::path target = folder / name;
    // Inside the fresh folder, never through a link, never over a file.
    const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (file == nullptr) {
        // Taken before the close below, which may overwrite errno.
        const ustring reason = utf8StringToWide(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        logMessage(1, u"The file could not be opened: %s", reason.c_str());
        return false;
    }
    // The limit applies to each file by itself, not to the push as a whole.
    auto* writer = new ReceivedFileWriter(file, m_maxFileBytes, name);
    FileRequestRecord request = makeFileRequest(m_serverId, sender, kCommandRetrieve, name.c_str(), "");
    if (const std::int32_t result = m_serverFiles->requestFile(request, writer, 1); result != 0)
        logMessage(1, u"Error sending file request (%s)", utf8StringToWide(std::to_string(result)).c_str());
    return true;
}

namespace {

ustring preferencesKey(const ustring& root)
{
    // An empty root must not leave a leading slash: "" gives "Preferences", "App" gives
    // "App/Preferences".
    return root.empty() ? ustring(u"Preferences") : root + u"/Preferences";
}

}  // namespace

std::int64_t farconMaxFileSetting(const platform::RegistryHive& user, const ustring& root)
{
    const platform::RegistryValue* value = user.value(preferencesKey(root), u"FarconMaxFileMB");
    const std::optional<std::uint32_t> megabytes =
        value != nullptr ? platform::registryDword(*value) : std::optional<std::uint32_t>();
    // Zero counts as not set, like a missing value or one that is no number, and does not mean "no
    // limit" or "nothing allowed".
    if (!megabytes || *megabytes == 0)
        return UI_farconnet_control::kDefaultMaxReceivedFileBytes;
    // Megabytes to bytes. Widened before the shift, because 4096 MB is already 4294967296 bytes
    // and would overflow 32 bits.
    return std::int64_t(*megabytes) << 20;
}

std::string farconNetworkSetting(const platform::RegistryHive& user, const ustring& root)
{
    const platform::RegistryValue* value = user.value(preferencesKey(root), u"FarconNetwork");
    if (value == nullptr ||
        (value->type != platform::RegistryType::sz && value->type != platform::RegistryType::expandSz))
        return {};
    ustring text;
    // The data is UTF-16 with the low byte first: 0x41 0x00 gives "A". A single byte left at the
    // end is ignored, and the text stops at the first zero unit or at the end of the data.
    for (std::size_t k = 0; k + 1 < value->data.size(); k += 2) {
        const char16_t unit = char16_t(value->data[k] | (value->data[k + 1] << 8));
        if (unit == 0)
            break;
        text += unit;
    }
    return toUtf8(text);
}

bool createFarconControl(ustring& errorText, const std::string& networkAddress)
{
    // An existing control counts as success although errorText is filled, so callers must go by
    // the result. The address passed is not used then.
    if (g_control != nullptr) {
        errorText = translate(u"The FARCONNET controller is already created.", __FILE__);
        return true;
    }
    Korvanta::Farcon::setNetworkAddress(networkAddress.c_str());
    auto control = std::make_unique<UI_farconnet_control>();
    // On failure the unique_ptr destroys the half-started control and g_control stays null, so
    // creation can be tried again.
    if (!control->startNetworking(errorText))
        return false;
    g_control = control.release();
    return true;
}

void destroyFarconControl()
{
    if (g_control == nullptr)
        return;
    // The destructor only gives back the handler thread; unregistering and shutting down happen in
    // stop, which therefore has to run first.
    g_control->stop();
    delete g_control;
    g_control = nullptr;
}

UI_farconnet_control* farconControl()
{
    return g_control;
}

ustring serverDisplayName(const ServerRecord& server)
{
    // The local machine gets a translated phrase instead of its network name; any other server
    // shows the computer name from its record.
    if (server.location == 1)
        return translate(u"This computer", __FILE__);
    return utf8CStringToWide(server.computerName);
}
