#pragma once
// The video feature: renders video streams into the player's window and
// places the picture: the centred 1/zoom part of it, letterboxed in the
// window at its aspect ratio.

#include "playback/video/player_feature.h"
#include "playback/video/player_window.h"

#include <array>
#include <mutex>

namespace platform::gfx {
class Canvas;
}

namespace video {

// A rectangle in normalised picture coordinates.
struct NormalisedRect {
    float left = 0, top = 0, right = 1, bottom = 1;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

using RendererClass = std::array<std::uint8_t, 16>;

class IPlayerVideo {
public:
    virtual ~IPlayerVideo() = default;
    virtual Result hasVideo(bool* has) = 0;
    virtual Result setVideoWindow(PlayerWindow* window) = 0;
    virtual Result setZoom(float zoom) = 0;
    virtual Result repaint() = 0;
    virtual Result setRendererClassA(const RendererClass& id) = 0;
    virtual Result setRendererClassB(const RendererClass& id) = 0;
    virtual Result getNativeVideoSize(PictureSize* size, PictureSize* aspect) = 0;
};

// Any thread; the player calls the common part under its lock.
class PlayerVideo final : public PlayerFeature<IPlayerVideo> {
public:
    Result onTopologyReady(MediaSession& session) override;
    Result reset() override;
    Result addBranch(StreamKind kind, Branch& branch) override;

    Result hasVideo(bool* has) override;
    Result setVideoWindow(PlayerWindow* window) override;
    Result setZoom(float zoom) override;
    Result repaint() override;
    Result setRendererClassA(const RendererClass& id) override;
    Result setRendererClassB(const RendererClass& id) override;
    Result getNativeVideoSize(PictureSize* size, PictureSize* aspect) override;

    // The part of the picture shown, as last placed.
    NormalisedRect sourceRect() const;
    // Window thread, while painting: the last frame in a window of that
    // size, the rest of the window black. False without a frame.
    bool paintFrame(platform::gfx::Canvas& canvas, int width, int height);

private:
    void placePicture();

    mutable std::mutex m_mutex;
    MediaSession* m_display = nullptr;
    PlayerWindow* m_window = nullptr;
    float m_zoom = 1.0f;
    RendererClass m_class_a{};
    RendererClass m_class_b{};
    NormalisedRect m_source;
};

}  // namespace video
