#pragma once
// Helpers of the cloud service tests: the library's classes registered,
// documents to and from bytes, and a locale manager with a language and unit
// words of its own.

#include "cloud/base/attributes.h"
#include "cloud/base/translated_string.h"
#include "cloud/base/translated_texts.h"
#include "cloud/class_registrations.h"
#include "cloud/io/material.h"
#include "cloud/io/memory_stream.h"
#include "cloud/io/storable_object.h"
#include "tests/cloud/stack_locales.h"

#include <map>
#include <string>

namespace service_test {

inline std::string bytesOf(Zyn::IMemoryStream& stream)
{
    return std::string(static_cast<const char*>(stream.getMemory()), static_cast<std::size_t>(stream.getSize()));
}

// A stream holding the bytes, at its start; the caller releases it.
inline Zyn::MemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new Zyn::MemoryStream;
    if (!bytes.empty())
        stream->write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream->seek(0, Zyn::kSeekSet);
    return stream;
}

// The object's stored document; empty when saving failed.
inline std::string documentOf(const Zyn::StorableObject& object)
{
    auto* stream = new Zyn::MemoryStream;
    const bool saved = object.saveTo(*stream);
    std::string bytes = saved ? bytesOf(*stream) : std::string();
    stream->release();
    return bytes;
}

inline bool loadDocument(Zyn::StorableObject& object, const std::string& bytes)
{
    Zyn::MemoryStream* stream = streamOf(bytes);
    const bool loaded = object.loadFrom(*stream);
    stream->release();
    return loaded;
}

// The document on one line: a line break with the indentation after it goes,
// inside a tag it becomes one blank.
inline std::string oneLine(const std::string& document)
{
    std::string line;
    for (std::size_t i = 0; i < document.size(); ++i) {
        const char c = document[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        while (i + 1 < document.size() && std::string(" \t\r\n").find(document[i + 1]) != std::string::npos)
            ++i;
        if (!line.empty() && line.back() != '>')
            line += ' ';
    }
    return line;
}

inline std::string base64Of(const std::string& bytes)
{
    const Zyn::Material material(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    Zyn::CString text;
    text.appendString(material.asString(), Zyn::kEncodingAscii);
    return text.chars() != nullptr ? text.chars() : "";
}

inline std::string utf8Of(const Zyn::String& text)
{
    Zyn::CString bytes;
    bytes.appendString(text, Zyn::kEncodingUtf8);
    return bytes.chars() != nullptr ? bytes.chars() : "";
}

inline Zyn::String text(const char* utf8)
{
    return Zyn::String(utf8, Zyn::kEncodingUtf8);
}

// Installed for its lifetime; the one before comes back afterwards. The
// size unit words are translated again under each.
class ScopedLocale final : public cloud_test::StackLocales {
public:
    ScopedLocale(const char* language, std::map<std::string, std::string> words)
        : m_language(language), m_words(std::move(words)), m_previous(Zyn::getLocaleManager())
    {
        Zyn::setLocaleManager(this);
        forgetUnitWords();
    }
    ~ScopedLocale()
    {
        Zyn::setLocaleManager(m_previous);
        forgetUnitWords();
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    Zyn::String translate(const char*, const char* key) override
    {
        const auto found = m_words.find(key);
        return Zyn::String(found != m_words.end() ? found->second.c_str() : key, Zyn::kEncodingUtf8);
    }
    Zyn::CString getLanguage() override { return Zyn::CString(m_language.c_str()); }

private:
    static void forgetUnitWords()
    {
        using namespace Zyn::Texts;
        for (Zyn::TranslatedString* word :
             {&localesBytes, &localesKilobytes, &localesMegabytes, &localesGigabytes, &localesTerabytes})
            word->reset();
    }

    std::string m_language;
    std::map<std::string, std::string> m_words;
    Zyn::ILocaleManager* m_previous;
};

}  // namespace service_test
