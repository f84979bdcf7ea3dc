/*
 * Runs a workstation send as a state machine. refresh() polls the network and moves to the next
 * state once its condition holds; work that sends, renders or cleans up is marked pending by an
 * enter method and done later in performEdit, which has the document. An audio send to a local
 * workstation starts with a location query, other sends start at bouncing, and both go on through
 * contacting, transferring and cleaning up. Incoming file messages set m_location_known and
 * m_transfer_started, which refresh() reads. The workstation either uses the files in its own
 * folder or fetches them through openForRead.
 */
#include "ui/services/ui_arrangio_link.h"

#include "framework/platform/file_stream.h"
#include "platform/private_files.h"
#include "text/text_convert.h"
#include "ui-interface/ui_controls.h"
#include "ui/services/exchange_folders.h"
#include "util/log.h"
#include "util/util_localization.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvanta::Farcon;

namespace {

ustring linkText(const char16_t* text)
{
    return translate(text, "ui_arrangio_link");
}

ustring wide(const std::string& text)
{
    return utf8StringToWide(text);
}

// Compares whole path components, so "/a/../b" is caught while "/a/..b" is not.
bool hasParentStep(const std::filesystem::path& path)
{
    for (const auto& part : path)
        if (part == "..")
            return true;
    return false;
}

}  // namespace

UI_arrangio_link::UI_arrangio_link(Arrangio_link_host& host, INetworkManager* network, IFileTransferManager* files)
    : NetworkListener(network), FileServerImplementation(files, network), UI_interface(false), m_host(host),
      m_transfers(files), m_clock([] { return std::time(nullptr); })
{
    // Done last, when the members exist, since events can arrive from here on. The cast picks the
    // IEventHandler base, and the destructor must pass the same pointer for the manager to
    // recognise it.
    m_network->registerEventHandler(&m_handler_id, static_cast<IEventHandler*>(this));
}

UI_arrangio_link::~UI_arrangio_link()
{
    // A panel closed before anything was rendered leaves no empty exchange
    // folder behind (a workstation's folder stays: see removeExchangeFolder).
    if (m_state == kStateNoWorkstation || m_state == kStateReady || m_state == kStateLocationQuery)
        removeExchangeFolder();
    if (m_listening)
        NetworkListener::stop();
    // The handler has to be withdrawn while the object is still whole; a later event would reach
    // destroyed members.
    m_network->unregisterEventHandler(static_cast<IEventHandler*>(this));
}

// ---- exchange folders

bool UI_arrangio_link::makeExchangeFolders(const std::filesystem::path& root, std::string& error) const
{
    // create_directories accepts folders that already exist, so this serves both a fresh temporary
    // folder and one the workstation already uses.
    try {
        std::filesystem::create_directories(root);
        std::filesystem::create_directories(root / "Media");
        std::filesystem::create_directories(root / "Presets");
        return true;
    } catch (const std::filesystem::filesystem_error& failure) {
        error = failure.what();
        return false;
    }
}

void UI_arrangio_link::prepareExchange(const ustring& documentName)
{
    const std::filesystem::path temporary = m_temporary.empty() ? platform::privateTemporaryFolder() : m_temporary;
    std::string error = temporary.empty() ? "no private temporary folder could be made" : "";
    const std::filesystem::path base = temporary / kApplicationId;
    std::filesystem::path folder;
    // The order counts: the base folder must be confirmed as the owner's before a unique folder is
    // made inside it. The chain stops at the first failure, whose text is then in error.
    if (temporary.empty() || !ownerOnlyFolder(base, error) || !makeUniqueFolder(base, folder, error) ||
        !makeExchangeFolders(folder, error)) {
        logMessage(1, u"Error creating bounce directories: %s", wide(error).c_str());
        return;
    }
    // Set only after every folder exists. On a failure the members keep their earlier values, and
    // startSend refuses to run while the exchange folder is empty.
    m_exchange_folder = folder;
    m_media_folder = folder / "Media";
    m_presets_folder = folder / "Presets";
    m_base_name = documentName;
    m_audio_extension = u".wav";
}

std::string UI_arrangio_link::datedFolderName() const
{
    // The leading :: is needed, because the member of the same name hides the free function.
    return ::datedFolderName(localDate(m_clock()), m_base_name);
}

std::string UI_arrangio_link::exchangeFileName() const
{
    return ::exchangeFileName(localDate(m_clock()), m_base_name, m_send_kind);
}

void UI_arrangio_link::handleFileLocationReply(const MessageHeader& message)
{
    // The reply decides where the renderings go: only the chosen
    // workstation may give it, and only a folder that is already there.
    if (m_server_id == 0 || message.sender != m_server_id) {
        logMessage(1, u"Ignored a FileLocationReply from another sender (%s)",
                   wide(std::to_string(message.sender)).c_str());
        return;
    }
    MessageAttributes attributes;
    std::string error;
    if (!attributes.decode(message, error)) {
        logMessage(1, u"Error reading FileLocationReply: %s", wide(error).c_str());
        return;
    }
    const char* text = attributes.getString("targetFolder");
    // A reply without a folder changes nothing, so the link goes on waiting in its location query.
    if (text == nullptr || *text == 0)
        return;
    const std::filesystem::path root(text);
    std::error_code failed;
    // The checks run on the path as written: "/srv/../data" is refused even if it leads to an
    // existing folder. The error_code overload makes a path that can't be examined count as no
    // folder.
    if (!root.is_absolute() || hasParentStep(root) || !std::filesystem::is_directory(root, failed)) {
        logMessage(1, u"Ignored a FileLocationReply naming no existing absolute folder: %s", wide(text).c_str());
        return;
    }
    if (!makeExchangeFolders(root, error)) {
        logMessage(1, u"Error creating bounce directories: %s", wide(error).c_str());
        return;
    }
    m_exchange_folder = root;
    m_media_folder = root / "Media";
    m_presets_folder = root / "Presets";
    // This flag does three things: it lets refresh() leave the location query, makes sendPushFiles
    // announce a local exchange, and keeps removeExchangeFolder from deleting the workstation's
    // own folder.
    m_location_known = true;
}

void UI_arrangio_link::removeExchangeFolder()
{
    if (m_location_known || m_exchange_folder.empty())
        return;
    std::error_code ignored;
    if (std::filesystem::exists(m_exchange_folder, ignored))
        std::filesystem::remove_all(m_exchange_folder, ignored);
}

// ---- file serving

void UI_arrangio_link::handleRequest(const FileRequestRecord& request)
{
    // Only the chosen workstation is served.
    if (m_server_id == 0 || request.header.sender != m_server_id) {
        // The refusal is answered, not dropped, so that the requester learns its request has
        // failed.
        FileDataRecord answer = makeFileAnswer(request, kBlockFailed);
        m_answers->sendMessage(answer.header, 0);
        return;
    }
    FileServerImplementation::handleRequest(request);
}

IFileRequestHandler* UI_arrangio_link::openForRead(const char* path, bool)
{
    // The path field may be filled to its end without a terminator, so the length is bounded by
    // the field size.
    const std::string requested(path, strnlen(path, kPathFieldSize));
    if (requested.empty())
        return nullptr;
    try {
        const std::filesystem::path asked(requested);
        // Of the requested path, only the last name and its parent's name are used. "2026-12-14
        // Song/Media/Vln.wav" leads to Vln.wav in the media folder, and "2026-12-14
        // Song/Song.tapelog" to Song.tapelog in the exchange folder.
        const std::filesystem::path last = asked.filename();
        std::filesystem::path candidate = m_exchange_folder / last;
        const std::filesystem::path parent = asked.parent_path().filename();
        if (parent == "Media")
            candidate = m_media_folder / last;
        else if (parent == "Presets")
            candidate = m_presets_folder / last;
        // "." and ".." would name a folder instead of a file in it. symlink_status looks at a link
        // itself, not at its target.
        if (last == "." || last == ".." || !std::filesystem::exists(std::filesystem::symlink_status(candidate))) {
            logMessage(1, u"UI_arrangio_link couldn't find file: %s", wide(candidate.string()).c_str());
            return nullptr;
        }
        const std::uintmax_t size = std::filesystem::file_size(candidate);
        if (size == 0)
            return nullptr;
        // O_NOFOLLOW makes the open fail if the last component is a symbolic link, and O_CLOEXEC
        // keeps the descriptor out of programs started later.
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        std::FILE* file = nullptr;
        // Type and size are taken from the open descriptor, because the path could name another
        // file by now. The upper limit is there because FileReader counts in 32 bits.
        if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= INT32_MAX)
            file = fdopen(fd, "rb");
        // Until fdopen succeeds the descriptor still belongs to this function and must be closed
        // here; afterwards the FILE owns it.
        if (file == nullptr) {
            if (fd >= 0)
                ::close(fd);
            logMessage(1, u"UI_arrangio_link couldn't open filestream: %s", wide(candidate.string()).c_str());
            return nullptr;
        }
        // The first file opened for the workstation is what moves refresh() from contacting to
        // transferring.
        m_transfer_started = true;
        // The reader owns the stream and deletes itself in finished(), so nothing here keeps a
        // pointer to it.
        return new FileReader(new Core::Platform::PosixFileStream(file), std::int32_t(info.st_size));
    } catch (const std::filesystem::filesystem_error& failure) {
        logMessage(1, u"Error retrieving file: %s", wide(failure.what()).c_str());
        return nullptr;
    }
}

// ---- discovery

void UI_arrangio_link::addServer(const ServerRecord& server)
{
    logMessage(4, u"Farcon::addServer");
    // The limit of 10 reaches past the literal's terminator, so the name must match exactly:
    // "Scrivo 2" isn't taken for this program.
    const bool isSelf = std::strncmp(server.applicationName, "Scrivo", 10) == 0;
    bool isKnown = false;
    // Both pid and location must agree; the same pid at another location is a different server.
    for (const ServerRecord& known : m_servers)
        if (std::strcmp(known.pid, server.pid) == 0 && known.location == server.location)
            isKnown = true;
    if (std::strcmp(server.cat, "DAW") == 0 && !isSelf && !isKnown)
        m_servers.push_back(server);
    if (m_servers.size() == 1) {
        requestHostRelayout();
        m_state = kStateReady;
    } else {
        invalidateOverlayRect({0, 0, m_width, m_height});
    }
}

void UI_arrangio_link::removeServer(std::int32_t serverId)
{
    logMessage(4, u"Farcon::removeServer");
    for (auto it = m_servers.begin(); it != m_servers.end(); ++it)
        if (it->id == serverId) {
            m_servers.erase(it);
            // Leaving the loop is required, as erase invalidates the iterator that the loop would
            // advance.
            break;
        }
    if (m_servers.empty()) {
        requestHostRelayout();
        m_state = kStateNoWorkstation;
    }
}

void UI_arrangio_link::serverDidChange(std::int32_t)
{
    logMessage(4, u"Farcon::serverDidChange");
}

void UI_arrangio_link::handleError(std::int32_t, const char*, std::uint16_t)
{
    logMessage(4, u"Farcon::handleError");
}

bool UI_arrangio_link::isServerLocal(std::int32_t serverId)
{
    ServerInfo info;
    info.size = std::int32_t(sizeof(ServerInfo));
    // Cleared before the query, so a call that leaves the record unfilled reads as not local.
    info.location = 0;
    m_network->getServerInfo(info, serverId);
    return info.location == 1;
}

// ---- messages

std::int32_t UI_arrangio_link::handleEvent(void*, const MessageHeader& message)
{
    const std::int32_t type = message.type;
    if (type == kTypeFileRequest) {
        // The size must match exactly before the cast, or the handler would read past the end of a
        // shorter message.
        if (message.size == std::int32_t(sizeof(FileRequestRecord)))
            handleRequest(reinterpret_cast<const FileRequestRecord&>(message));
    } else if (type == kTypeFileData || type == kTypeFileStatus) {
        // A workstation stopping a fetch reaches the transfer.
        m_transfers->handleEvent(nullptr, message);
    } else if (type == kTypeJsonMessage || type == kTypeZippedJsonMessage) {
        MessageAttributes attributes;
        std::string error;
        if (attributes.decode(message, error)) {
            const char* id = attributes.id();
            if (id != nullptr && std::strcmp(id, "FileLocationReply") == 0)
                handleFileLocationReply(message);
        }
    }
    return 0;
}

void UI_arrangio_link::addSenderName(MessageAttributes& attributes) const
{
    attributes.getOrAdd("senderName")->setString(toUtf8(m_sender_name).c_str());
}

void UI_arrangio_link::sendAttributes(const MessageAttributes& attributes)
{
    AttributeMessage message(attributes, kTypeZippedJsonMessage);
    message.header().sender = m_handler_id;
    message.header().receiver = m_server_id;
    m_network->sendMessage(message.header(), 0);
}

void UI_arrangio_link::sendFileLocationQuery()
{
    MessageAttributes attributes("FileLocationQuery");
    attributes.getOrAdd("primaryFile")->setString(exchangeFileName().c_str());
    attributes.getOrAdd("mergeRequest")->setInt(m_merge ? 1 : 0);
    addSenderName(attributes);
    sendAttributes(attributes);
}

void UI_arrangio_link::sendPushFiles()
{
    MessageAttributes attributes("PushFiles");
    // With a known folder the workstation reads the files in place and no fetch will mark the
    // start, so m_transfer_started is set here. Otherwise contacting would never end.
    if (m_location_known) {
        // The extension is fixed because the location is asked for in audio sends only.
        const std::string primary = m_exchange_folder.string() + "/" + toUtf8(m_base_name) + ".tapelog";
        attributes.getOrAdd("primaryFile")->setString(primary.c_str());
        attributes.getOrAdd("localExchange")->setInt(1);
        attributes.getOrAdd("mergeRequest")->setInt(m_merge ? 1 : 0);
        m_transfer_started = true;
    } else {
        attributes.getOrAdd("primaryFile")->setString(exchangeFileName().c_str());
        attributes.getOrAdd("mergeRequest")->setInt(m_merge ? 1 : 0);
        // Each asset goes out under the dated folder, such as "2026-12-14 Song/Media/Vln.wav", a
        // form openForRead can map back.
        Core::Portable::AttributeQueue* assets = attributes.getOrAdd("assetList")->makeQueue();
        const std::string folder = datedFolderName();
        for (const std::string& asset : m_asset_list)
            assets->appendString((folder + "/" + asset).c_str());
        // Stays false until openForRead opens the first file for the workstation.
        m_transfer_started = false;
    }
    addSenderName(attributes);
    sendAttributes(attributes);
}

// ---- the send

void UI_arrangio_link::setMode(std::int32_t value)
{
    // An unknown value keeps the previous kind and starts nothing.
    if (value != kSendAudio && value != kSendMidi && value != kSendScore)
        return;
    m_send_kind = value;
    startSend();
}

void UI_arrangio_link::startSend()
{
    if (m_host.isRendering()) {
        showAlert(linkText(u"Another score is bouncing, try again after the other bounce to disk is complete."),
                  linkText(u"Please wait..."), linkText(u"OK"));
        return;
    }
    // The controls are held weakly. If one is gone, the server or merge choice made earlier stays
    // in force.
    if (const auto pulldown = m_server_pulldown.lock())
        m_server_id = pulldown->selectedValue();
    if (const auto checkbox = m_merge_checkbox.lock())
        m_merge = checkbox->isChecked();
    // Without an exchange folder the files would land in the current folder.
    if (m_exchange_folder.empty()) {
        logMessage(1, u"The send was refused: there is no exchange folder");
        return;
    }
    // Only audio for a workstation on this machine can be rendered straight into its folder; all
    // else is rendered into the temporary folder and fetched.
    if (m_send_kind == kSendAudio && isServerLocal(m_server_id))
        enterLocationQuery();
    else
        enterBouncing();
}

void UI_arrangio_link::setStatus(const char16_t* text)
{
    m_status_text = linkText(text);
    // Cleared so that a detail of the previous state doesn't linger under the new text.
    m_status_detail.clear();
}

void UI_arrangio_link::enterLocationQuery()
{
    setStatus(u"Location query...");
    requestHostRelayout();
    m_state = kStateLocationQuery;
    // The flag is set before the edit is requested, so performEdit finds it even if it runs at
    // once.
    m_pending_location_query = true;
    requestEdit();
}

void UI_arrangio_link::enterBouncing()
{
    setStatus(u"Bouncing");
    requestHostRelayout();
    m_state = kStateBouncing;
    m_pending_bounce = true;
    requestEdit();
}

void UI_arrangio_link::enterContacting()
{
    setStatus(u"Contacting Arrangio...");
    requestHostRelayout();
    m_state = kStateContacting;
    m_pending_push = true;
    requestEdit();
}

void UI_arrangio_link::enterTransferring()
{
    setStatus(u"Transferring files...");
    requestHostRelayout();
    // No edit is requested here: the files move as the requests come in, and refresh() watches for
    // the transfers to end.
    m_state = kStateTransferring;
}

void UI_arrangio_link::enterCleaningUp()
{
    setStatus(u"Cleaning up...");
    requestHostRelayout();
    m_state = kStateCleaningUp;
    m_pending_cleanup = true;
    requestEdit();
}

void UI_arrangio_link::finishTransfer()
{
    setStatus(u"Transfer complete");
    requestCommand(kCommandCloseWindow);
}

void UI_arrangio_link::refresh()
{
    // Polling comes first, so a reply that has just arrived can advance the state in the same
    // pass. The else-if chain takes at most one step per call.
    NetworkListener::poll();
    if (m_state == kStateLocationQuery && m_location_known)
        enterBouncing();
    else if (m_state == kStateBouncing && !m_host.isRendering())
        enterContacting();
    else if (m_state == kStateContacting && m_transfer_started)
        enterTransferring();
    else if (m_state == kStateTransferring && !m_transfers->isBusy())
        enterCleaningUp();
}

void UI_arrangio_link::performEdit(Score_document* document, Score_part* part, UI_state* state)
{
    // One pending step is done per edit, in the order of the send. These flags are cleared before
    // the work begins, so a step isn't repeated by a later edit.
    if (m_pending_location_query) {
        m_pending_location_query = false;
        sendFileLocationQuery();
    } else if (m_pending_bounce) {
        m_pending_bounce = false;
        m_host.bounce(*this, m_send_kind, document, part, state);
    } else if (m_pending_push) {
        m_pending_push = false;
        sendPushFiles();
    } else if (m_pending_cleanup) {
        m_host.setMergeIntoOpenDocument(m_merge);
        m_pending_cleanup = false;
        // Reached once the transfers are idle; removing the folder sooner would take files away
        // from a workstation still fetching them.
        removeExchangeFolder();
        finishTransfer();
    }
}

void UI_arrangio_link::onCancel()
{
    // Only rendering and transferring have something running to stop. In the states before them,
    // the destructor removes the temporary folder.
    if (m_state == kStateBouncing)
        m_host.cancelRender();
    else if (m_state == kStateTransferring)
        m_transfers->cancelTransfers(m_server_id, 1);
    requestCommand(kCommandCloseWindow);
}

// ---- the panel

ustring UI_arrangio_link::title() const
{
    return linkText(u"Send to Arrangio");
}
