#include "playback/destination/ply_destination_factory.h"

#include "playback/destination/ply_null_destination.h"

#include <algorithm>

const char16_t* destinationTypeWord(int type)
{
    switch (type) {
    case kDestinationNone: return u"none";
    case kDestinationDefault: return u"default";
    case kDestinationReWire: return u"ReWire";
    case kDestinationCoreAudio: return u"CoreAudio";
    case kDestinationDirectSound: return u"DirectSound";
    case kDestinationWasapi: return u"WASAPI";
    case kDestinationAsio: return u"ASIO";
    case kDestinationNull: return u"null";
    default: return u"?";
    }
}

std::unique_ptr<Ply_destination> createDestination(int type)
{
    if (type == kDestinationNull)
        return std::make_unique<Ply_null_destination>();
    // The device destinations (default, ReWire, DirectSound, WASAPI, ASIO)
    // come with the device layer; none and CoreAudio never have one.
    return nullptr;
}

bool listAudioDevices(int /*type*/, std::vector<ustring>& names)
{
    names.clear();
    return false;
}

void sortDeviceNames(std::vector<ustring>& names)
{
    // std::u16string compares unit by unit as unsigned values and puts a
    // prefix before the longer string: exactly the order wanted, unlike a
    // code-point or locale order (which moves surrogate pairs and cases).
    std::sort(names.begin(), names.end());
}
