#include "cloud/base/string_dictionary.h"

#include "cloud/base/attributes.h"
#include "cloud/base/cstring_pairs.h"
#include "cloud/base/meta_class.h"
#include "cloud/base/vector.h"

#include <new>

namespace Zyn {

namespace {

constexpr std::int32_t kPairGrowBy = 5;

template <typename Interface>
Result answerInterface(Interface* target, void** object)
{
    target->retain();
    *object = target;
    return kResultOk;
}

// Implementations --------------------------------------------------------

class StringDictionaryImplementation final : public Unknown, public IStringDictionary {
public:
    ~StringDictionaryImplementation() override { removeAll(); }

    Result queryInterface(const Iid& iid, void** object) override
    {
        if (object == nullptr)
            return kResultInvalidPointer;
        if (iid == kIidStringDictionary || iid == kIidUnknown)
            return answerInterface(static_cast<IStringDictionary*>(this), object);
        *object = nullptr;
        return kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    bool isCaseSensitive() const override { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive) override { m_caseSensitive = caseSensitive; }
    std::int32_t count() const override { return m_pairs.count(); }
    String keyAt(std::int32_t index) const override
    {
        return index >= 0 && index < m_pairs.count() ? m_pairs[index]->key : String();
    }
    String valueAt(std::int32_t index) const override
    {
        return index >= 0 && index < m_pairs.count() ? m_pairs[index]->value : String();
    }
    String lookup(const String& key) const override { return valueAt(find(key)); }
    void set(const String& key, const String& value) override
    {
        const std::int32_t at = find(key);
        if (at < 0)
            append(key, value);
        else
            m_pairs[at]->value = value;
    }
    void append(const String& key, const String& value) override
    {
        auto* pair = new (std::nothrow) Pair{key, value};
        if (pair != nullptr && !m_pairs.add(pair))
            delete pair;
    }
    void remove(const String& key) override
    {
        const std::int32_t at = find(key);
        if (at < 0)
            return;
        Pair* pair = m_pairs[at];
        m_pairs.removeAt(at);
        delete pair;
    }
    void removeAll() override
    {
        for (std::int32_t i = 0; i < m_pairs.count(); ++i)
            delete m_pairs[i];
        m_pairs.resize(0);
    }
    void copyFrom(const IStringDictionary& other) override
    {
        if (&other == this)
            return;
        removeAll();
        for (std::int32_t i = 0; i < other.count(); ++i)
            append(other.keyAt(i), other.valueAt(i));
    }
    void convertTo(ICStringDictionary& target, TextEncoding encoding) const override
    {
        target.removeAll();
        for (std::int32_t i = 0; i < m_pairs.count(); ++i) {
            CString key;
            CString value;
            key.appendString(m_pairs[i]->key, encoding);
            value.appendString(m_pairs[i]->value, encoding);
            target.append(key.chars(), value.chars());
        }
    }

private:
    struct Pair {
        String key;
        String value;
    };
    std::int32_t find(const String& key) const
    {
        const std::int32_t flags = m_caseSensitive ? 0 : kCompareIgnoreCase;
        for (std::int32_t i = 0; i < m_pairs.count(); ++i)
            if (m_pairs[i]->key.compare(key, flags) == 0)
                return i;
        return -1;
    }

    bool m_caseSensitive = true;
    Vector<Pair*> m_pairs{kPairGrowBy};
};

Variant associationVariant(Object* object)
{
    Variant value;
    value.setObject(static_cast<IScriptObject*>(object));
    return value;
}

// Calls fill(key, value) for each Association queued under the empty name.
template <typename Fill>
void loadAssociations(Storage& storage, Fill fill)
{
    Iterator* iterator = storage.attributes().newQueueIterator("", Object::metaClass());
    if (iterator == nullptr)
        return;
    while (!iterator->done()) {
        // Anything that is not an Association is skipped.
        if (const auto* association = dynamic_cast<const Association*>(iterator->next()))
            fill(association->key(), association->value());
    }
    iterator->release();
}

void queueAssociation(Storage& storage, const String& key, const String& value)
{
    auto* association = new (std::nothrow) Association(key, value);
    if (association == nullptr)
        return;
    if (!storage.attributes().queueAttribute("", associationVariant(association), kAttributeTakeOver))
        association->release();
}

}  // namespace

IStringDictionary* createStringDictionary()
{
    return new (std::nothrow) StringDictionaryImplementation;
}

ICStringDictionary* createCStringDictionary()
{
    return new (std::nothrow) CStringPairs;
}

Object* newStringDictionary()
{
    return new (std::nothrow) StringDictionary;
}

Object* newCStringDictionary()
{
    return new (std::nothrow) CStringDictionary;
}

Object* newAssociation()
{
    return new (std::nothrow) Association;
}

// StringDictionary ---------------------------------------------------------

MetaClass& StringDictionary::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newStringDictionary, "StringDictionary", nullptr);
    return record;
}

const MetaClass& StringDictionary::metaClass()
{
    return metaClassRecord();
}

const MetaClass& StringDictionary::getMetaClass() const
{
    return metaClass();
}

StringDictionary::StringDictionary() : m_implementation(createStringDictionary()) {}

StringDictionary::StringDictionary(const StringDictionary& other)
    : Object(), IStringDictionary(), m_implementation(createStringDictionary())
{
    copyFrom(other);
}

StringDictionary::~StringDictionary()
{
    releaseInterface(m_implementation);
}

Result StringDictionary::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidStringDictionary)
        return answerInterface(static_cast<IStringDictionary*>(this), object);
    return Object::queryInterface(iid, object);
}

Object* StringDictionary::clone() const
{
    return new (std::nothrow) StringDictionary(*this);
}

bool StringDictionary::equals(const Object& other) const
{
    if (!other.canCast(metaClass()))
        return this == &other;
    const auto& dictionary = static_cast<const StringDictionary&>(other);
    if (count() != dictionary.count())
        return false;
    for (std::int32_t i = 0; i < count(); ++i)
        if (keyAt(i).compare(dictionary.keyAt(i)) != 0 || valueAt(i).compare(dictionary.valueAt(i)) != 0)
            return false;
    return true;
}

bool StringDictionary::load(Storage& storage)
{
    removeAll();
    loadAssociations(storage, [this](const String& key, const String& value) { append(key, value); });
    return true;
}

bool StringDictionary::save(Storage& storage) const
{
    for (std::int32_t i = 0; i < count(); ++i)
        queueAssociation(storage, keyAt(i), valueAt(i));
    return true;
}

bool StringDictionary::isCaseSensitive() const
{
    return m_implementation == nullptr || m_implementation->isCaseSensitive();
}

void StringDictionary::setCaseSensitive(bool caseSensitive)
{
    if (m_implementation != nullptr)
        m_implementation->setCaseSensitive(caseSensitive);
}

std::int32_t StringDictionary::count() const
{
    return m_implementation != nullptr ? m_implementation->count() : 0;
}

String StringDictionary::keyAt(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->keyAt(index) : String();
}

String StringDictionary::valueAt(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->valueAt(index) : String();
}

String StringDictionary::lookup(const String& key) const
{
    return m_implementation != nullptr ? m_implementation->lookup(key) : String();
}

void StringDictionary::set(const String& key, const String& value)
{
    if (m_implementation != nullptr)
        m_implementation->set(key, value);
}

void StringDictionary::append(const String& key, const String& value)
{
    if (m_implementation != nullptr)
        m_implementation->append(key, value);
}

void StringDictionary::remove(const String& key)
{
    if (m_implementation != nullptr)
        m_implementation->remove(key);
}

void StringDictionary::removeAll()
{
    if (m_implementation != nullptr)
        m_implementation->removeAll();
}

void StringDictionary::copyFrom(const IStringDictionary& other)
{
    if (m_implementation == nullptr || &other == this)
        return;
    removeAll();
    for (std::int32_t i = 0; i < other.count(); ++i)
        m_implementation->append(other.keyAt(i), other.valueAt(i));
}

void StringDictionary::convertTo(ICStringDictionary& target, TextEncoding encoding) const
{
    if (m_implementation != nullptr)
        m_implementation->convertTo(target, encoding);
}

// CStringDictionary --------------------------------------------------------

MetaClass& CStringDictionary::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newCStringDictionary, "CStringDictionary", nullptr);
    return record;
}

const MetaClass& CStringDictionary::metaClass()
{
    return metaClassRecord();
}

const MetaClass& CStringDictionary::getMetaClass() const
{
    return metaClass();
}

CStringDictionary::CStringDictionary() : m_implementation(new (std::nothrow) CStringPairs) {}

CStringDictionary::CStringDictionary(const CStringDictionary& other)
    : Object(), ICStringDictionary(), m_implementation(new (std::nothrow) CStringPairs)
{
    copyFrom(other);
}

CStringDictionary::~CStringDictionary()
{
    if (m_implementation != nullptr)
        m_implementation->release();
}

Result CStringDictionary::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && iid == kIidCStringDictionary)
        return answerInterface(static_cast<ICStringDictionary*>(this), object);
    return Object::queryInterface(iid, object);
}

Object* CStringDictionary::clone() const
{
    return new (std::nothrow) CStringDictionary(*this);
}

bool CStringDictionary::equals(const Object& other) const
{
    if (!other.canCast(metaClass()))
        return this == &other;
    const auto& dictionary = static_cast<const CStringDictionary&>(other);
    if (count() != dictionary.count())
        return false;
    for (std::int32_t i = 0; i < count(); ++i)
        if (keyBytes(i) != dictionary.keyBytes(i) || valueBytes(i) != dictionary.valueBytes(i))
            return false;
    return true;
}

bool CStringDictionary::load(Storage& storage)
{
    removeAll();
    loadAssociations(storage, [this](const String& key, const String& value) {
        CString narrowKey;
        CString narrowValue;
        narrowKey.assign(key);
        narrowValue.assign(value);
        append(narrowKey.chars(), narrowValue.chars());
    });
    return true;
}

bool CStringDictionary::save(Storage& storage) const
{
    for (std::int32_t i = 0; i < count(); ++i) {
        String key;
        String value;
        key.appendCString(kEncodingAscii, keyAt(i).chars());
        value.appendCString(kEncodingAscii, valueAt(i).chars());
        queueAssociation(storage, key, value);
    }
    return true;
}

bool CStringDictionary::isCaseSensitive() const
{
    return m_implementation == nullptr || m_implementation->isCaseSensitive();
}

void CStringDictionary::setCaseSensitive(bool caseSensitive)
{
    if (m_implementation != nullptr)
        m_implementation->setCaseSensitive(caseSensitive);
}

std::int32_t CStringDictionary::count() const
{
    return m_implementation != nullptr ? m_implementation->count() : 0;
}

CString CStringDictionary::keyAt(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->keyAt(index) : CString();
}

CString CStringDictionary::valueAt(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->valueAt(index) : CString();
}

CString CStringDictionary::lookup(const char* key) const
{
    return m_implementation != nullptr ? m_implementation->lookup(key) : CString();
}

void CStringDictionary::set(const char* key, const char* value)
{
    if (m_implementation != nullptr)
        m_implementation->set(key, value);
}

void CStringDictionary::append(const char* key, const char* value)
{
    if (m_implementation != nullptr)
        m_implementation->append(key, value);
}

void CStringDictionary::setBytes(std::string_view key, std::string_view value)
{
    if (m_implementation != nullptr)
        m_implementation->setBytes(key, value);
}

std::string_view CStringDictionary::keyBytes(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->keyBytes(index) : std::string_view();
}

std::string_view CStringDictionary::valueBytes(std::int32_t index) const
{
    return m_implementation != nullptr ? m_implementation->valueBytes(index) : std::string_view();
}

void CStringDictionary::remove(const char* key)
{
    if (m_implementation != nullptr)
        m_implementation->remove(key);
}

void CStringDictionary::removeAll()
{
    if (m_implementation != nullptr)
        m_implementation->removeAll();
}

void CStringDictionary::copyFrom(const ICStringDictionary& other)
{
    if (m_implementation == nullptr || &other == this)
        return;
    removeAll();
    for (std::int32_t i = 0; i < other.count(); ++i)
        m_implementation->append(other.keyAt(i).chars(), other.valueAt(i).chars());
}

void CStringDictionary::convertTo(IStringDictionary& target, TextEncoding encoding) const
{
    if (m_implementation != nullptr)
        m_implementation->convertTo(target, encoding);
}

// Association --------------------------------------------------------------

MetaClass& Association::metaClassRecord()
{
    static MetaClass record(&Object::metaClass(), &newAssociation, "Association", nullptr);
    return record;
}

const MetaClass& Association::metaClass()
{
    return metaClassRecord();
}

const MetaClass& Association::getMetaClass() const
{
    return metaClass();
}

Object* Association::clone() const
{
    return new (std::nothrow) Association(m_key, m_value);
}

bool Association::load(Storage& storage)
{
    Attributes& attributes = storage.attributes();
    m_key = String();
    m_value = String();
    attributes.getString("key", m_key);
    attributes.getString("value", m_value);
    return true;
}

bool Association::save(Storage& storage) const
{
    Attributes& attributes = storage.attributes();
    attributes.setString("key", m_key);
    attributes.setString("value", m_value);
    return true;
}

}  // namespace Zyn
