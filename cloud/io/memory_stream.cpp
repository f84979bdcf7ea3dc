#include "cloud/io/memory_stream.h"

#include "cloud/base/meta_class.h"
#include "cloud/base/url_encoder.h"
#include "cloud/base/url_parameters.h"
#include "text/text_convert.h"

#include <cstring>
#include <new>
#include <string>

namespace Zyn {

namespace {

String fromUtf8(const char* text)
{
    String result;
    if (text != nullptr && *text != '\0') {
        const ustring wide = utf8CStringToWide(text);
        result.append(wide.c_str(), static_cast<std::int32_t>(wide.size()));
    }
    return result;
}

std::string utf8Of(const String& text)
{
    return toUtf8(text.view());
}

}  // namespace

Result MemoryStream::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidStream || iid == kIidMemoryStream || iid == kIidUnknown) {
        retain();
        *object = static_cast<IMemoryStream*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

const MetaClass& MemoryStreamObject::metaClass()
{
    static MetaClass record(&Object::metaClass(), nullptr, "MemoryStreamObject", nullptr);
    return record;
}

const MetaClass& MemoryStreamObject::getMetaClass() const
{
    return metaClass();
}

Result MemoryStreamObject::queryInterface(const Iid& iid, void** object)
{
    if (object != nullptr && (iid == kIidStream || iid == kIidMemoryStream)) {
        retain();
        *object = static_cast<IMemoryStream*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

std::int32_t MemoryStream::read(void* buffer, std::int32_t size)
{
    return m_core.readBytes(buffer, size);
}

std::int32_t MemoryStream::write(const void* buffer, std::int32_t size)
{
    return m_core.writeBytes(buffer, size);
}

std::int64_t MemoryStream::tell()
{
    return m_core.getPosition();
}

std::int64_t MemoryStream::seek(std::int64_t offset, std::int32_t mode)
{
    return m_core.setPosition(offset, mode);
}

bool MemoryStream::allocate(std::int32_t n)
{
    return n >= 0 && m_core.allocate(static_cast<std::uint32_t>(n));
}

MemoryStream* createFormDataStream(const IUrlParameters& parameters)
{
    const UrlEncoder encoder(UrlEncoder::kFormMode, kEncodingUtf8);
    // Encoded text is ASCII only, so its UTF-8 form is its byte form.
    const std::string text = utf8Of(encoder.encodeParameters(parameters));
    auto* stream = new (std::nothrow) MemoryStream;
    if (stream == nullptr)
        return nullptr;
    const auto length = static_cast<std::int32_t>(text.size());
    if (!stream->allocate(length + 1)) {
        stream->release();
        return nullptr;
    }
    std::memcpy(stream->getMemory(), text.c_str(), text.size() + 1);
    stream->setSize(length);
    return stream;
}

CoreStreamAdapter::CoreStreamAdapter(IStream* stream) : m_stream(stream)
{
    if (m_stream != nullptr)
        m_stream->retain();
}

CoreStreamAdapter::~CoreStreamAdapter()
{
    releaseInterface(m_stream);
}

std::int64_t CoreStreamAdapter::getPosition()
{
    return m_stream != nullptr ? m_stream->tell() : 0;
}

std::int64_t CoreStreamAdapter::setPosition(std::int64_t offset, std::int32_t mode)
{
    if (m_stream == nullptr)
        return 0;
    if (!m_stream->isSeekable())
        return m_stream->tell();
    return m_stream->seek(offset, mode);
}

std::int32_t CoreStreamAdapter::readBytes(void* buffer, std::int32_t count)
{
    return m_stream != nullptr ? m_stream->read(buffer, count) : -1;
}

std::int32_t CoreStreamAdapter::writeBytes(const void* data, std::int32_t count)
{
    return m_stream != nullptr ? m_stream->write(data, count) : -1;
}

void CoreAttributeReceiver::beginObject(const char* name, std::int32_t)
{
    m_receiver.beginObject(fromUtf8(name));
}

void CoreAttributeReceiver::endObject(const char* name, std::int32_t)
{
    m_receiver.endObject(fromUtf8(name));
}

void CoreAttributeReceiver::beginArray(const char* name, std::int32_t)
{
    m_receiver.beginArray(fromUtf8(name));
}

void CoreAttributeReceiver::endArray(const char* name, std::int32_t)
{
    m_receiver.endArray(fromUtf8(name));
}

void CoreAttributeReceiver::setString(const char* name, const char* text, std::int32_t)
{
    const String value = fromUtf8(text);
    Variant variant;
    variant.setString(value);
    m_receiver.setValue(fromUtf8(name), variant);
}

void CoreAttributeReceiver::setBool(const char* name, bool value, std::int32_t)
{
    Variant variant;
    variant.setInt(value ? 1 : 0);
    m_receiver.setValue(fromUtf8(name), variant);
}

void CoreAttributeReceiver::setDouble(const char* name, double value, std::int32_t)
{
    Variant variant;
    variant.setFloat(value);
    m_receiver.setValue(fromUtf8(name), variant);
}

void CoreAttributeReceiver::setInt(const char* name, std::int64_t value, std::int32_t)
{
    Variant variant;
    variant.setInt64(value);
    m_receiver.setValue(fromUtf8(name), variant);
}

void CoreAttributeReceiver::setNull(const char* name, std::int32_t)
{
    m_receiver.setValue(fromUtf8(name), Variant());
}

CoreJsonTarget::CoreJsonTarget(IStream* stream, bool compact) : m_adapter(stream), m_writer(m_adapter)
{
    m_writer.setCompact(compact);
}

CoreJsonTarget::~CoreJsonTarget()
{
    m_writer.flush();
}

Result CoreJsonTarget::queryInterface(const Iid& iid, void** object)
{
    if (object == nullptr)
        return kResultInvalidPointer;
    if (iid == kIidAttributeReceiver || iid == kIidUnknown) {
        retain();
        *object = static_cast<IAttributeReceiver*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kResultNoInterface;
}

void CoreJsonTarget::beginObject(const String& name)
{
    m_writer.beginObject(utf8Of(name).c_str(), 0);
}

void CoreJsonTarget::endObject(const String& name)
{
    m_writer.endObject(utf8Of(name).c_str(), 0);
}

void CoreJsonTarget::beginArray(const String& name)
{
    m_writer.beginArray(utf8Of(name).c_str(), 0);
}

void CoreJsonTarget::endArray(const String& name)
{
    m_writer.endArray(utf8Of(name).c_str(), 0);
}

void CoreJsonTarget::setValue(const String& name, const Variant& value)
{
    setValue(utf8Of(name).c_str(), value);
}

void CoreJsonTarget::setValue(const char* utf8Name, const Variant& value)
{
    switch (value.kind()) {
    case Variant::kInt:
        m_writer.setInt(utf8Name, value.intValue(), 0);
        break;
    case Variant::kFloat:
        m_writer.setDouble(utf8Name, value.floatValue(), 0);
        break;
    case Variant::kString:
        m_writer.setString(utf8Name, utf8Of(value.asString()).c_str(), 0);
        break;
    default:
        m_writer.setNull(utf8Name, 0);
        break;
    }
}

}  // namespace Zyn
