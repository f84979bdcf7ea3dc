#include "cloud/base/url_parameters.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/vector.h"

#include <cstring>
#include <new>

namespace Zyn {

namespace {

// The entries in insertion order; keys match through Traits::same.
template <typename Traits>
class ParameterList final : public Unknown, public Traits::Interface {
    using Text = typename Traits::Text;
    using Interface = typename Traits::Interface;

    struct Entry {
        Text key;
        Text value;
    };

public:
    ~ParameterList() override { removeAll(); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == Traits::kIid || iid == kIidUnknown) {
            retain();
            *object = static_cast<Interface*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool isCaseSensitive() const override { return m_caseSensitive; }
    void setCaseSensitive(std::int32_t flag) override { m_caseSensitive = flag != 0; }
    std::int32_t countEntries() const override { return m_entries.count(); }
    const Text& getKeyAt(std::int32_t index) const override
    {
        return inRange(index) ? m_entries[index]->key : Traits::empty();
    }
    const Text& getValueAt(std::int32_t index) const override
    {
        return inRange(index) ? m_entries[index]->value : Traits::empty();
    }
    const Text& lookup(const Text& key) const override
    {
        const std::int32_t index = find(key);
        return index >= 0 ? m_entries[index]->value : Traits::empty();
    }
    bool set(const Text& key, const Text& value) override
    {
        const std::int32_t index = find(key);
        if (index < 0)
            return append(key, value);
        Text copy = value;
        if (!Traits::own(copy))
            return false;
        m_entries[index]->value = copy;
        return true;
    }
    bool append(const Text& key, const Text& value) override
    {
        auto* entry = new (std::nothrow) Entry{key, value};
        if (entry == nullptr)
            return false;
        if (!Traits::own(entry->key) || !Traits::own(entry->value) || !m_entries.add(entry)) {
            delete entry;
            return false;
        }
        return true;
    }
    void remove(const Text& key) override
    {
        const std::int32_t index = find(key);
        if (index < 0)
            return;
        delete m_entries[index];
        m_entries.removeAt(index);
    }
    void removeAll() override
    {
        for (std::int32_t i = 0; i < m_entries.count(); ++i)
            delete m_entries[i];
        m_entries.resize(0);
    }

private:
    static constexpr std::int32_t kGrowth = 5;

    bool inRange(std::int32_t index) const { return index >= 0 && index < m_entries.count(); }
    std::int32_t find(const Text& key) const
    {
        for (std::int32_t i = 0; i < m_entries.count(); ++i) {
            if (Traits::same(m_entries[i]->key, key, m_caseSensitive))
                return i;
        }
        return -1;
    }

    Vector<Entry*> m_entries{kGrowth};
    bool m_caseSensitive = true;
};

struct UnicodeTraits {
    using Text = String;
    using Interface = IUrlParameters;
    static constexpr Iid kIid = kIidUrlParameters;
    static const String& empty()
    {
        static const String text;
        return text;
    }
    static bool own(String&) { return true; }
    static bool same(const String& a, const String& b, bool caseSensitive)
    {
        return a.compare(b, caseSensitive ? 0 : kCompareIgnoreCase) == 0;
    }
};

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

struct ByteTraits {
    using Text = CString;
    using Interface = ICStringParameters;
    static constexpr Iid kIid = kIidCStringParameters;
    static const CString& empty()
    {
        static const CString text;
        return text;
    }
    // A text without a buffer gets one when it is not empty.
    static bool own(CString& text) { return text.isEmpty() || text.ensureBuffer(); }
    static bool same(const CString& a, const CString& b, bool caseSensitive)
    {
        const char* x = a.chars();
        const char* y = b.chars();
        if (caseSensitive)
            return std::strcmp(x, y) == 0;
        for (; *x != '\0' && *y != '\0'; ++x, ++y) {
            if (foldAscii(*x) != foldAscii(*y))
                return false;
        }
        return *x == *y;
    }
};

}  // namespace

namespace UrlParameters {

IUrlParameters* create()
{
    return new (std::nothrow) ParameterList<UnicodeTraits>;
}

void parse(IUrlParameters& list, const String& query, const UrlEncoder& encoder)
{
    list.removeAll();
    const String delimiters("&;=");
    AutoPtr<IStringTokenizer> pieces(query.text()->tokenize(delimiters.text(), 0));
    String key;
    bool keyWaits = false;
    while (pieces && !pieces->isDone()) {
        char16_t delimiter = 0;
        const String piece = encoder.decode(pieces->nextToken(&delimiter));
        if (delimiter == u'=') {
            key = piece;
            keyWaits = true;
            continue;
        }
        if (keyWaits)
            list.append(key, piece);
        else
            list.append(piece, String());
        keyWaits = false;
    }
}

}  // namespace UrlParameters

}  // namespace Zyn

namespace Zyn::CStringParameters {

ICStringParameters* create()
{
    return new (std::nothrow) ParameterList<ByteTraits>;
}

}  // namespace Zyn::CStringParameters
