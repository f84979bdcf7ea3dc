#pragma once
// Zyn::Transfer and Zyn::TransferManager: the process's list of file
// downloads and uploads, each moved by a protocol handler (by default the
// web service), queued and started one at a time, with the completed ones
// kept in the settings store "TransferManager". Main thread: the web
// service's reports reach the transfers as deferred messages.

#include "cloud/base/date_time.h"
#include "cloud/base/object.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/url.h"
#include "cloud/net/socket_errors.h"

#include <cstdint>
#include <vector>

namespace Zyn {

class IProgressNotify;
class IStream;
class IUnknownIterator;
class IWebCredentials;
class ITransfer;

// States.
inline constexpr std::int32_t kTransferQueued = 0;
inline constexpr std::int32_t kTransferRunning = 1;
inline constexpr std::int32_t kTransferCompleted = 2;
inline constexpr std::int32_t kTransferFailed = 3;
inline constexpr std::int32_t kTransferCanceled = 4;

// Directions.
inline constexpr std::int32_t kTransferUpload = 0;
inline constexpr std::int32_t kTransferDownload = 1;

// Flags of addTransfer.
inline constexpr std::int32_t kTransferQueueIfBusy = 1;
inline constexpr std::int32_t kTransferSilent = 2;

inline constexpr Iid kIidTransfer = iidFromText("{3A0F6C2B-8E41-4D7A-9C15-6B2E0D4F7A31}");
inline constexpr Iid kIidTransferListener = iidFromText("{7D2B9E40-1C6A-4F83-A5E7-0B94C3D1E862}");
inline constexpr Iid kIidTransferHandler = iidFromText("{C51E8A27-4B3D-49F0-8E6C-2A7D15B0F943}");
inline constexpr Iid kIidProgressFormatter = iidFromText("{9E4A1D63-7F28-4C05-B1A9-5D3E60C8F217}");
inline constexpr Iid kIidProgressText = iidFromText("{24B7C9E1-5A06-4E3F-9D82-E1F04A6B3C58}");
inline constexpr Iid kIidTransferManager = iidFromText("{F0C35B8D-2E71-46A9-8B4D-93A6E2C1075F}");

// Told once when a transfer ends.
class ITransferListener : public IUnknown {
public:
    virtual void transferEnded(ITransfer* transfer) = 0;

protected:
    ~ITransferListener() = default;
};

// Moves the bytes: start gets the opened local stream (the destination
// file of a download, the source file of an upload).
class ITransferHandler : public IUnknown {
public:
    virtual Result start(ITransfer* transfer, IStream* stream) = 0;
    virtual Result stop(ITransfer* transfer) = 0;

protected:
    ~ITransferHandler() = default;
};

class IProgressFormatter : public IUnknown {
public:
    virtual void formatProgress(String& text, ITransfer* transfer, std::int32_t state, double progress,
                                double speed) = 0;

protected:
    ~IProgressFormatter() = default;
};

// The text line a progress object may show beside its fraction.
class IProgressText : public IUnknown {
public:
    virtual void setProgressText(const String& text) = 0;

protected:
    ~IProgressText() = default;
};

class ITransfer : public IUnknown {
public:
    virtual std::int32_t getState() const = 0;
    // Retained; told once when the transfer ends.
    virtual void addListener(ITransferListener* listener) = 0;
    virtual void removeListeners() = 0;
    virtual std::int32_t getDirection() const = 0;
    virtual const String& getFileName() const = 0;
    virtual std::int64_t getFileSize() const = 0;
    virtual const String& getSourceTitle() const = 0;
    virtual void setSourceTitle(const String& title) = 0;
    virtual const String& getDestinationTitle() const = 0;
    virtual void setDestinationTitle(const String& title) = 0;
    virtual const IUrl& getSource() const = 0;
    virtual const IUrl& getDestination() const = 0;
    // Not retained; may be null.
    virtual IWebCredentials* getCredentials() const = 0;
    virtual double getProgress() const = 0;
    virtual double getSpeed() const = 0;
    virtual bool isChunked() const = 0;
    virtual bool isNameFromResponse() const = 0;
    // Retained (null clears).
    virtual void setUserObject(IUnknown* object) = 0;
    virtual IUnknown* getUserObject() const = 0;
    virtual const DateTime& getTimestamp() const = 0;
    // Only for a completed transfer (else kResultUnexpected): the local file moved.
    virtual Result relocate(const IUrl& url) = 0;

protected:
    ~ITransfer() = default;
};

class TransferManager;

class Transfer final : public Object, public ITransfer {
public:
    explicit Transfer(std::int32_t direction = kTransferDownload);
    ~Transfer() override;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

    // Same direction and source; with credentials on both sides, the same user name.
    bool equals(const Object& other) const override;
    // The stored record: "direction", "fileName", "fileSize", "timestamp",
    // then the local side's URL and the remote side's title.
    bool load(Storage& storage) override;
    bool save(Storage& storage) const override;

    // The web service's reports.
    void notify(ISubject* subject, Message* message) override;

    std::int32_t getState() const override { return m_state; }
    void addListener(ITransferListener* listener) override;
    void removeListeners() override;
    std::int32_t getDirection() const override { return m_direction; }
    const String& getFileName() const override { return m_fileName; }
    std::int64_t getFileSize() const override { return m_fileSize; }
    const String& getSourceTitle() const override { return m_sourceTitle; }
    void setSourceTitle(const String& title) override { m_sourceTitle = title; }
    const String& getDestinationTitle() const override { return m_destinationTitle; }
    void setDestinationTitle(const String& title) override { m_destinationTitle = title; }
    const IUrl& getSource() const override { return m_source; }
    const IUrl& getDestination() const override { return m_destination; }
    IWebCredentials* getCredentials() const override { return m_credentials; }
    double getProgress() const override { return m_progress; }
    double getSpeed() const override { return m_speed; }
    bool isChunked() const override { return m_chunked; }
    bool isNameFromResponse() const override { return m_nameFromResponse; }
    void setUserObject(IUnknown* object) override;
    IUnknown* getUserObject() const override { return m_userObject; }
    const DateTime& getTimestamp() const override { return m_timestamp; }
    Result relocate(const IUrl& url) override;

    ITransferHandler* handler() const { return m_handler; }
    bool wasRelocated() const { return m_relocated; }

private:
    friend class TransferManager;

    void setState(std::int32_t state);
    void setCredentials(IWebCredentials* credentials);
    void setHandler(ITransferHandler* handler);
    void updateSpeed();
    void endProcessing();
    // Opens the local stream and hands it to the handler; false (failed) when it did not open.
    bool start();

    TransferManager* m_manager = nullptr;
    std::int32_t m_direction;
    std::int32_t m_state = kTransferQueued;
    String m_fileName;
    String m_sourceTitle;
    String m_destinationTitle;
    Url m_source;
    Url m_destination;
    std::int64_t m_fileSize = -1;
    double m_progress = 0;
    double m_speed = 0;
    IWebCredentials* m_credentials = nullptr;
    ITransferHandler* m_handler = nullptr;
    bool m_nameFromResponse = false;
    bool m_chunked = false;
    bool m_relocated = false;
    DateTime m_timestamp;
    std::int64_t m_speedTime = 0;
    std::int64_t m_speedBytes = 0;
    std::vector<ITransferListener*> m_listeners;
    IUnknown* m_userObject = nullptr;
};

class ITransferManager : public IUnknown {
public:
    // A new queued transfer (a reference for the caller), not listed.
    virtual Transfer* createTransfer(const IUrl& destination, const IUrl& source, std::int32_t direction,
                                     IWebCredentials* credentials, ITransferHandler* handler) = 0;
    virtual Result addTransfer(IUnknown* transfer, std::int32_t flags) = 0;
    virtual Result cancelTransfer(IUnknown* transfer) = 0;
    virtual Result restartTransfer(IUnknown* transfer) = 0;
    virtual Result removeTransfer(IUnknown* transfer, bool cancel) = 0;
    virtual Result removeAll(bool cancel) = 0;
    // A reference for the caller, over a copy of the list.
    virtual IUnknownIterator* newIterator() = 0;
    // Not retained.
    virtual Transfer* findTransfer(IUnknown* transfer) = 0;
    virtual void countTransfers(std::int32_t& running, std::int32_t& total) = 0;
    virtual Result runTransfer(IUnknown* transfer, IProgressNotify* progress) = 0;
    virtual Result downloadFile(Url& destination, const IUrl& source, IWebCredentials* credentials,
                                IProgressNotify* progress) = 0;
    virtual void setProgressFormatter(IProgressFormatter* formatter) = 0;
    virtual Result restoreCompleted() = 0;
    virtual Result storeCompleted() = 0;

protected:
    ~ITransferManager() = default;
};

class TransferManager final : public Object, public ITransferManager {
public:
    TransferManager();
    ~TransferManager() override;
    TransferManager(const TransferManager&) = delete;
    TransferManager& operator=(const TransferManager&) = delete;

    // Made on first use; lives to the end of the process.
    static TransferManager& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();

    Transfer* createTransfer(const IUrl& destination, const IUrl& source, std::int32_t direction,
                             IWebCredentials* credentials, ITransferHandler* handler) override;
    Result addTransfer(IUnknown* transfer, std::int32_t flags) override;
    Result cancelTransfer(IUnknown* transfer) override;
    Result restartTransfer(IUnknown* transfer) override;
    Result removeTransfer(IUnknown* transfer, bool cancel) override;
    Result removeAll(bool cancel) override;
    IUnknownIterator* newIterator() override;
    Transfer* findTransfer(IUnknown* transfer) override;
    void countTransfers(std::int32_t& running, std::int32_t& total) override;
    Result runTransfer(IUnknown* transfer, IProgressNotify* progress) override;
    Result downloadFile(Url& destination, const IUrl& source, IWebCredentials* credentials,
                        IProgressNotify* progress) override;
    void setProgressFormatter(IProgressFormatter* formatter) override;
    Result restoreCompleted() override;
    Result storeCompleted() override;

    // Deferred: "removeFile" to this manager in 1000 ms (a waiting one
    // replaced). Immediate: the file deleted when it exists; false, with a
    // warning, when that failed.
    bool removeFile(const IUrl& url, bool deferred);
    // Starts the first queued transfer of the list, at most one.
    void runQueue();

    void notify(ISubject* subject, Message* message) override;

    const std::vector<Transfer*>& transfers() const { return m_transfers; }

private:
    // The listed transfer behind the interface, or null.
    Transfer* listed(IUnknown* transfer) const;
    void signalTransfer(const char* name, Transfer* transfer);

    std::vector<Transfer*> m_transfers;
    IProgressFormatter* m_formatter = nullptr;
    bool m_restored = false;
};

// The transfer behind an interface, or null for another object.
Transfer* transferFrom(IUnknown* unknown);

Object* newTransfer();

}  // namespace Zyn
