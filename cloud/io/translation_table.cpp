#include "cloud/io/translation_table.h"

#include "cloud/base/stream.h"
#include "cloud/io/xml_escaper.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Zyn {

namespace {

// Magic, revision, string count, the two table offsets, hash size and offset.
constexpr std::uint64_t kHeaderSize = 28;
constexpr std::uint64_t kDescriptorSize = 8;

std::uint32_t swapBytes(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

bool readExactly(IStream& stream, void* buffer, std::uint64_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::uint64_t>(size, 1u << 30));
        const std::int32_t got = stream.read(bytes, chunk);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::uint64_t>(got);
    }
    return true;
}

bool seekTo(IStream& stream, std::uint64_t position)
{
    return stream.seek(static_cast<std::int64_t>(position), kSeekSet) == static_cast<std::int64_t>(position);
}

// A catalogue read whole before anything is added, so that a refused one
// leaves the table as it was.
struct Catalogue {
    std::vector<std::string> sources;
    std::vector<String> translations;
};

class CatalogueReader {
public:
    explicit CatalogueReader(IStream& stream) : m_stream(stream) {}

    bool read(Catalogue& catalogue)
    {
        const std::int64_t end = m_stream.seek(0, kSeekEnd);
        if (end < 0 || !seekTo(m_stream, 0))
            return false;
        m_size = static_cast<std::uint64_t>(end);
        std::uint32_t header[7];
        if (m_size < kHeaderSize || !readExactly(m_stream, header, kHeaderSize))
            return false;
        if (header[0] == TranslationTable::kSwappedMagic)
            m_swapped = true;
        else if (header[0] != TranslationTable::kMagic)
            return false;
        const std::uint64_t count = number(header[2]);
        const std::uint64_t sourceTable = number(header[3]);
        const std::uint64_t translationTable = number(header[4]);
        // Both tables lie inside the file, so the count is bounded by its size.
        if (!inside(sourceTable, count * kDescriptorSize) || !inside(translationTable, count * kDescriptorSize))
            return false;
        if (count > 0) {
            m_ranges.push_back({0, kHeaderSize});
            m_ranges.push_back({sourceTable, sourceTable + count * kDescriptorSize});
            m_ranges.push_back({translationTable, translationTable + count * kDescriptorSize});
        }
        std::vector<std::uint32_t> sources;
        std::vector<std::uint32_t> translations;
        if (!readTable(sourceTable, count, sources) || !readTable(translationTable, count, translations))
            return false;
        // Every string within the file and no two pieces sharing a byte: what
        // is allocated never exceeds the file's size.
        if (!claimStrings(sources) || !claimStrings(translations) || !disjoint())
            return false;
        catalogue.sources.reserve(count);
        catalogue.translations.reserve(count);
        std::string text;
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!readString(sources, i, text))
                return false;
            catalogue.sources.emplace_back(text.c_str());
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            if (!readString(translations, i, text))
                return false;
            String translation;
            translation.appendCString(kEncodingUtf8, text.c_str());
            catalogue.translations.push_back(translation);
        }
        return true;
    }

private:
    struct Range {
        std::uint64_t begin;
        std::uint64_t end;
    };

    std::uint64_t number(std::uint32_t value) const { return m_swapped ? swapBytes(value) : value; }

    bool inside(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    bool readTable(std::uint64_t offset, std::uint64_t count, std::vector<std::uint32_t>& table)
    {
        table.resize(count * 2);
        return count == 0 || (seekTo(m_stream, offset) && readExactly(m_stream, table.data(), count * kDescriptorSize));
    }

    bool claimStrings(const std::vector<std::uint32_t>& table)
    {
        for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
            // The length without the terminator, then the offset; sizes in 64 bits.
            const std::uint64_t length = number(table[i]) + 1;
            const std::uint64_t offset = number(table[i + 1]);
            if (!inside(offset, length))
                return false;
            m_ranges.push_back({offset, offset + length});
        }
        return true;
    }

    bool disjoint()
    {
        std::sort(m_ranges.begin(), m_ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
        for (std::size_t i = 1; i < m_ranges.size(); ++i) {
            if (m_ranges[i].begin < m_ranges[i - 1].end)
                return false;
        }
        return true;
    }

    bool readString(const std::vector<std::uint32_t>& table, std::uint64_t index, std::string& text)
    {
        const std::uint64_t length = number(table[index * 2]);
        const std::uint64_t offset = number(table[index * 2 + 1]);
        text.resize(length + 1);
        if (!seekTo(m_stream, offset) || !readExactly(m_stream, text.data(), length + 1))
            return false;
        text[length] = '\0';
        return true;
    }

    IStream& m_stream;
    std::uint64_t m_size = 0;
    bool m_swapped = false;
    std::vector<Range> m_ranges;
};

// A CString of an empty text only views the caller's characters: an owned
// copy, or no text at all.
CString ownedCopy(const char* text)
{
    return text != nullptr && text[0] != '\0' ? CString(text) : CString();
}

bool isNameUnit(char16_t unit)
{
    return unit >= 1 && unit <= 127 && std::isalpha(static_cast<unsigned char>(unit)) != 0;
}

}  // namespace

TranslationTable::TranslationTable() : m_translations(kBucketCount), m_variables(kBucketCount) {}

Result TranslationTable::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidTranslationTable || iid == kIidUnknown) {
        retain();
        *object = static_cast<ITranslationTable*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

Result TranslationTable::setVariable(const char* name, const String& value)
{
    if (name == nullptr)
        return kResultInvalidArgument;
    m_variables.add(name) = value;
    return kResultOk;
}

Result TranslationTable::addTranslation(const char* key, const CString& context, const String& translation)
{
    if (key == nullptr)
        return kResultInvalidArgument;
    ItemList* items = m_translations.find(key);
    if (items == nullptr)
        items = &m_translations.add(key);
    const String expanded = expandVariables(translation);
    for (Item& item : *items) {
        if (std::strcmp(item.context.chars(), context.chars()) == 0) {
            item.translation = expanded;
            return kResultOk;
        }
    }
    // The item list grows in steps of five.
    if (items->size() == items->capacity())
        items->reserve(items->capacity() + 5);
    items->push_back(Item{ownedCopy(context.chars()), expanded});
    return kResultOk;
}

Result TranslationTable::load(IStream* stream, ITranslationListener* listener)
{
    if (stream == nullptr || !stream->isSeekable())
        return kResultInvalidArgument;
    Catalogue catalogue;
    if (!CatalogueReader(*stream).read(catalogue))
        return kResultFailed;
    for (std::size_t i = 0; i < catalogue.sources.size(); ++i) {
        const std::string& source = catalogue.sources[i];
        const String& translation = catalogue.translations[i];
        // The header entry has an empty key.
        if (source.empty() || translation.isEmpty())
            continue;
        CString context;
        const char* key = source.c_str();
        if (source[0] == '[') {
            const std::size_t close = source.find(']', 1);
            if (close != std::string::npos) {
                context = ownedCopy(source.substr(1, close - 1).c_str());
                key = source.c_str() + close + 1;
            }
        }
        addTranslation(key, context, translation);
        if (listener != nullptr)
            listener->onTranslation(context, ownedCopy(key), translation);
    }
    return kResultOk;
}

Result TranslationTable::lookUp(String& out, const char* context, const char* key)
{
    const ItemList* items = m_translations.find(key);
    if (items == nullptr)
        return kResultFalse;
    if (items->empty()) {
        out = String();
        return kResultOk;
    }
    if (context != nullptr && context[0] != '\0' && items->size() > 1) {
        for (const Item& item : *items) {
            if (std::strcmp(item.context.chars(), context) == 0) {
                out = item.translation;
                return kResultOk;
            }
        }
    }
    out = items->front().translation;
    return kResultOk;
}

Result TranslationTable::getTranslation(String& out, const char* context, const char* key)
{
    if (key == nullptr || key[0] == '\0') {
        out = String();
        return kResultOk;
    }
    if (lookUp(out, context, key) == kResultOk)
        return kResultOk;
    out = expandVariables(String(key, kEncodingAscii));
    return kResultFalse;
}

Result TranslationTable::getTranslation(String& out, const char* context, const String& key)
{
    if (key.isEmpty()) {
        out = String();
        return kResultOk;
    }
    CString ascii;
    XmlEscaper().encodeAscii(ascii, key);
    if (lookUp(out, context, ascii.chars()) != kResultOk)
        out = expandVariables(key);
    return kResultOk;
}

String TranslationTable::expandVariables(const String& text) const
{
    if (m_variables.count() == 0 || text.isEmpty())
        return text;
    const char16_t* units = text.chars();
    const std::int32_t length = text.length();
    if (std::find(units, units + length, u'$') == units + length)
        return text;
    std::u16string result;
    result.reserve(static_cast<std::size_t>(length));
    std::string name;
    for (std::int32_t i = 0; i < length; ++i) {
        if (units[i] != u'$') {
            result.push_back(units[i]);
            continue;
        }
        if (i + 1 < length && units[i + 1] == u'$') {
            result.push_back(u'$');
            ++i;
            continue;
        }
        name.clear();
        while (i + 1 < length && isNameUnit(units[i + 1]))
            name.push_back(static_cast<char>(units[++i]));
        const String* value = name.empty() ? nullptr : m_variables.find(name.c_str());
        if (value != nullptr) {
            if (!value->isEmpty())
                result.append(value->chars(), static_cast<std::size_t>(value->length()));
        } else {
            result.push_back(u'$');
            result.append(name.begin(), name.end());
        }
    }
    String expanded;
    expanded.append(result.data(), static_cast<std::int32_t>(result.size()));
    return expanded;
}

}  // namespace Zyn
