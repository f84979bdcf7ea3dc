/*
 * Turns attribute lists into JSON or binary JSON bytes and back, and connects that to files,
 * memory streams and the background file manager. Saving builds the whole document in a memory
 * stream first, then compresses, stores or queues it. Loading runs the other way: bytes are
 * fetched, decompressed if needed, then parsed through the archiver or directly in their own
 * buffer. Background loads end in a handler whose two atomic flags settle between parsing and
 * cancelling, so that its owner is told once.
 */
#include "framework/portable/archive_utils.h"

#include "framework/portable/attributes.h"
#include "framework/portable/attributes_builder.h"
#include "framework/text/json_binary_reader.h"
#include "framework/text/json_writer.h"

#include <cstring>

namespace Core::Portable {

namespace {

std::unique_ptr<IO::MemoryStream> newStream(std::int32_t sizeHint)
{
    auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    // The test comes before the cast because a hint of -1 would turn into 4294967295 bytes.
    if (sizeHint > 0)
        stream->allocate(std::uint32_t(sizeHint));
    return stream;
}

// Wraps an attributes promise: the document is built on the worker thread.
class AttributesDataPromise : public FileDataPromise {
public:
    AttributesDataPromise(std::unique_ptr<ArchiveUtils::AttributesPromise> promise, Archiver::Format format,
                          std::int32_t sizeHint)
        : m_promise(std::move(promise)), m_format(format), m_sizeHint(sizeHint)
    {}

    std::unique_ptr<IO::MemoryStream> createData() override
    {
        if (!m_promise)
            return nullptr;
        std::unique_ptr<IO::MemoryStream> stream = newStream(m_sizeHint);
        bool ok = false;
        if (m_format == Archiver::Format::kBinaryFormat) {
            Text::Json::BinaryWriter writer(*stream);
            // The outer object is begun and ended here, around whatever the promise writes, in
            // both formats.
            writer.beginObject(nullptr, 0);
            ok = m_promise->write(writer);
            writer.endObject(nullptr, 0);
            // Asked after endObject, so that a failure while closing the object counts too.
            ok = ok && writer.getStatus();
        } else {
            Text::Json::Writer writer(*stream);
            writer.beginObject(nullptr, 0);
            ok = m_promise->write(writer);
            writer.endObject(nullptr, 0);
            // flush stands first so that it runs even when the promise failed; the other order
            // would skip it.
            ok = writer.flush() && ok;
        }
        // The writers' scopes have ended by now, so nothing still refers to the stream that is
        // handed over. A half-written document is dropped.
        return ok ? std::move(stream) : nullptr;
    }

private:
    std::unique_ptr<ArchiveUtils::AttributesPromise> m_promise;
    Archiver::Format m_format;
    std::int32_t m_sizeHint;
};

}  // namespace

const char* ArchiveUtils::getFormatName(std::int32_t format)
{
    // The numbers match those of getFormatFromFileName: 1 gives "ubj", and a name ending in ".ubj"
    // gives 1.
    switch (format) {
    case 0:
        return "json";
    case 1:
        return "ubj";
    default:
        return nullptr;
    }
}

std::int32_t ArchiveUtils::getFormatFromFileName(const char* name)
{
    // Only the last dot counts, and case matters: "a.json.ubj" gives 1, "a.JSON" gives -1, and so
    // does "a.json/b", where the text compared is "json/b".
    const char* dot = name != nullptr ? std::strrchr(name, '.') : nullptr;
    if (dot == nullptr)
        return -1;
    if (std::strcmp(dot + 1, "json") == 0)
        return 0;
    if (std::strcmp(dot + 1, "ubj") == 0)
        return 1;
    return -1;
}

bool ArchiveUtils::writeToStream(IO::MemoryStream& stream, const Attributes& attributes, Format format,
                                 std::int32_t sizeHint)
{
    if (sizeHint > 0)
        stream.allocate(std::uint32_t(sizeHint));
    return Archiver(stream, format, 0).writeAttributes(attributes);
}

bool ArchiveUtils::saveToFile(const char* path, const Attributes& attributes, Format format,
                              FileStorageContext* context, std::int32_t sizeHint)
{
    IO::MemoryStream stream(IO::kDefaultMemoryBlockSize);
    // The document is complete in memory before the path is used, so a failed write leaves an
    // existing file untouched.
    if (!writeToStream(stream, attributes, format, sizeHint))
        return false;
    if (context != nullptr)
        return context->saveFile(path, stream, kTransformCompress);
    return FileStorageContext::saveMemoryToFile(path, stream);
}

std::unique_ptr<IO::MemoryStream> ArchiveUtils::saveToMemory(const Attributes& attributes, Format format,
                                                             std::int32_t sizeHint, FileStorageContext* transformer)
{
    auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    if (!writeToStream(*stream, attributes, format, sizeHint))
        return nullptr;
    if (transformer == nullptr)
        return stream;
    auto compressed = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    if (!transformer->compress(*compressed, *stream))
        return nullptr;
    return compressed;
}

FileIOManager::NotifyEntry* ArchiveUtils::saveInBackground(const char* path, std::unique_ptr<AttributesPromise> promise,
                                                           std::unique_ptr<FileIOCompletionHandler> handler,
                                                           Format format, std::int32_t transform, std::int32_t sizeHint)
{
    // Nothing is written yet. The promise runs after this call may have returned, so whatever it
    // refers to must live until then.
    auto data = std::make_unique<AttributesDataPromise>(std::move(promise), format, sizeHint);
    return FileIOManager::instance().savePromise(path, std::move(data), std::move(handler), transform);
}

FileIOManager::NotifyEntry* ArchiveUtils::saveDataInBackground(const char* path, const Attributes& attributes,
                                                               std::unique_ptr<FileIOCompletionHandler> handler,
                                                               Format format, std::int32_t transform,
                                                               std::int32_t sizeHint)
{
    auto stream = std::make_unique<IO::MemoryStream>(IO::kDefaultMemoryBlockSize);
    // The list is read only during this call, so the caller may change or delete it afterwards. On
    // failure the handler is destroyed without reaching the manager, and null is the only sign.
    if (!writeToStream(*stream, attributes, format, sizeHint))
        return nullptr;
    return FileIOManager::instance().saveData(path, std::move(stream), std::move(handler), transform);
}

FileIOManager::NotifyEntry* ArchiveUtils::loadInBackground(const char* path,
                                                           std::unique_ptr<FileIOCompletionHandler> handler,
                                                           std::int32_t transform)
{
    return FileIOManager::instance().loadFile(path, std::move(handler), transform);
}

bool ArchiveUtils::loadFromBuffer(Attributes& attributes, IO::Buffer& buffer, Format format)
{
    // Comes before the format check, so a refused format also leaves the list empty.
    attributes.removeAll();
    if (format != Format::kBinaryFormat)
        return false;
    AttributesBuilder builder(attributes, false);
    Archiver::ErrorHandler errors;
    Text::Json::BinaryBufferReader reader(buffer, builder, errors);
    const bool ok = reader.parse();
    auto block = std::make_unique<IO::Buffer>();
    // Follows the parse, which still reads through buffer. On the in-place path of loadFromStream
    // that buffer is a local, so its bytes must pass to the list before it goes out of scope.
    block->take(buffer);
    attributes.setInputBlock(std::move(block));
    return ok;
}

bool ArchiveUtils::loadFromStream(Attributes& attributes, IO::MemoryStream& stream, Format format,
                                  FileStorageContext* transformer, std::int32_t sizeHint, bool inPlace)
{
    // Declared out here because source may point to it until the end of the function.
    std::unique_ptr<IO::MemoryStream> decoded;
    IO::MemoryStream* source = &stream;
    if (transformer != nullptr) {
        decoded = newStream(sizeHint);
        if (!transformer->decompress(*decoded, stream))
            return false;
        source = decoded.get();
    }
    if (inPlace) {
        IO::Buffer buffer;
        // Without a transformer this takes the buffer of the caller's own stream, which must not
        // be counted on for its content afterwards.
        source->takeBuffer(buffer);
        return loadFromBuffer(attributes, buffer, format);
    }
    // The stream may stand behind the bytes just written to it, so reading has to start again from
    // the front.
    source->setPosition(0, IO::kSeekFromStart);
    return Archiver(*source, format, 0).readAttributes(attributes);
}

bool ArchiveUtils::loadFromFile(Attributes& attributes, const char* path, Format format, FileStorageContext* context,
                                std::int32_t sizeHint, bool inPlace)
{
    std::unique_ptr<IO::MemoryStream> stream = context != nullptr
                                                   ? context->loadFile(path, kTransformDecompress, sizeHint)
                                                   : FileStorageContext::loadFileToMemory(path);
    if (stream == nullptr)
        return false;
    // No transformer is passed on: a context has already decompressed the bytes while loading, and
    // passing it here would do so twice.
    return loadFromStream(attributes, *stream, format, nullptr, sizeHint, inPlace);
}

void AttributesLoadHandler::parse(IO::MemoryStream* stream, const char* path)
{
    // The exchange lets just one caller through, whether parse or onCancelled comes first. The
    // flag is never reset, so a handler serves a single load.
    if (m_delivered.exchange(true))
        return;
    if (stream == nullptr || m_cancelled.load()) {
        onAttributesLoaded(nullptr, path);
        return;
    }
    std::unique_ptr<Attributes> list;
    if (m_preallocate >= 1)
        list = std::make_unique<PreAllocatedAttributes>(m_preallocate);
    else
        list = std::make_unique<Attributes>();
    const bool ok = ArchiveUtils::loadFromStream(*list, *stream, m_format, nullptr, 0, m_inPlace);
    // Looked at again because a cancel may have come in during the parse; the finished list is
    // then deleted on return.
    if (!ok || m_cancelled.load()) {
        onAttributesLoaded(nullptr, path);
        return;
    }
    if (onAttributesLoaded(list.get(), path))
        list.release();
}

void AttributesLoadHandler::onLoadedInBackground(IO::MemoryStream* stream, const char* path)
{
    // This and onLoadCompleted test the same flag in opposite ways, so only one of them parses a
    // given load.
    if (m_parseInBackground)
        parse(stream, path);
}

void AttributesLoadHandler::onLoadCompleted(IO::MemoryStream* stream, const char* path)
{
    if (!m_parseInBackground)
        parse(stream, path);
}

void AttributesLoadHandler::onCancelled()
{
    // Set before the exchange: a parse that has already claimed the notification can still see the
    // cancel at its second check and deliver none.
    m_cancelled.store(true);
    if (!m_delivered.exchange(true))
        onAttributesLoaded(nullptr, nullptr);
}

}  // namespace Core::Portable
