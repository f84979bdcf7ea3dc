#include "cloud/io/json_archive.h"

#include "cloud/base/kernel.h"
#include "cloud/base/meta_class.h"
#include "text/text_convert.h"

#include "framework/text/json_reader.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace Zyn {

namespace {

constexpr const char* kTypeId = "__typeid";

Variant objectVariant(Object* object)
{
    Variant value;
    value.setObject(scriptObjectOf(object));
    return value;
}

Object* objectIn(const Variant& value)
{
    return value.kind() == Variant::kObject ? objectFrom(value.objectValue()) : nullptr;
}

String nameText(const CString& name)
{
    return String(name.chars() != nullptr ? name.chars() : "", kEncodingUtf8);
}

bool writeValue(IAttributeReceiver& target, const String& key, const Variant& value, std::uint32_t flags);

bool writeList(IAttributeReceiver& target, const String& key, const Attributes& list, std::uint32_t flags)
{
    target.beginObject(key);
    for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
        CString name;
        Variant value;
        if (!list.getAttributeName(name, i) || !list.getAttributeValue(value, i))
            return false;
        if (!writeValue(target, nameText(name), value, flags))
            return false;
    }
    target.endObject(key);
    return true;
}

bool writeValue(IAttributeReceiver& target, const String& key, const Variant& value, std::uint32_t flags)
{
    Object* object = objectIn(value);
    if (value.kind() != Variant::kObject) {
        target.setValue(key, value);
        return true;
    }
    if (auto* queue = dynamic_cast<AttributeQueue*>(object)) {
        target.beginArray(key);
        for (std::int32_t i = 0; i < queue->count(); ++i) {
            Variant element;
            if (auto* item = dynamic_cast<Attribute*>(queue->at(i)))
                element = item->getValue();
            else
                element = objectVariant(queue->at(i));
            if (!writeValue(target, String(), element, flags))
                return false;
        }
        target.endArray(key);
        return true;
    }
    if (auto* list = dynamic_cast<Attributes*>(object))
        return writeList(target, key, *list, flags);
    if (object == nullptr || (flags & kArchiveTypedObjects) == 0) {
        target.setValue(key, Variant());
        return true;
    }
    Attributes saved;
    Storage storage(saved);
    if (!object->save(storage))
        return false;
    saved.setString(kTypeId, String(object->getMetaClass().getClassName()));
    return writeList(target, key, saved, flags);
}

// Inner lists first: each list with a "__typeid" is replaced by the object
// it describes, or by an empty value when none can be made.
Variant resolved(const Variant& value);

void resolveInside(Attributes& list)
{
    for (std::int32_t i = 0; i < list.countAttributes(); ++i) {
        CString name;
        Variant value;
        list.getAttributeName(name, i);
        list.getAttributeValue(value, i);
        if (value.kind() != Variant::kObject)
            continue;
        const Variant replaced = resolved(value);
        if (objectIn(replaced) != objectIn(value))
            list.setAttribute(name.chars(), replaced, kAttributeTakeOver);
    }
}

Variant resolved(const Variant& value)
{
    Object* object = objectIn(value);
    if (auto* queue = dynamic_cast<AttributeQueue*>(object)) {
        for (std::int32_t i = 0; i < queue->count(); ++i) {
            auto* item = dynamic_cast<Attribute*>(queue->at(i));
            if (item == nullptr || item->getValue().kind() != Variant::kObject)
                continue;
            const Variant replaced = resolved(item->getValue());
            if (objectIn(replaced) != objectIn(item->getValue()))
                item->setValue(replaced, kAttributeTakeOver);
        }
        return value;
    }
    auto* list = dynamic_cast<Attributes*>(object);
    if (list == nullptr)
        return value;
    resolveInside(*list);
    const String type = list->getString(kTypeId);
    if (type.isEmpty())
        return value;
    CString className;
    className.appendString(type, kEncodingUtf8);
    Object* made = Kernel::instance().classList().createObject(className.chars());
    Storage storage(*list);
    if (made != nullptr && !made->load(storage)) {
        made->release();
        made = nullptr;
    }
    return made != nullptr ? objectVariant(made) : Variant();
}

String wideOfUtf8(const char* text)
{
    String result;
    if (text != nullptr && *text != '\0') {
        const ustring wide = utf8CStringToWide(text);
        result.append(wide.c_str(), static_cast<std::int32_t>(wide.size()));
    }
    return result;
}

// The reader's events straight into the builder. A name goes through as the
// reader gives it when it is ASCII; any other byte takes the round trip
// through UTF-16 that the framework's receivers make, so that the names
// stored are the same.
class BuilderEvents final : public Core::AttributeHandler {
public:
    explicit BuilderEvents(JsonAttributeBuilder& builder) : m_builder(builder) {}

    void beginObject(const char* name, std::int32_t) override { m_builder.beginObject(nameOf(name)); }
    void endObject(const char*, std::int32_t) override { m_builder.endObject(String()); }
    void beginArray(const char* name, std::int32_t) override { m_builder.beginArray(nameOf(name)); }
    void endArray(const char*, std::int32_t) override { m_builder.endArray(String()); }
    void setString(const char* name, const char* text, std::int32_t) override
    {
        // The variant borrows the text, which must outlive the call.
        const String value = textOf(text);
        Variant variant;
        variant.setString(value);
        m_builder.setValue(nameOf(name), variant);
    }
    void setBool(const char* name, bool value, std::int32_t) override
    {
        Variant variant;
        variant.setInt(value ? 1 : 0);
        m_builder.setValue(nameOf(name), variant);
    }
    void setDouble(const char* name, double value, std::int32_t) override
    {
        Variant variant;
        variant.setFloat(value);
        m_builder.setValue(nameOf(name), variant);
    }
    void setInt(const char* name, std::int64_t value, std::int32_t) override
    {
        Variant variant;
        variant.setInt64(value);
        m_builder.setValue(nameOf(name), variant);
    }
    void setNull(const char* name, std::int32_t) override { m_builder.setValue(nameOf(name), Variant()); }

private:
    // As wideOfUtf8, decoded into a buffer kept between values.
    String textOf(const char* text)
    {
        String result;
        if (text != nullptr && *text != '\0' && utf8ToUtf16Units(text, m_units))
            result.append(reinterpret_cast<const char16_t*>(m_units.data()), static_cast<std::int32_t>(m_units.size()));
        return result;
    }

    const char* nameOf(const char* name)
    {
        if (name == nullptr)
            return "";
        const char* at = name;
        while (*at != '\0' && static_cast<unsigned char>(*at) < 0x80)
            ++at;
        if (*at == '\0')
            return name;
        m_converted = CString();
        m_converted.appendString(wideOfUtf8(name), kEncodingUtf8);
        return m_converted.chars() != nullptr ? m_converted.chars() : "";
    }

    JsonAttributeBuilder& m_builder;
    CString m_converted;
    unit_vector m_units;
};

// Reports nothing: the reader's answer says whether it failed.
class QuietErrors final : public Core::Text::Json::ErrorHandler {
public:
    void onError(std::int64_t, const char*) override {}
};

}  // namespace

Result JsonAttributeBuilder::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr || (iid != kIidAttributeReceiver && iid != kIidUnknown))
        return kResultNoInterface;
    retain();
    *object = static_cast<IAttributeReceiver*>(this);
    return kResultOk;
}

JsonAttributeBuilder::~JsonAttributeBuilder()
{
    while (!m_frames.empty())
        closeFrame();
}

const CString& JsonAttributeBuilder::internedName(const char* name)
{
    if (m_names.empty())
        m_names.assign(kNameSlots, nullptr);
    std::uint32_t hash = 2166136261u;
    for (const char* at = name; *at != '\0'; ++at)
        hash = (hash ^ static_cast<unsigned char>(*at)) * 16777619u;
    for (std::size_t probe = 0; probe < kNameSlots; ++probe) {
        const CString*& slot = m_names[(hash + probe) % kNameSlots];
        if (slot == nullptr) {
            const CString& interned = CString::getConstant(name);
            // Half full at most, so that a probe ends soon.
            if (m_namesHeld < kNameSlots / 2) {
                slot = &interned;
                ++m_namesHeld;
            }
            return interned;
        }
        if (std::strcmp(slot->chars(), name) == 0)
            return *slot;
    }
    return CString::getConstant(name);
}

Attribute* JsonAttributeBuilder::pendingNamed(Frame& frame, const CString& interned)
{
    if (frame.names == nullptr) {
        const std::size_t held = m_pending.size() - frame.first;
        if (held < kLinearNames) {
            for (std::size_t i = frame.first; i < m_pending.size(); ++i)
                if (m_pending[i]->getName().chars() == interned.chars())
                    return m_pending[i];
            return nullptr;
        }
        frame.names = std::make_unique<std::unordered_map<const char*, Attribute*>>();
        for (std::size_t i = frame.first; i < m_pending.size(); ++i)
            frame.names->emplace(m_pending[i]->getName().chars(), m_pending[i]);
    }
    const auto found = frame.names->find(interned.chars());
    return found != frame.names->end() ? found->second : nullptr;
}

bool JsonAttributeBuilder::store(const char* name, const Variant& value, std::int32_t mode)
{
    Frame& frame = m_frames.back();
    if (frame.object == nullptr && frame.array == nullptr)
        return false;
    // Interned names are one text each: equal names share their characters.
    const CString& interned = internedName(frame.object != nullptr ? name : "");
    if (frame.object != nullptr) {
        // A repeated name replaces the earlier value where it stands.
        if (Attribute* earlier = pendingNamed(frame, interned)) {
            earlier->setValue(value, mode);
            return true;
        }
        if (Attribute* earlier = frame.object->findAttribute(name)) {
            earlier->setValue(value, mode);
            return true;
        }
    }
    // The name shares the interned constant's buffer.
    auto* attribute = new (std::nothrow) Attribute(interned, value, mode);
    if (attribute == nullptr)
        return false;
    m_pending.push_back(attribute);
    if (frame.names != nullptr)
        frame.names->emplace(interned.chars(), attribute);
    return true;
}

void JsonAttributeBuilder::push(Attributes* object, AttributeQueue* array)
{
    m_frames.push_back({object, array, m_pending.size(), nullptr});
}

void JsonAttributeBuilder::closeFrame()
{
    const Frame frame = std::move(m_frames.back());
    m_frames.pop_back();
    Attribute* const* items = m_pending.data() + frame.first;
    const auto count = static_cast<std::int32_t>(m_pending.size() - frame.first);
    if (count > 0) {
        if (frame.object != nullptr)
            frame.object->appendNew(items, count);
        else if (frame.array != nullptr)
            frame.array->appendItems(items, count);
    }
    m_pending.resize(frame.first);
}

void JsonAttributeBuilder::beginObject(const String& name)
{
    CString key;
    key.appendString(name, kEncodingUtf8);
    beginObject(key.chars() != nullptr ? key.chars() : "");
}

void JsonAttributeBuilder::beginObject(const char* utf8Name)
{
    if (m_frames.empty()) {
        push(&m_root, nullptr);
        return;
    }
    auto* list = static_cast<Attributes*>(newAttributes());
    if (list != nullptr && !store(utf8Name, objectVariant(list), kAttributeTakeOver)) {
        list->release();
        list = nullptr;
    }
    push(list, nullptr);
}

void JsonAttributeBuilder::beginArray(const String& name)
{
    CString key;
    key.appendString(name, kEncodingUtf8);
    beginArray(key.chars() != nullptr ? key.chars() : "");
}

void JsonAttributeBuilder::beginArray(const char* utf8Name)
{
    auto* queue = static_cast<AttributeQueue*>(newAttributeQueue());
    if (queue != nullptr) {
        if (m_frames.empty()) {
            if (!m_root.setAttribute("", objectVariant(queue), kAttributeTakeOver)) {
                queue->release();
                queue = nullptr;
            }
        } else if (!store(utf8Name, objectVariant(queue), kAttributeTakeOver)) {
            queue->release();
            queue = nullptr;
        }
    }
    push(nullptr, queue);
}

void JsonAttributeBuilder::endObject(const String&)
{
    if (!m_frames.empty())
        closeFrame();
}

void JsonAttributeBuilder::endArray(const String&)
{
    if (!m_frames.empty())
        closeFrame();
}

void JsonAttributeBuilder::setValue(const String& name, const Variant& value)
{
    CString key;
    key.appendString(name, kEncodingUtf8);
    setValue(key.chars() != nullptr ? key.chars() : "", value);
}

void JsonAttributeBuilder::setValue(const char* utf8Name, const Variant& value)
{
    if (m_frames.empty())
        return;
    store(utf8Name, value, kAttributeShare);
}

void JsonAttributeBuilder::finish()
{
    if ((m_flags & kArchiveTypedObjects) != 0)
        resolveInside(m_root);
}

bool JsonArchive::writeAttributes(const char*, const Attributes& attributes)
{
    auto* target = new (std::nothrow) CoreJsonTarget(&m_stream, (m_flags & kArchiveCompactWriter) != 0);
    if (target == nullptr)
        return false;
    const bool written = writeList(*target, String(), attributes, m_flags);
    const bool flushed = target->flush();
    target->release();
    return written && flushed;
}

bool JsonArchive::readAttributes(const char*, Attributes& attributes)
{
    // Built apart, so that a failed read leaves the list as it was.
    Attributes scratch;
    auto* builder = new (std::nothrow) JsonAttributeBuilder(scratch, m_flags);
    if (builder == nullptr)
        return false;
    bool parsed = false;
    {
        CoreStreamAdapter input(&m_stream);
        BuilderEvents events(*builder);
        QuietErrors errors;
        Core::Text::Json::Reader reader(input, events, errors);
        parsed = reader.parse();
    }
    if (parsed)
        builder->finish();
    builder->release();
    if (!parsed)
        return false;
    // An empty list takes the attributes as read; addFrom would look up
    // every name again, which grows with the square of a wide object.
    return attributes.takeAttributesOf(scratch) || attributes.addFrom(&scratch, nullptr);
}

}  // namespace Zyn
