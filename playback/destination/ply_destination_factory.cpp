#include "playback/destination/ply_destination_factory.h"

#include "platform/audio/jack_output.h"
#include "platform/audio/pcm_output.h"
#include "playback/destination/ply_asio.h"
#include "playback/destination/ply_directsound.h"
#include "playback/destination/ply_null_destination.h"
#include "playback/destination/ply_wasapi.h"
#include "text/text_convert.h"
#include "util/log.h"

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
    switch (type) {
    case kDestinationDefault:
    case kDestinationDirectSound: return std::make_unique<Ply_directsound>();
    // Every system here offers it: no version check.
    case kDestinationWasapi: return std::make_unique<Ply_wasapi>();
    case kDestinationAsio: return std::make_unique<Ply_asio>();
    case kDestinationNull: return std::make_unique<Ply_null_destination>();
    // ReWire comes with its destination; none and CoreAudio never have one.
    default: return nullptr;
    }
}

bool listAudioDevices(int type, std::vector<ustring>& names)
{
    names.clear();
    std::vector<std::string> found;
    std::string error;
    switch (type) {
    case kDestinationDirectSound:
        if (!platform::listAlsaPcms(found, error)) {
            logMessage(kLogErrors, u"DirectSound DirectSoundEnumerate failed: %S", error.c_str());
            return false;
        }
        break;
    case kDestinationWasapi:
        if (!platform::listAlsaPcms(found, error)) {
            logMessage(kLogErrors, u"%s (%S)", u"Wasapi: error getting device collection", error.c_str());
            return false;
        }
        break;
    case kDestinationAsio:
        if (!platform::listJackTargets(found, error)) {
            logMessage(kLogAudioDevice, u"ASIO: no driver list (%S)", error.c_str());
            return false;
        }
        break;
    default: return false;
    }
    for (const std::string& name : found) {
        if (!name.empty())
            names.push_back(utf8StringToWide(name));
    }
    sortDeviceNames(names);
    return true;
}

void sortDeviceNames(std::vector<ustring>& names)
{
    // std::u16string compares unit by unit as unsigned values and puts a
    // prefix before the longer string: exactly the order wanted, unlike a
    // code-point or locale order (which moves surrogate pairs and cases).
    std::sort(names.begin(), names.end());
}
