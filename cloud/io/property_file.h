#pragma once
// Zyn::PropertyFile: "key=value" lines as an ordered dictionary (keys
// matched with regard to case). Reading: a byte-order mark selects UTF-8 or
// UTF-16, else Latin-1; lines are trimmed, empty lines and lines beginning
// with "#" or "!" are skipped, a line without "=" is a key with an empty
// value, the later line of a key wins. Writing: UTF-8 with the mark, CR LF.
// One thread at a time.

#include "cloud/base/string_dictionary.h"
#include "cloud/io/storable_object.h"

namespace Zyn {

class PropertyFile final : public StorableObject {
public:
    PropertyFile();
    ~PropertyFile() override;

    const MetaClass& getMetaClass() const override;
    static const MetaClass& metaClass();
    static MetaClass& metaClassRecord();
    Object* clone() const override;

    // The built-in properties type ("properties", "text/plain", "TEXT").
    bool getFormat(FileType& format) const override;
    // The dictionary is emptied first; true when the stream could be read.
    bool loadFrom(IStream& stream) override;
    bool saveTo(IStream& stream) const override;

    StringDictionary& entries() { return *m_entries; }
    const StringDictionary& entries() const { return *m_entries; }

private:
    StringDictionary* m_entries;
};

Object* newPropertyFile();

}  // namespace Zyn
