#include "playback/destination/ply_destination_factory.h"

#include <algorithm>

const char16_t* destinationTypeWord(int type)
{
    switch (type) {
    case kDestinationNone:
        return u"none";
    case kDestinationDefault:
        return u"default";
    case kDestinationReWire:
        return u"ReWire";
    case kDestinationCoreAudio:
        return u"CoreAudio";
    case kDestinationDirectSound:
        return u"DirectSound";
    case kDestinationWasapi:
        return u"WASAPI";
    case kDestinationAsio:
        return u"ASIO";
    case kDestinationNull:
        return u"null";
    default:
        return u"?";
    }
}

void sortDeviceNames(std::vector<ustring>& names)
{
    // std::u16string compares unit by unit as unsigned values and puts a
    // prefix before the longer string: exactly the order wanted, unlike a
    // code-point or locale order (which moves surrogate pairs and cases).
    std::sort(names.begin(), names.end());
}
