#include "framework/portable/archiver.h"

#include "framework/portable/attributes.h"
#include "framework/portable/attributes_builder.h"
#include "framework/text/json_binary_reader.h"
#include "framework/text/json_writer.h"

namespace Core::Portable {

bool Archiver::readAttributes(Attributes& attributes)
{
    attributes.removeAll();
    AttributesBuilder builder(attributes, false);
    ErrorHandler errors;
    if (m_format == Format::kBinaryFormat) {
        Text::Json::BinaryReader reader(m_stream, builder, errors);
        return reader.parse();
    }
    Text::Json::Reader reader(m_stream, builder, errors);
    return reader.parse();
}

namespace {

void writeDocument(AttributeHandler& handler, const Attributes& attributes)
{
    handler.beginObject(nullptr, 0);
    for (std::int32_t i = 0; i < attributes.count(); ++i) {
        const Attribute* attribute = attributes.at(i);
        Archiver::writeValue(handler, attribute->name(), *attribute, 0);
    }
    handler.endObject(nullptr, 0);
}

}  // namespace

bool Archiver::writeAttributes(const Attributes& attributes)
{
    if (m_format == Format::kBinaryFormat) {
        Text::Json::BinaryWriter writer(m_stream);
        writeDocument(writer, attributes);
        return writer.getStatus();
    }
    Text::Json::Writer writer(m_stream);
    writer.setCompact((m_flags & kCompactFlag) != 0);
    writeDocument(writer, attributes);
    return writer.flush();
}

void Archiver::writeValue(AttributeHandler& handler, const char* name, const AttributeValue& value, std::int32_t flags)
{
    switch (value.kind()) {
    case AttributeKind::kEmptyValue:
        handler.setNull(name, flags);
        break;
    case AttributeKind::kIntValue:
        handler.setInt(name, value.intValue(), flags);
        break;
    case AttributeKind::kFloatValue:
        handler.setDouble(name, value.floatValue(), flags);
        break;
    case AttributeKind::kStringValue:
        handler.setString(name, value.stringValue(), flags);
        break;
    case AttributeKind::kQueueValue:
        if (const AttributeQueue* queue = value.queue()) {
            handler.beginArray(name, flags);
            for (std::int32_t i = 0; i < queue->count(); ++i)
                writeValue(handler, nullptr, *queue->at(i), 0);
            handler.endArray(name, flags);
        }
        break;
    case AttributeKind::kAttributesValue:
        if (const Attributes* list = value.attributes()) {
            handler.beginObject(name, flags);
            for (std::int32_t i = 0; i < list->count(); ++i) {
                const Attribute* attribute = list->at(i);
                writeValue(handler, attribute->name(), *attribute, 0);
            }
            handler.endObject(name, flags);
        }
        break;
    default:
        break;
    }
}

}  // namespace Core::Portable
