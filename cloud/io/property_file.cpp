/*
 * Reads "key=value" text lines into a dictionary and writes the dictionary back as such lines.
 * loadFrom cuts each line at its first equals sign and lets trimmed strip the blanks on both sides
 * of the key and the value. The object creates its dictionary in the constructor and holds one
 * reference to it until the destructor.
 */
#include "cloud/io/property_file.h"

#include "cloud/base/stream.h"
#include "cloud/io/builtin_file_types.h"
#include "cloud/io/text_streamer.h"

namespace Zyn {

namespace {

constexpr std::int32_t kPropertiesFileTypeNumber = 6;

bool isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

String trimmed(const String& text, std::int32_t from, std::int32_t to)
{
    const char16_t* units = text.chars();
    // The range is half open, so a range of blanks ends with from equal to to and gives an empty
    // string.
    while (from < to && isBlank(units[from]))
        ++from;
    while (to > from && isBlank(units[to - 1]))
        --to;
    return text.subString(from, to - from);
}

}  // namespace

Object* newPropertyFile()
{
    return new PropertyFile;
}

PropertyFile::PropertyFile() : m_entries(new StringDictionary) {}

PropertyFile::~PropertyFile()
{
    m_entries->release();
}

MetaClass& PropertyFile::metaClassRecord()
{
    static MetaClass record(&StorableObject::metaClass(), &newPropertyFile, "PropertyFile", nullptr);
    return record;
}

const MetaClass& PropertyFile::metaClass()
{
    return metaClassRecord();
}

const MetaClass& PropertyFile::getMetaClass() const
{
    return metaClass();
}

Object* PropertyFile::clone() const
{
    auto* copy = new PropertyFile;
    // The constructor has already given the copy a dictionary of its own, so only the entries are
    // transferred.
    copy->m_entries->copyFrom(*m_entries);
    return copy;
}

bool PropertyFile::getFormat(FileType& format) const
{
    format = makeBuiltInFileType(kPropertiesFileTypeNumber);
    return true;
}

bool PropertyFile::loadFrom(IStream& stream)
{
    m_entries->removeAll();
    TextStreamer reader(&stream, kEncodingLatin1, kLineEndCrLf, 0);
    String line;
    while (reader.readLine(line)) {
        const String text = trimmed(line, 0, line.length());
        // The line is trimmed before this test, so an indented "#" still starts a comment. The
        // empty test comes first because the others read unit 0.
        if (text.isEmpty() || text.chars()[0] == u'#' || text.chars()[0] == u'!')
            continue;
        const std::int32_t length = text.length();
        std::int32_t equals = 0;
        // For "size = 10" the loop stops at 5: the key is taken from 0 to 5 and trimmed to "size",
        // the value from 6 to 9 and trimmed to "10". In "a=b=c" the value is "b=c".
        while (equals < length && text.chars()[equals] != u'=')
            ++equals;
        const String key = trimmed(text, 0, equals);
        // A line such as "=10" has no key and is dropped.
        if (key.isEmpty())
            continue;
        const String value = equals < length ? trimmed(text, equals + 1, length) : String();
        m_entries->set(key, value);
    }
    return true;
}

bool PropertyFile::saveTo(IStream& stream) const
{
    TextStreamer writer(&stream, kEncodingUtf8, kLineEndCrLf, 0);
    for (std::int32_t i = 0; i < m_entries->count(); ++i) {
        String line = m_entries->keyAt(i);
        line.appendCString(kEncodingAscii, "=");
        line.append(m_entries->valueAt(i));
        if (!writer.writeLine(line, true))
            return false;
    }
    // The answer includes the flush, so a failure to pass on the last text is reported too.
    return writer.flush();
}

}  // namespace Zyn
