#pragma once
// The three features of a player: what depends on the kind of stream. The
// player offers every stream to them in the order audio, video, seeking,
// tells them when the topology is ready and of every session event, and
// resets them before its session closes.

#include "playback/video/player_codes.h"

#include <memory>

namespace video {

using platform::media::Branch;
using platform::media::MediaSession;
using platform::media::SessionEvent;
using platform::media::StreamKind;

class IPlayerFeature {
public:
    virtual ~IPlayerFeature() = default;
    virtual Result onTopologyReady(MediaSession& session) = 0;
    virtual Result reset() = 0;
    virtual Result onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event) = 0;
    // Streaming thread, while the file opens: sets the branch for a stream
    // of that kind, or refuses it. Touches no state of the feature.
    virtual Result addBranch(StreamKind kind, Branch& branch) = 0;
};

// The default bodies, over the feature's own interface.
template <class Interface>
class PlayerFeature : public IPlayerFeature, public Interface {
public:
    Result onTopologyReady(MediaSession& session) override
    {
        (void)session;
        return kOk;
    }
    Result reset() override { return kOk; }
    Result onSessionEvent(std::uint32_t type, Result status, const SessionEvent& event) override
    {
        (void)type;
        (void)status;
        (void)event;
        return kOk;
    }
    Result addBranch(StreamKind kind, Branch& branch) override
    {
        (void)kind;
        (void)branch;
        return kNotImplemented;
    }
};

enum class FeatureKind : int { audio = 0, video = 1, seeking = 2 };

// kInvalidArgument for another kind, kNotImplemented for a null out.
Result createFeature(int kind, std::unique_ptr<IPlayerFeature>* out);

}  // namespace video
