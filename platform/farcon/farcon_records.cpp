/*
 * Builds farcon records ready to send, with the header size, addressing and text fields filled in.
 * recordSizeOf is the one table of sizes by type; makeHeader reads it, and the record builders
 * start from makeHeader and copy their texts through copyTextField. Nothing here keeps state
 * between calls.
 */
#include "platform/farcon/farcon.h"

#include <algorithm>
#include <cstring>

namespace Korvanta::Farcon {

void copyTextField(char* field, std::size_t capacity, const char* text)
{
    // With no room at all, capacity - 1 below would wrap to a huge length.
    if (capacity == 0)
        return;
    // The zeros end the text and blank the rest of the field; a null text leaves the field empty.
    std::memset(field, 0, capacity);
    if (text == nullptr)
        return;
    std::size_t n = std::min(std::strlen(text), capacity - 1);
    // A text that fills the field may be cut inside a UTF-8 character, so n steps back to where
    // that character starts. With capacity 4, "abé" (61 62 C3 A9) gives n = 3; text[3] is a
    // continuation byte, so n becomes 2 and "ab" is copied.
    if (n == capacity - 1)
        while (n > 0 && (std::uint8_t(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, text, n);
}

bool isAttributeMessageType(std::int32_t type)
{
    return type == kTypeJsonMessage || type == kTypeBinaryMessage || type == kTypeZippedJsonMessage ||
           type == kTypeZippedBinaryMessage;
}

std::int32_t recordSizeOf(std::int32_t type)
{
    if (isAttributeMessageType(type))
        return std::int32_t(sizeof(AttributeMessageRecord));
    switch (type) {
    case kTypeFileRequest:
        return std::int32_t(sizeof(FileRequestRecord));
    case kTypeFileData:
        return std::int32_t(sizeof(FileDataRecord));
    case kTypeText:
        return std::int32_t(sizeof(TextMessageRecord));
    case kTypeKeepAlive:
        return std::int32_t(sizeof(MessageHeader));
    default:
        return 0;
    }
}

MessageHeader makeHeader(std::int32_t type, std::int32_t sender, std::int32_t receiver)
{
    MessageHeader header;
    header.type = type;
    const std::int32_t fixed = recordSizeOf(type);
    // A type without a fixed size starts as a bare header.
    header.size = fixed != 0 ? fixed : std::int32_t(sizeof(MessageHeader));
    header.sender = sender;
    header.receiver = receiver;
    return header;
}

FileRequestRecord makeFileRequest(std::int32_t sender, std::int32_t receiver, std::int32_t command, const char* path,
                                  const char* secondPath)
{
    FileRequestRecord request;
    request.header = makeHeader(kTypeFileRequest, sender, receiver);
    request.command = command;
    copyTextField(request.path, kPathFieldSize, path);
    copyTextField(request.secondPath, kPathFieldSize, secondPath);
    return request;
}

FileDataRecord makeFileAnswer(const FileRequestRecord& request, std::int16_t status)
{
    FileDataRecord answer;
    // The answer goes back the way the request came, so the two ends change places; transferId
    // ties it to its request.
    answer.header = makeHeader(kTypeFileData, request.header.receiver, request.header.sender);
    answer.transferId = request.transferId;
    answer.status = status;
    return answer;
}

TextMessageRecord makeTextMessage(std::int32_t sender, std::int32_t receiver, const char* text)
{
    TextMessageRecord record;
    record.header = makeHeader(kTypeText, sender, receiver);
    copyTextField(record.text, kTextFieldSize, text);
    return record;
}

}  // namespace Korvanta::Farcon
