/*
 * Offers text in two forms. One object holds a whole text and saves or loads it in a single pass
 * through a TextStreamer on the stack. The other keeps a counted streamer, obtained from a url or
 * a given stream, and serves single lines through methods called by name. Without a streamer it
 * acts as a file at its end: reads give empty text and writes report failure.
 */
#include "cloud/io/text_resource.h"

#include "cloud/base/file_system.h"
#include "cloud/base/message.h"
#include "cloud/base/meta_class.h"
#include "cloud/io/text_streamer.h"
#include "cloud/io/url.h"

#include <cstring>
#include <new>

namespace Zyn {

MetaClass& TextResource::metaClassRecord()
{
    // Built on the first call, which also obtains the parent's record first, so the order of
    // static initialization does not matter.
    static MetaClass record(&StorableObject::metaClass(), &newTextResource, "TextResource", nullptr);
    return record;
}

const MetaClass& TextResource::metaClass()
{
    return metaClassRecord();
}

const MetaClass& TextResource::getMetaClass() const
{
    return metaClass();
}

Object* TextResource::clone() const
{
    auto* copy = new (std::nothrow) TextResource;
    if (copy != nullptr) {
        copy->text = text;
        copy->encoding = encoding;
        copy->noByteOrderMark = noByteOrderMark;
        copy->noFinalLineBreak = noFinalLineBreak;
    }
    return copy;
}

bool TextResource::saveTo(IStream& stream) const
{
    // A byte order mark is considered for these two encodings only; for others the no-mark flag is
    // set whatever noByteOrderMark says.
    const bool markable = encoding == kEncodingUtf8 || encoding == kEncodingUtf16Le;
    const std::int32_t flags = markable && !noByteOrderMark ? 0 : kTextStreamerNoMark;
    TextStreamer streamer(&stream, encoding, kLineEndCrLf, flags);
    // The text goes out as one piece with no line end added. The flush belongs to the result, so a
    // failure there makes the save fail.
    return streamer.writeLine(text, false) && streamer.flush();
}

bool TextResource::loadFrom(IStream& stream)
{
    text.clear();
    TextStreamer streamer(&stream, encoding, kLineEndNone, 0);
    String line;
    bool first = true;
    while (streamer.readLine(line)) {
        // The break goes before each line but the first, which leaves the end of the text to
        // noFinalLineBreak: lines "a" and "b" give "a", break, "b", and a last break unless the
        // flag is set. A stream without lines leaves the text empty.
        if (!first)
            text.append(getLineEndText(kLineEndCrLf));
        text.append(line);
        first = false;
    }
    if (!first && !noFinalLineBreak)
        text.append(getLineEndText(kLineEndCrLf));
    return true;
}

Object* newTextResource()
{
    return new (std::nothrow) TextResource;
}

TextFile::TextFile(const IUrl& url, TextEncoding encoding)
{
    open(url, encoding);
}

TextFile::TextFile(IStream* stream, TextEncoding encoding, std::int32_t lineFormat)
{
    // The caller's own reference to the stream is not released here, unlike in open, which gives
    // up the one it got from the file system.
    if (stream != nullptr)
        m_streamer = createTextStreamer(stream, encoding, lineFormat, 0);
}

TextFile::~TextFile()
{
    close();
}

MetaClass& TextFile::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newTextFile, "TextFile", nullptr);
    return record;
}

const MetaClass& TextFile::metaClass()
{
    return metaClassRecord();
}

const MetaClass& TextFile::getMetaClass() const
{
    return metaClass();
}

Object* TextFile::clone() const
{
    auto* copy = new (std::nothrow) TextFile;
    if (copy != nullptr && m_streamer != nullptr) {
        // The copy shares the streamer and therefore its position: a line read through one object
        // is passed for the other too. The added reference lets either one close without ending
        // the other's use.
        m_streamer->retain();
        copy->m_streamer = m_streamer;
    }
    return copy;
}

bool TextFile::open(const IUrl& url, TextEncoding encoding)
{
    // The previous file is let go before the new one is tried, so a failed open leaves the object
    // closed.
    close();
    IFileSystem* fileSystem = getFileSystem();
    IStream* stream =
        fileSystem != nullptr ? fileSystem->openStream(url, kOpenRead | kOpenWrite | kOpenCreate, nullptr) : nullptr;
    if (stream == nullptr)
        return false;
    m_streamer = createTextStreamer(stream, encoding, kLineEndCrLf, 0);
    stream->release();
    return m_streamer != nullptr;
}

void TextFile::close()
{
    releaseInterface(m_streamer);
    m_streamer = nullptr;
}

bool TextFile::getProperty(Variant& value, const char* name)
{
    if (std::strcmp(name, "endOfStream") != 0)
        return Object::getProperty(value, name);
    // A closed file counts as ended, so a loop that reads until the end stops.
    value.setInt(m_streamer == nullptr || m_streamer->isEndOfStream() ? 1 : 0);
    return true;
}

bool TextFile::invokeMethod(Variant& result, Message& message)
{
    const char* name = message.identifier();
    if (std::strcmp(name, "readLine") == 0) {
        String line;
        // The outcome is not reported: a failed read or a closed file returns whatever line holds,
        // and endOfStream is the property to ask.
        if (m_streamer != nullptr)
            m_streamer->readLine(line);
        result.setString(line);
        result.share();
        return true;
    }
    if (std::strcmp(name, "writeLine") == 0) {
        String text;
        // Without an argument an empty line is written.
        if (message.argCount() > 0)
            message.arg(0).toString(text);
        result.setInt(m_streamer != nullptr && m_streamer->writeLine(text, true) ? 1 : 0);
        return true;
    }
    if (std::strcmp(name, "close") == 0) {
        close();
        return true;
    }
    return Object::invokeMethod(result, message);
}

Object* newTextFile()
{
    return new (std::nothrow) TextFile;
}

}  // namespace Zyn
