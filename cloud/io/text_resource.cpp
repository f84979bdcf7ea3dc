#include "cloud/io/text_resource.h"

#include "cloud/base/meta_class.h"
#include "cloud/io/text_streamer.h"

#include <new>

namespace Zyn {

MetaClass& TextResource::metaClassRecord()
{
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
    const bool markable = encoding == kEncodingUtf8 || encoding == kEncodingUtf16Le;
    const std::int32_t flags = markable && !noByteOrderMark ? 0 : kTextStreamerNoMark;
    TextStreamer streamer(&stream, encoding, kLineEndCrLf, flags);
    return streamer.writeLine(text, false) && streamer.flush();
}

bool TextResource::loadFrom(IStream& stream)
{
    text.clear();
    TextStreamer streamer(&stream, encoding, kLineEndNone, 0);
    String line;
    bool first = true;
    while (streamer.readLine(line)) {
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

}  // namespace Zyn
