#pragma once
// A media session that plays nothing: the test offers its streams, confirms
// its commands and reads what it was asked. Its listener calls run on the
// thread of the test call that makes them.

#include "platform/media/media_session.h"

#include <string>
#include <vector>

namespace platform::media {

class FakeMediaSession final : public MediaSession {
public:
    explicit FakeMediaSession(SessionListener& listener);

    // Set up by the test before the open completes.
    std::vector<StreamOffer> streams;
    std::uint32_t capability_bits = capability::kStart | capability::kSeek | capability::kPause |
                                    capability::kRateForward | capability::kRateReverse | capability::kNoNetwork;
    std::uint64_t length = 100'000'000;  // 10 s
    std::optional<std::int64_t> clock = 0;
    bool scrubbing = true;
    int channels = 2;
    bool confirm_close = true;  // confirm close at once

    // Every call, as "open PATH", "start", "startAt N", "pause", "stop",
    // "rate R", "rate R thinned", "close", "cancel", "volume V", "mute B",
    // "channels N V".
    std::vector<std::string> calls;
    std::string lastCall() const { return calls.empty() ? std::string() : calls.back(); }

    // Offers the streams, then reports the open: kOk and a ready topology
    // when every stream found its branch.
    void completeOpen();
    void failOpen(Result status);
    // A session event, as the event thread would deliver it.
    void deliver(std::uint32_t type, Result status = kOk, double value = 0);
    // Confirms the commands given so far, and those the confirmations
    // bring about, in order.
    void confirmAll();
    // The confirmations the commands given so far await.
    std::vector<std::uint32_t> awaiting;
    std::vector<Branch> branches;

    Result open(const std::string& path) override;
    void cancelOpen() override;
    Result start() override;
    Result startAt(std::int64_t position) override;
    Result pause() override;
    Result stop() override;
    Result close() override;
    bool rateSupported(double rate, bool thinned) const override;
    Result setRate(double rate, bool thinned) override;
    std::uint32_t capabilities() const override { return capability_bits; }
    std::uint64_t duration() const override { return length; }
    std::optional<std::int64_t> clockTime() const override { return clock; }
    bool hasAudio() const override;
    Result setVolume(float volume) override;
    Result setMute(bool mute) override;
    float volume() const override { return m_volume; }
    bool muted() const override { return m_mute; }
    int audioChannels() const override { return channels; }
    Result setChannelVolumes(const float* volumes, int count) override;
    bool hasVideo() const override;
    bool lastFrame(VideoFrame& frame) const override;

    // The frame lastFrame answers.
    VideoFrame frame;
    bool closed = false;

private:
    void record(std::string call);
    SessionListener& m_listener;
    float m_volume = 1.0f;
    bool m_mute = false;
    bool m_opening = false;
};

}  // namespace platform::media
