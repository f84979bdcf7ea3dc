#pragma once
// Core::Portable::ArchiveUtils: the archiver for files, memory and
// background saving and loading through the file I/O manager.

#include "framework/attribute_handler.h"
#include "framework/io/buffer.h"
#include "framework/io/memory_stream.h"
#include "framework/portable/archiver.h"
#include "framework/portable/file_io_manager.h"
#include "framework/portable/file_storage_context.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Core::Portable {

class Attributes;

class ArchiveUtils {
public:
    using Format = Archiver::Format;

    // Writes a document to the handler it is given; false when it failed.
    class AttributesPromise {
    public:
        virtual ~AttributesPromise() = default;
        virtual bool write(AttributeHandler& handler) = 0;
    };

    // "json" for text, "ubj" for binary JSON, none otherwise.
    static const char* getFormatName(std::int32_t format);
    // From the text after the last '.', exactly: 0, 1, or -1.
    static std::int32_t getFormatFromFileName(const char* name);

    // Reserves sizeHint bytes when above 0, then writes the document (text
    // not compact); answers the writer's status.
    static bool writeToStream(IO::MemoryStream& stream, const Attributes& attributes, Format format,
                              std::int32_t sizeHint);
    // Through the context's compressing save when one is given.
    static bool saveToFile(const char* path, const Attributes& attributes, Format format, FileStorageContext* context,
                           std::int32_t sizeHint);
    // The document in a new stream, compressed by the transformer when one is
    // given; null when writing or compressing failed.
    static std::unique_ptr<IO::MemoryStream> saveToMemory(const Attributes& attributes, Format format,
                                                          std::int32_t sizeHint, FileStorageContext* transformer);
    // The promise writes the document on the worker thread.
    static FileIOManager::NotifyEntry* saveInBackground(const char* path, std::unique_ptr<AttributesPromise> promise,
                                                        std::unique_ptr<FileIOCompletionHandler> handler, Format format,
                                                        std::int32_t transform, std::int32_t sizeHint);
    // Writes the document now and saves it in the background.
    static FileIOManager::NotifyEntry* saveDataInBackground(const char* path, const Attributes& attributes,
                                                            std::unique_ptr<FileIOCompletionHandler> handler,
                                                            Format format, std::int32_t transform,
                                                            std::int32_t sizeHint);
    static FileIOManager::NotifyEntry*
    loadInBackground(const char* path, std::unique_ptr<FileIOCompletionHandler> handler, std::int32_t transform);

    // Through the context's decompressing load when one is given. inPlace
    // (binary JSON only) parses the loaded bytes where they are.
    static bool loadFromFile(Attributes& attributes, const char* path, Format format, FileStorageContext* context,
                             std::int32_t sizeHint, bool inPlace);
    // Decompressed by the transformer first when one is given.
    static bool loadFromStream(Attributes& attributes, IO::MemoryStream& stream, Format format,
                               FileStorageContext* transformer, std::int32_t sizeHint, bool inPlace);
    // Binary JSON only: parses the buffer in place, so names and texts point
    // into it; its block becomes the list's input block (also after a
    // failure, so that what was read stays valid).
    static bool loadFromBuffer(Attributes& attributes, IO::Buffer& buffer, Format format);
};

// Loads a file in the background and parses it into an attribute list, on
// the worker thread (parseInBackground) or on delivery.
class AttributesLoadHandler : public FileIOCompletionHandler {
public:
    AttributesLoadHandler(Archiver::Format format, std::int32_t preallocate, bool inPlace, bool parseInBackground)
        : m_format(format), m_preallocate(preallocate), m_inPlace(inPlace), m_parseInBackground(parseInBackground)
    {}

    void onLoadCompleted(IO::MemoryStream* stream, const char* path) override;
    void onLoadedInBackground(IO::MemoryStream* stream, const char* path) override;
    void onCancelled() override;
    // Any thread: later loads deliver none.
    void cancel() { m_cancelled.store(true); }

protected:
    // Once per load: the parsed list, or none when loading or parsing failed
    // or the load was cancelled. Worker thread when parsing in the background,
    // else the owner's. Answers whether it took the list; otherwise it is deleted.
    virtual bool onAttributesLoaded(Attributes* attributes, const char* path) = 0;

private:
    void parse(IO::MemoryStream* stream, const char* path);

    Archiver::Format m_format;
    std::int32_t m_preallocate;
    bool m_inPlace;
    bool m_parseInBackground;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_delivered{false};  // the notification comes once
};

}  // namespace Core::Portable
