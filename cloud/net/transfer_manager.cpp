/*
 * Runs uploads and downloads as Transfer objects and keeps them in the list of a TransferManager.
 * Starting a transfer opens the local file as a stream and gives it to a handler, by default the
 * web service, whose reports arrive in Transfer::notify. A completion report stores the finished
 * transfers, lets endProcessing tidy the file and tell the listeners, and then has the manager
 * start the next queued transfer. A transfer can also run outside the list, with runTransfer
 * waiting for its end. Completed transfers are kept in a settings store between restoreCompleted
 * and storeCompleted.
 */
#include "cloud/net/transfer_manager.h"

#include "cloud/base/atom.h"
#include "cloud/base/attributes.h"
#include "cloud/base/container.h"
#include "cloud/base/file_system.h"
#include "cloud/base/main_thread.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/signal_handler.h"
#include "cloud/base/stream.h"
#include "cloud/base/system_information.h"
#include "cloud/base/warning_output.h"
#include "cloud/io/file_type.h"
#include "cloud/io/file_utilities.h"
#include "cloud/net/http_message.h"
#include "cloud/net/web_credentials.h"
#include "cloud/net/web_service.h"
#include "cloud/system/settings.h"

#include <chrono>
#include <new>
#include <string>
#include <thread>

namespace Zyn {

namespace {

const SignalSource gTransfersChannel("Zyn.Transfers");
const SignalSource gFileSystemChannel("Zyn.FileSystem");

constexpr const char* kStoreName = "TransferManager";
constexpr const char* kSectionName = "completedTransfers";
constexpr std::int64_t kSpeedIntervalMs = 1000;
constexpr std::int64_t kProgressIntervalMs = 20;
constexpr std::int32_t kRemoveRetryMs = 1000;

std::int64_t nowMs()
{
    return SignalHandler::instance().now();
}

// Returns a copy in a std::string, since the CString holding the converted characters ends with
// this function.
std::string narrowText(const String& text)
{
    CString bytes;
    bytes.fromString(text, kEncodingUtf8);
    return std::string(bytes.chars());
}

// Accepts both number kinds because progress, sizes and stored values may come as either; other
// kinds count as 0. Integers pass through a double, which is exact up to 2^53.
double numberOf(const Variant& value)
{
    if (value.kind() == Variant::kFloat)
        return value.floatValue();
    if (value.kind() == Variant::kInt)
        return static_cast<double>(value.intValue());
    return 0;
}

// Defers the signal instead of sending it at once, so receivers run later and not inside the
// caller's step. Without a subject for the channel, nothing is posted.
void postOn(const SignalSource& channel, const char* name, IScriptObject* argument)
{
    ISubject* subject = channel.get();
    if (subject == nullptr)
        return;
    Variant value;
    value.takeObject(argument);
    subject->deferSignal(new Message(name, value));
}

// A name that could leave its folder ("", ".", "..") is made harmless.
void makeSafeName(String& name)
{
    makeLegalFileName(name);
    const std::string text = narrowText(name);
    // A text of dots alone, or an empty one, finds no other character: ".." becomes "_.." and an
    // empty name becomes "_", while ".profile" stays as it is.
    if (text.find_first_not_of('.') == std::string::npos) {
        String safe("_");
        safe.append(name);
        name = safe;
    }
}

// The default handler: the web service moves the bytes, the transfer
// observes it. Every location it reaches is taken as one from outside.
class WebServiceHandler final : public Unknown, public ITransferHandler {
public:
    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidTransferHandler) {
            retain();
            *object = static_cast<ITransferHandler*>(this);
            return kResultOk;
        }
        return Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    Result start(ITransfer* transfer, IStream* stream) override
    {
        // The cast is unchecked, so this handler may be used with Transfer objects only. A null
        // pointer stays null through it and is refused below.
        Transfer* own = static_cast<Transfer*>(transfer);
        WebService* service = WebService::instance();
        if (service == nullptr || own == nullptr)
            return kResultFailed;
        auto* options = new Attributes;
        options->setInt(kRequestRemoteOrigin, 1);
        Result result;
        if (own->getDirection() == kTransferDownload)
            result =
                service->downloadAsync(own->asObserver(), own->getSource(), stream, own->getCredentials(), options);
        else
            result = service->uploadAsync(own->asObserver(), own->getDestination(), stream, own->getCredentials(),
                                          CString("application/octet-stream"), CString(), options);
        options->release();
        return result;
    }

    // Cancels by observer, so it must pass the same asObserver pointer that start gave to the
    // service.
    Result stop(ITransfer* transfer) override
    {
        WebService* service = WebService::instance();
        if (service == nullptr || transfer == nullptr)
            return kResultFailed;
        return service->cancelTransfer(static_cast<Transfer*>(transfer)->asObserver());
    }
};

// One handler serves every transfer that is given no other. The reference from its creation is
// never released, so the retain and release calls of the transfers do not bring it to an end.
ITransferHandler* defaultHandler()
{
    static WebServiceHandler* shared = [] {
        auto* made = new WebServiceHandler;
        return made;
    }();
    return shared;
}

// Walks a snapshot of the list and holds a reference to each entry, so transfers added or removed
// meanwhile neither disturb the walk nor leave it with a dead pointer.
class TransferIterator final : public Unknown, public IUnknownIterator {
public:
    explicit TransferIterator(const std::vector<Transfer*>& items) : m_items(items)
    {
        for (Transfer* item : m_items)
            item->retain();
    }
    ~TransferIterator() override
    {
        for (Transfer* item : m_items)
            item->release();
    }
    Result queryInterface(const Iid& iid, void** object) override { return Unknown::queryInterface(iid, object); }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    bool done() override { return m_next >= m_items.size(); }
    // Returns the entry without a reference of its own for the caller: it is sure to live only as
    // long as the iterator or another holder keeps it.
    IUnknown* nextUnknown() override
    {
        if (done())
            return nullptr;
        return static_cast<ITransfer*>(m_items[m_next++]);
    }

private:
    std::vector<Transfer*> m_items;
    std::size_t m_next = 0;
};

}  // namespace

// ---- Transfer ---------------------------------------------------------------------

Transfer::Transfer(std::int32_t direction) : m_direction(direction)
{
    setHandler(defaultHandler());
}

Transfer::~Transfer()
{
    // A transfer that goes while running must not be reported to afterwards.
    if (m_state == kTransferRunning && m_handler != nullptr)
        m_handler->stop(this);
    if (Threads::isMainThread())
        SignalHandler::instance().cancelMessages(asObserver());
    // Listeners still waiting are dropped without a transferEnded call; that call comes from
    // endProcessing alone.
    removeListeners();
    setCredentials(nullptr);
    setHandler(nullptr);
    setUserObject(nullptr);
}

MetaClass& Transfer::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newTransfer, "Transfer", "WebTransfer");
    return record;
}

const MetaClass& Transfer::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Transfer::getMetaClass() const
{
    return metaClass();
}

Result Transfer::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTransfer) {
        retain();
        *object = static_cast<ITransfer*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Turns an unknown object into a Transfer, or null when it is something else. The class check
// matters because another class could offer the same interface, and the manager reads Transfer's
// fields directly. The reference from queryInterface is given back before returning, so the result
// is borrowed and the caller must keep the object alive.
Transfer* transferFrom(IUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    ITransfer* face = nullptr;
    if (unknown->queryInterface(kIidTransfer, reinterpret_cast<void**>(&face)) != kResultOk || face == nullptr)
        return nullptr;
    Object* object = objectFrom(face);
    face->release();
    return object != nullptr && object->isClass(Transfer::metaClass()) ? static_cast<Transfer*>(object) : nullptr;
}

// Two transfers match when direction and source agree; the destination plays no part. User names
// are compared only when both sides have credentials, so a transfer with a login equals the same
// one without.
bool Transfer::equals(const Object& other) const
{
    if (!other.isClass(metaClass()))
        return false;
    const auto& that = static_cast<const Transfer&>(other);
    if (m_direction != that.m_direction || !m_source.isEqualUrl(that.m_source, true))
        return false;
    if (m_credentials != nullptr && that.m_credentials != nullptr)
        return m_credentials->getUserName().compare(that.m_credentials->getUserName()) == 0;
    return true;
}

void Transfer::setCredentials(IWebCredentials* credentials)
{
    // The new object is retained before the old one is released, so setting the object already
    // held cannot destroy it in between. The other setters here keep the same order.
    if (credentials != nullptr)
        credentials->retain();
    if (m_credentials != nullptr)
        m_credentials->release();
    m_credentials = credentials;
}

void Transfer::setHandler(ITransferHandler* handler)
{
    if (handler != nullptr)
        handler->retain();
    if (m_handler != nullptr)
        m_handler->release();
    m_handler = handler;
}

void Transfer::setUserObject(IUnknown* object)
{
    if (object != nullptr)
        object->retain();
    if (m_userObject != nullptr)
        m_userObject->release();
    m_userObject = object;
}

// The reference taken here is released after the transfer's end has been told, or by
// removeListeners. Adding a listener twice makes it hear the end twice.
void Transfer::addListener(ITransferListener* listener)
{
    if (listener == nullptr)
        return;
    listener->retain();
    m_listeners.push_back(listener);
}

void Transfer::removeListeners()
{
    // The member list is emptied before the releases, so code that runs during a release finds no
    // half-released entries in it.
    std::vector<ITransferListener*> listeners;
    listeners.swap(m_listeners);
    for (ITransferListener* listener : listeners)
        listener->release();
}

// Records that the local file of a completed transfer now lies elsewhere: the source for an
// upload, the destination for a download. Only a download takes its file name from the new
// location. No file is moved here.
Result Transfer::relocate(const IUrl& url)
{
    if (m_state != kTransferCompleted)
        return kResultUnexpected;
    if (m_direction == kTransferUpload) {
        m_source.assign(url);
    } else {
        m_destination.assign(url);
        url.getName(m_fileName, true);
    }
    m_relocated = true;
    return kResultOk;
}

// Setting the state already held does nothing, so observers get "changed" for real changes only.
// Of the end states only canceled runs endProcessing here; a completion report runs it from
// notify, after the transfer has been stored.
void Transfer::setState(std::int32_t state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state == kTransferQueued) {
        // A return to the queue is a new start, so progress and speed samples are cleared before
        // observers are told and can read them.
        m_progress = 0;
        m_speed = 0;
        m_chunked = false;
        m_speedTime = 0;
        m_speedBytes = 0;
    }
    auto* changed = new Message("changed");
    signal(changed);
    changed->release();
    if (state == kTransferCanceled)
        endProcessing();
}

// Opens the local side, then lets the handler move the bytes. False means that the stream could
// not be opened. True means that the handler was asked, even if it refused: that failure shows in
// the state.
bool Transfer::start()
{
    IFileSystem* fileSystem = getFileSystem();
    IStream* stream = nullptr;
    if (fileSystem != nullptr) {
        if (m_direction == kTransferDownload) {
            // A download does not write over an existing file: a free name is found first, and the
            // destination, file name and title follow it so that they describe the file really
            // written.
            Url unique(m_destination);
            makeUniqueUrl(*fileSystem, unique, false);
            if (!unique.isEqualUrl(m_destination, true)) {
                m_destination.assign(unique);
                unique.getName(m_fileName, true);
                unique.getUrl(m_destinationTitle, false);
            }
            stream = fileSystem->openStream(m_destination, kOpenWrite | kOpenCreate, nullptr);
        } else {
            stream = fileSystem->openStream(m_source, kOpenRead | kOpenShareRead, nullptr);
        }
    }
    if (stream == nullptr) {
        setState(kTransferFailed);
        return false;
    }
    // The handler is retained for the call, because a report arriving during it may lead to code
    // that sets another handler and releases this one.
    ITransferHandler* handler = m_handler;
    if (handler != nullptr)
        handler->retain();
    // Running before the handler starts: a synchronous handler may finish inside start.
    setState(kTransferRunning);
    Result started = kResultOk;
    if (handler != nullptr) {
        started = handler->start(this, stream);
        handler->release();
    }
    // The local reference to the stream ends here, so a handler that goes on after start returns
    // must hold its own.
    stream->release();
    // A handler that could not start sends no report: the transfer ends failed here.
    if (started != kResultOk && m_state == kTransferRunning) {
        // The failure is sent through notify as a completion report with a nonzero argument, so it
        // passes the same steps as a failure reported by the handler: storing, end processing and
        // the queue.
        Variant error;
        error.setInt(1);
        Message failed(m_direction == kTransferDownload ? "downloadComplete" : "uploadComplete", error);
        notify(nullptr, &failed);
    }
    return true;
}

// Measures speed over windows of at least kSpeedIntervalMs, however often reports arrive. With
// 1,000,000 bytes in all, progress 0.5, 200,000 bytes at the last sample and 1,500 ms gone by,
// 500,000 are done and the speed is 300,000 * 1000 / 1500 = 200,000 bytes per second.
void Transfer::updateSpeed()
{
    if (m_state != kTransferRunning || m_fileSize < 0)
        return;
    const std::int64_t now = nowMs();
    // Zero marks that no sample exists yet: the first call only starts the clock, as there is no
    // interval to divide by.
    if (m_speedTime == 0) {
        m_speedTime = now;
        return;
    }
    const std::int64_t elapsed = now - m_speedTime;
    if (elapsed < kSpeedIntervalMs)
        return;
    // For a chunked transfer m_fileSize itself is taken as the bytes done; otherwise it is the
    // total and progress gives the share.
    const auto done = m_chunked ? m_fileSize : static_cast<std::int64_t>(static_cast<double>(m_fileSize) * m_progress);
    // Without new bytes the last speed stays, and the window still moves on.
    if (done > m_speedBytes)
        m_speed = static_cast<double>(done - m_speedBytes) * 1000.0 / static_cast<double>(elapsed);
    m_speedBytes = done;
    m_speedTime = now;
}

// Expects m_state to hold the end state already, as that decides what happens to a downloaded
// file: it is deleted after a failure or cancel and gets its final name after success. Uploads
// leave the local file alone. Listeners are told last, when the file work has been done or put
// off.
void Transfer::endProcessing()
{
    TransferManager& manager = m_manager != nullptr ? *m_manager : TransferManager::instance();
    IFileSystem* fileSystem = getFileSystem();
    if (m_direction == kTransferDownload && fileSystem != nullptr) {
        if (m_state == kTransferFailed || m_state == kTransferCanceled) {
            // If the partial file cannot be deleted now, the second call posts one more try for
            // later.
            if (!manager.removeFile(m_destination, false))
                manager.removeFile(m_destination, true);
        } else if (m_state == kTransferCompleted) {
            // The wanted name may have come from the server, so it is cleaned again here before it
            // is used on disk.
            String legal = m_fileName;
            makeSafeName(legal);
            String current;
            m_destination.getName(current, true);
            // For example, a file written as "Download.part" whose response named it "report.pdf"
            // is renamed now. The new name is made unique too, so the result may differ from the
            // wanted one.
            if (legal.compare(current) != 0) {
                Url renamed(m_destination);
                renamed.setName(legal, kUrlFile);
                makeUniqueUrl(*fileSystem, renamed, false);
                String finalName;
                renamed.getName(finalName, true);
                // Destination and name change only after the rename worked; otherwise they go on
                // naming the file under which the data really lies.
                if (fileSystem->renameFile(m_destination, finalName, 0)) {
                    m_destination.assign(renamed);
                    m_fileName = finalName;
                } else {
                    reportWarning("Failed to rename file from \"%s\" to \"%s\" after download!\n",
                                  narrowText(current).c_str(), narrowText(legal).c_str());
                }
            }
            auto* created = new Url(m_destination);
            postOn(gFileSystemChannel, "FileCreated", created);
            created->release();
        }
    }
    std::vector<ITransferListener*> listeners;
    // Swapping the list out first means that each listener hears of one end only, and that one
    // added during a callback waits in the fresh list instead of disturbing this loop.
    listeners.swap(m_listeners);
    for (ITransferListener* listener : listeners) {
        listener->transferEnded(this);
        listener->release();
    }
}

// Receives the handler's reports. Progress and content length update the figures; a completion
// report, where a nonzero argument means failure, ends the transfer.
void Transfer::notify(ISubject*, Message* message)
{
    if (message == nullptr)
        return;
    // An ended transfer ignores what still arrives, such as a late completion after a cancel, so
    // its end steps do not run again.
    if (m_state == kTransferCompleted || m_state == kTransferFailed || m_state == kTransferCanceled)
        return;
    // Listeners or the manager may drop their references while the end is handled; this one keeps
    // the object alive until the last line.
    retain();
    if (message->matches("progressNotify")) {
        m_progress = numberOf(message->arg(0));
        updateSpeed();
    } else if (message->matches("contentLengthNotify")) {
        m_fileSize = static_cast<std::int64_t>(numberOf(message->arg(0)));
        IWebHeaderCollection* headers = nullptr;
        if (message->argCount() > 1 && message->arg(1).kind() == Variant::kObject &&
            message->arg(1).objectValue() != nullptr)
            message->arg(1).objectValue()->queryInterface(kIidWebHeaderCollection, reinterpret_cast<void**>(&headers));
        m_chunked = headers != nullptr && headers->isChunked();
        // Set when the manager chose the file name itself. The first usable name in the response
        // replaces it and clears the flag, so later headers cannot change it. The file is not
        // renamed until endProcessing.
        if (m_nameFromResponse) {
            String name;
            if (headers != nullptr && headers->getFileName(name) && !name.isEmpty()) {
                m_fileName = name;
                m_nameFromResponse = false;
            } else {
                reportWarning("Could not parse file name from Content-Disposition header!");
            }
        }
        if (headers != nullptr)
            headers->release();
        updateSpeed();
    } else if (message->matches("downloadComplete") || message->matches("uploadComplete")) {
        // The order counts: storeCompleted picks transfers by state and saves their timestamp, so
        // both are set before it. The queue runs last, when this transfer no longer counts as
        // running.
        setState(message->arg(0).intValue() != 0 ? kTransferFailed : kTransferCompleted);
        if (ISystemInformation* information = getSystemInformation())
            information->getLocalTime(m_timestamp);
        TransferManager& manager = m_manager != nullptr ? *m_manager : TransferManager::instance();
        manager.storeCompleted();
        endProcessing();
        manager.runQueue();
    }
    release();
}

// Writes the local URL in full but only the title of the remote side. Credentials, handler and
// remote address are not kept, so a loaded entry describes a past transfer.
bool Transfer::save(Storage& storage) const
{
    Attributes& list = storage.attributes();
    list.setInt("direction", m_direction);
    list.setString("fileName", m_fileName);
    // An unknown size, -1, is left out, and load turns the missing value back into -1.
    if (m_fileSize != -1) {
        Variant size;
        size.setInt64(m_fileSize);
        list.setAttribute("fileSize", size, kAttributeCopy);
    }
    const DateTime none;
    // A timestamp equal to the default value counts as never set and is not written. Milliseconds
    // are compared separately from the seconds.
    if (DateTime::toSeconds(m_timestamp) != DateTime::toSeconds(none) || m_timestamp.millisecond != 0)
        list.setString("timestamp", DateTime::toString(m_timestamp));
    String url;
    if (m_direction == kTransferDownload) {
        m_destination.getUrl(url, false);
        list.setString("dst", url);
        list.setString("srcTitle", m_sourceTitle);
    } else {
        m_source.getUrl(url, false);
        list.setString("src", url);
        list.setString("dstTitle", m_destinationTitle);
    }
    return true;
}

// The counterpart of save. It leaves m_state alone; restoreCompleted marks the loaded object as
// completed.
bool Transfer::load(Storage& storage)
{
    Attributes& list = storage.attributes();
    // Any value but zero is read as a download.
    m_direction = list.getInt("direction") != 0 ? kTransferDownload : kTransferUpload;
    m_fileName = list.getString("fileName");
    Variant size;
    // Both number kinds are accepted, as the store may return the size as either one; another kind
    // counts as unknown.
    m_fileSize = list.getAttribute(size, "fileSize") && (size.kind() == Variant::kInt || size.kind() == Variant::kFloat)
                     ? static_cast<std::int64_t>(numberOf(size))
                     : -1;
    const String stamp = list.getString("timestamp");
    if (!stamp.isEmpty())
        DateTime::fromString(stamp, m_timestamp);
    if (m_direction == kTransferDownload) {
        m_destination.setUrl(list.getString("dst"), kUrlFile);
        m_sourceTitle = list.getString("srcTitle");
        m_destination.getUrl(m_destinationTitle, false);
    } else {
        m_source.setUrl(list.getString("src"), kUrlFile);
        m_destinationTitle = list.getString("dstTitle");
        m_source.getUrl(m_sourceTitle, false);
    }
    return true;
}

Object* newTransfer()
{
    return new (std::nothrow) Transfer;
}

// ---- TransferManager --------------------------------------------------------------

TransferManager::TransferManager() = default;

TransferManager::~TransferManager()
{
    if (Threads::isMainThread())
        SignalHandler::instance().cancelMessages(asObserver());
    setProgressFormatter(nullptr);
    for (Transfer* transfer : m_transfers) {
        // Transfers may outlive the manager when others hold them. Clearing the back pointer makes
        // them fall back to the shared instance instead of using a destroyed one.
        transfer->m_manager = nullptr;
        transfer->release();
    }
}

TransferManager& TransferManager::instance()
{
    // Created on first use and never deleted, so transfers that end late can still reach it.
    static TransferManager* shared = new TransferManager;
    return *shared;
}

const MetaClass& TransferManager::metaClass()
{
    static const MetaClass record(&Object::metaClass(), nullptr, "TransferManager", nullptr);
    return record;
}

const MetaClass& TransferManager::getMetaClass() const
{
    return metaClass();
}

Result TransferManager::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTransferManager) {
        retain();
        *object = static_cast<ITransferManager*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

// Finds an entry by identity, not by equals, and returns null for foreign objects, since the list
// holds no null entries. The result is borrowed from the list.
Transfer* TransferManager::listed(IUnknown* transfer) const
{
    Transfer* own = transferFrom(transfer);
    for (Transfer* item : m_transfers) {
        if (item == own)
            return item;
    }
    return nullptr;
}

// Sends the signal at once, unlike postOn, so observers run before the caller goes on and may call
// back into the manager.
void TransferManager::signalTransfer(const char* name, Transfer* transfer)
{
    Variant value;
    value.setObject(transfer);
    auto* message = new Message(name, value);
    signal(message);
    message->release();
}

// Builds a transfer without listing or starting it; the caller owns the returned reference and
// gets null when memory runs out. The local side is titled by its URL, the remote side by its host
// name.
Transfer* TransferManager::createTransfer(const IUrl& destination, const IUrl& source, std::int32_t direction,
                                          IWebCredentials* credentials, ITransferHandler* handler)
{
    auto* transfer = new (std::nothrow) Transfer(direction);
    if (transfer == nullptr)
        return nullptr;
    transfer->m_manager = this;
    transfer->m_source.assign(source);
    transfer->setCredentials(credentials);
    if (handler != nullptr)
        transfer->setHandler(handler);
    // A download into a folder needs a file name before any response is there. The source's own
    // name is used when its file type is known, else "Download.part". Either is provisional, which
    // m_nameFromResponse records for notify.
    if (direction == kTransferDownload && destination.getType() == kUrlFolder) {
        String name;
        FileType type;
        IFileTypeLookup* registry = getFileTypeRegistry();
        if (source.getType() == kUrlFile && registry != nullptr && registry->findFileTypeByUrl(source, type))
            source.getName(name, true);
        else
            name = String("Download.part");
        makeSafeName(name);
        transfer->m_destination.assign(destination);
        transfer->m_destination.descend(name, kUrlFile);
        transfer->m_nameFromResponse = true;
    } else {
        transfer->m_destination.assign(destination);
    }
    if (direction == kTransferDownload) {
        transfer->m_destination.getName(transfer->m_fileName, true);
        transfer->m_sourceTitle = source.getHostName();
        transfer->m_destination.getUrl(transfer->m_destinationTitle, false);
    } else {
        // The size of an upload is read from the local file now; if that fails the size keeps its
        // initial value.
        if (IFileSystem* fileSystem = getFileSystem()) {
            FileInfo info;
            if (fileSystem->getFileInfo(info, source))
                transfer->m_fileSize = info.size;
        }
        source.getName(transfer->m_fileName, true);
        source.getUrl(transfer->m_sourceTitle, false);
        transfer->m_destinationTitle = destination.getHostName();
    }
    return transfer;
}

// Takes a queued transfer that is not yet listed, and holds a reference until it is removed.
// kResultOk says that it was added, not that it runs or succeeded: the result of start is not
// passed on.
Result TransferManager::addTransfer(IUnknown* given, std::int32_t flags)
{
    Transfer* transfer = transferFrom(given);
    if (transfer == nullptr)
        return kResultInvalidArgument;
    if (listed(given) != nullptr || transfer->m_state != kTransferQueued)
        return kResultUnexpected;
    transfer->retain();
    transfer->m_manager = this;
    m_transfers.push_back(transfer);
    signalTransfer("transferAdded", transfer);
    // With this flag the transfer stays queued while another listed one runs; runQueue picks it up
    // after an end or a cancel. The new transfer itself is skipped in the search.
    if ((flags & kTransferQueueIfBusy) != 0) {
        for (Transfer* item : m_transfers) {
            if (item != transfer && item->m_state == kTransferRunning)
                return kResultOk;
        }
    }
    if ((flags & kTransferSilent) == 0) {
        transfer->retain();
        postOn(gTransfersChannel, "RevealTransfer", transfer);
        transfer->release();
    }
    transfer->start();
    return kResultOk;
}

// Starts the first queued transfer in list order, and one at most. Returning straight after start
// also matters because observers called during it may change the list being walked.
void TransferManager::runQueue()
{
    for (Transfer* item : m_transfers) {
        if (item->m_state == kTransferQueued) {
            item->retain();
            item->start();
            item->release();
            return;
        }
    }
}

// Cancels a queued or running transfer; an ended one is left as it is and still gives kResultOk.
// An object that is no transfer gives kResultInvalidArgument, an unlisted one kResultUnexpected.
Result TransferManager::cancelTransfer(IUnknown* given)
{
    if (transferFrom(given) == nullptr)
        return kResultInvalidArgument;
    Transfer* transfer = listed(given);
    if (transfer == nullptr)
        return kResultUnexpected;
    // Observers and listeners called by setState may remove the transfer from the list, so a
    // reference is held over the call.
    transfer->retain();
    if (transfer->m_state == kTransferQueued || transfer->m_state == kTransferRunning) {
        // Only a running transfer has work at the handler to stop. That comes before the state
        // change, whose end processing deletes the partial download.
        if (transfer->m_state == kTransferRunning && transfer->m_handler != nullptr)
            transfer->m_handler->stop(transfer);
        transfer->setState(kTransferCanceled);
    }
    transfer->release();
    // A cancelled transfer may have been what the queue was waiting for.
    runQueue();
    return kResultOk;
}

// Only failed or cancelled transfers can run again; others give kResultFalse. The step through the
// queued state clears the old figures, and start follows at once, even while other transfers run.
Result TransferManager::restartTransfer(IUnknown* given)
{
    if (transferFrom(given) == nullptr)
        return kResultInvalidArgument;
    Transfer* transfer = listed(given);
    if (transfer == nullptr)
        return kResultUnexpected;
    if (transfer->m_state != kTransferFailed && transfer->m_state != kTransferCanceled)
        return kResultFalse;
    transfer->setState(kTransferQueued);
    transfer->start();
    return kResultOk;
}

// Takes the transfer off the list. One that is queued or running must be cancelled first: with
// cancel set that happens here, without it the transfer stays listed and the result is
// kResultFalse.
Result TransferManager::removeTransfer(IUnknown* given, bool cancel)
{
    if (transferFrom(given) == nullptr)
        return kResultInvalidArgument;
    Transfer* transfer = listed(given);
    if (transfer == nullptr)
        return kResultUnexpected;
    if (cancel && (transfer->m_state == kTransferQueued || transfer->m_state == kTransferRunning))
        cancelTransfer(given);
    if (transfer->m_state == kTransferQueued || transfer->m_state == kTransferRunning)
        return kResultFalse;
    // Erasing the entry leaves the list's reference in hand; it is released only at the end, after
    // both signals have used the object.
    for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
        if (*it == transfer) {
            m_transfers.erase(it);
            break;
        }
    }
    // Leaving the list is not an end: no end processing.
    transfer->m_state = kTransferQueued;
    // The transfer goes back to the queued state with cleared figures, which lets addTransfer
    // accept it again.
    transfer->m_progress = 0;
    transfer->m_speed = 0;
    transfer->m_chunked = false;
    transfer->m_speedTime = 0;
    transfer->m_speedBytes = 0;
    auto* changed = new Message("changed");
    transfer->signal(changed);
    changed->release();
    signalTransfer("transferRemoved", transfer);
    transfer->release();
    return kResultOk;
}

Result TransferManager::removeAll(bool cancel)
{
    // removeTransfer erases from m_transfers and its signals may change it further, so the loop
    // walks a copy that holds its own references.
    std::vector<Transfer*> copy = m_transfers;
    for (Transfer* item : copy)
        item->retain();
    Result last = kResultOk;
    for (Transfer* item : copy) {
        const Result result = removeTransfer(static_cast<ITransfer*>(item), cancel);
        // One refusal does not stop the rest; the last result other than kResultOk is returned.
        if (result != kResultOk)
            last = result;
        item->release();
    }
    return last;
}

IUnknownIterator* TransferManager::newIterator()
{
    return new (std::nothrow) TransferIterator(m_transfers);
}

// Looks for an equal entry, not the same object, so a newly created transfer can be used to find a
// listed one with the same direction and source.
Transfer* TransferManager::findTransfer(IUnknown* given)
{
    Transfer* transfer = transferFrom(given);
    if (transfer == nullptr)
        return nullptr;
    for (Transfer* item : m_transfers) {
        if (item->equals(*transfer))
            return item;
    }
    return nullptr;
}

// Adds to running but overwrites total, and leaves both untouched when the list is empty, so
// callers must pass them in as zero.
void TransferManager::countTransfers(std::int32_t& running, std::int32_t& total)
{
    if (m_transfers.empty())
        return;
    total = static_cast<std::int32_t>(m_transfers.size());
    for (Transfer* item : m_transfers) {
        if (item->m_state == kTransferRunning)
            ++running;
    }
}

// Runs a transfer to its end and blocks the caller meanwhile. The transfer must be queued and need
// not be listed. A stream that cannot be opened leaves it failed, so the loop ends on its first
// pass.
Result TransferManager::runTransfer(IUnknown* given, IProgressNotify* progress)
{
    Transfer* transfer = transferFrom(given);
    if (transfer == nullptr || transfer->m_state != kTransferQueued)
        return kResultInvalidArgument;
    transfer->retain();
    if (transfer->m_manager == nullptr)
        transfer->m_manager = this;
    transfer->start();
    std::int64_t lastReport = nowMs();
    const bool onMainThread = Threads::isMainThread();
    for (;;) {
        const std::int32_t state = transfer->m_state;
        if (state == kTransferCompleted || state == kTransferFailed || state == kTransferCanceled)
            break;
        // Cancel is looked at together with the progress report, at most every
        // kProgressIntervalMs. Without a progress object this loop neither reports nor cancels.
        if (progress != nullptr && nowMs() - lastReport >= kProgressIntervalMs) {
            lastReport = nowMs();
            if (progress->isCanceled()) {
                if (transfer->m_handler != nullptr)
                    transfer->m_handler->stop(transfer);
                transfer->setState(kTransferCanceled);
                break;
            }
            // Without a known total there is no share to show, and -1.0 is reported in its place.
            const bool unknown = transfer->m_chunked || transfer->m_fileSize == -1;
            progress->setProgress(unknown ? -1.0 : transfer->m_progress);
            IProgressText* text = nullptr;
            if (m_formatter != nullptr &&
                progress->queryInterface(kIidProgressText, reinterpret_cast<void**>(&text)) == kResultOk &&
                text != nullptr) {
                String line;
                m_formatter->formatProgress(line, transfer, transfer->m_state, transfer->m_progress, transfer->m_speed);
                text->setProgressText(line);
                text->release();
            }
        }
        // The state changes only through deferred messages, which on the
        // main thread nobody else delivers while this waits.
        if (onMainThread)
            SignalHandler::instance().flush(nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The state is read before the release, which may destroy the transfer.
    const std::int32_t state = transfer->m_state;
    transfer->release();
    if (state == kTransferCompleted)
        return kResultOk;
    return state == kTransferCanceled ? kResultAbort : kResultFailed;
}

// Downloads in one blocking call, without listing the transfer. The destination is also an output:
// it receives the path really used, which may differ after a folder, a name clash or a rename, and
// it is set on failure too.
Result TransferManager::downloadFile(Url& destination, const IUrl& source, IWebCredentials* credentials,
                                     IProgressNotify* progress)
{
    Transfer* transfer = createTransfer(destination, source, kTransferDownload, credentials, nullptr);
    if (transfer == nullptr)
        return kResultOutOfMemory;
    const Result result = runTransfer(static_cast<ITransfer*>(transfer), progress);
    destination.assign(transfer->m_destination);
    transfer->release();
    return result;
}

void TransferManager::setProgressFormatter(IProgressFormatter* formatter)
{
    if (formatter != nullptr)
        formatter->retain();
    if (m_formatter != nullptr)
        m_formatter->release();
    m_formatter = formatter;
}

// Loads the stored transfers into the list as completed. It adds to what is there, so a second
// call would list the stored ones again.
Result TransferManager::restoreCompleted()
{
    XmlSettings store{String(kStoreName)};
    store.restore();
    Attributes& section = store.getAttributes(String(kSectionName));
    // Each object taken from the section comes with a reference: a transfer's passes to the list,
    // which releases it on removal, and other objects are released here.
    while (Object* item = section.nextObject("")) {
        if (item->isClass(Transfer::metaClass())) {
            auto* transfer = static_cast<Transfer*>(item);
            transfer->m_state = kTransferCompleted;
            transfer->m_manager = this;
            m_transfers.push_back(transfer);
            signalTransfer("transferAdded", transfer);
        } else {
            item->release();
        }
    }
    // From now on storeCompleted may write. Before that it would replace the stored section with a
    // list that lacks the earlier transfers.
    m_restored = true;
    return kResultOk;
}

Result TransferManager::storeCompleted()
{
    if (!m_restored)
        return kResultFalse;
    XmlSettings store{String(kStoreName)};
    // The section is rebuilt from the list each time, so removed transfers vanish from the store
    // at the next save.
    store.removeSection(String(kSectionName));
    Attributes& section = store.getAttributes(String(kSectionName));
    for (Transfer* item : m_transfers) {
        if (item->m_state != kTransferCompleted)
            continue;
        Variant value;
        value.setObject(item);
        section.queueAttribute("", value, kAttributeShare);
    }
    store.flush();
    return kResultOk;
}

// True means that the file is gone, was never there, or has a delete posted for later; false means
// that this attempt failed and was reported as a warning.
bool TransferManager::removeFile(const IUrl& url, bool deferred)
{
    if (deferred) {
        auto* copy = new Url(url);
        Variant value;
        value.takeObject(copy);
        copy->release();
        // The message comes back to notify after kRemoveRetryMs. It carries its own copy of the
        // URL, since the transfer may have changed or gone by then.
        SignalHandler::instance().postMessage(asObserver(), new Message("removeFile", value), kRemoveRetryMs);
        return true;
    }
    IFileSystem* fileSystem = getFileSystem();
    if (fileSystem == nullptr || !fileSystem->fileExists(url))
        return true;
    if (fileSystem->removeFile(url, 0))
        return true;
    std::int32_t code = 0;
    fileSystem->getLastError(code);
    String text;
    fileSystem->getErrorText(text, code);
    reportWarning("%s\n", narrowText(text).c_str());
    return false;
}

// Handles the posted delete. It calls removeFile undeferred, so a second failure ends in a warning
// and does not post another try.
void TransferManager::notify(ISubject*, Message* message)
{
    if (message == nullptr || !message->matches("removeFile"))
        return;
    const Variant& argument = message->arg(0);
    IUrl* url = nullptr;
    if (argument.kind() == Variant::kObject && argument.objectValue() != nullptr &&
        argument.objectValue()->queryInterface(kIidUrl, reinterpret_cast<void**>(&url)) == kResultOk &&
        url != nullptr) {
        removeFile(*url, false);
        url->release();
    }
}

}  // namespace Zyn
