#pragma once
// Zyn::TextResource: a whole text held in memory, stored as a text file in
// its encoding; Zyn::TextFile: a text file for scripts. One thread at a time
// per object.

#include "cloud/base/text_encoding.h"
#include "cloud/base/zyn_string.h"
#include "cloud/io/storable_object.h"

namespace Zyn {

class TextResource : public StorableObject {
public:
    TextResource() = default;

    const MetaClass& getMetaClass() const override;
    Object* clone() const override;

    // The text, no line end added; the mark only for 'UTF8' and 'U16L' unless left out.
    bool saveTo(IStream& stream) const override;
    // The lines joined with CR LF; none after the last with noFinalLineBreak.
    bool loadFrom(IStream& stream) override;

    String text;
    TextEncoding encoding = kEncodingUtf8;
    bool noByteOrderMark = false;
    bool noFinalLineBreak = true;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
};

Object* newTextResource();

class IUrl;
class ITextStreamer;

// Zyn::TextFile: the script-visible text file ("endOfStream", "readLine",
// "writeLine", "close"). One thread at a time per file.
class TextFile : public Object {
public:
    TextFile() = default;
    // Creates or truncates the file; CR LF lines with a mark.
    TextFile(const IUrl& url, TextEncoding encoding);
    // Reads or writes an open stream (retained by the streamer).
    TextFile(IStream* stream, TextEncoding encoding, std::int32_t lineFormat);
    ~TextFile() override;

    const MetaClass& getMetaClass() const override;
    // Shares the streamer.
    Object* clone() const override;

    bool open(const IUrl& url, TextEncoding encoding);
    bool isOpen() const { return m_streamer != nullptr; }

    bool getProperty(Variant& value, const char* name) override;
    bool invokeMethod(Variant& result, Message& message) override;

    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();

protected:
    // The open file's writer and reader; null while closed.
    ITextStreamer* streamer() const { return m_streamer; }

private:
    void close();

    ITextStreamer* m_streamer = nullptr;
};

Object* newTextFile();

}  // namespace Zyn
