#pragma once
// Zyn::TextResource: a whole text held in memory, stored as a text file in
// its encoding. One thread at a time per resource.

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

}  // namespace Zyn
