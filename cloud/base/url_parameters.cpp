#include "cloud/base/url_parameters.h"

#include "cloud/base/auto_ptr.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/vector.h"

#include <new>

namespace Zyn {

namespace {

struct ParameterEntry {
    String key;
    String value;
};

class ParameterList final : public Unknown, public IUrlParameters {
public:
    ~ParameterList() override { removeAll(); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidUrlParameters || iid == kIidUnknown) {
            retain();
            *object = static_cast<IUrlParameters*>(this);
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
    const String& getKeyAt(std::int32_t index) const override
    {
        return inRange(index) ? m_entries[index]->key : emptyText();
    }
    const String& getValueAt(std::int32_t index) const override
    {
        return inRange(index) ? m_entries[index]->value : emptyText();
    }
    const String& lookup(const String& key) const override
    {
        const std::int32_t index = find(key);
        return index >= 0 ? m_entries[index]->value : emptyText();
    }
    bool set(const String& key, const String& value) override
    {
        const std::int32_t index = find(key);
        if (index < 0)
            return append(key, value);
        m_entries[index]->value = value;
        return true;
    }
    bool append(const String& key, const String& value) override
    {
        auto* entry = new (std::nothrow) ParameterEntry{key, value};
        if (entry == nullptr)
            return false;
        if (!m_entries.add(entry)) {
            delete entry;
            return false;
        }
        return true;
    }
    void remove(const String& key) override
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

    static const String& emptyText()
    {
        static const String empty;
        return empty;
    }
    bool inRange(std::int32_t index) const { return index >= 0 && index < m_entries.count(); }
    std::int32_t find(const String& key) const
    {
        const std::int32_t flags = m_caseSensitive ? 0 : kCompareIgnoreCase;
        for (std::int32_t i = 0; i < m_entries.count(); ++i) {
            if (m_entries[i]->key.compare(key, flags) == 0)
                return i;
        }
        return -1;
    }

    Vector<ParameterEntry*> m_entries{kGrowth};
    bool m_caseSensitive = true;
};

}  // namespace

namespace UrlParameters {

IUrlParameters* create()
{
    return new (std::nothrow) ParameterList;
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
