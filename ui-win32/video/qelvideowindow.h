#pragma once
// The video window of a score window: the film's picture (QelVideoView)
// over a strip of transport buttons and a volume slider. It lives on the
// video thread (qelvideothread.h): the score window makes the object, the
// thread makes and destroys its window, and every later request reaches it
// as a message posted to its window. It never reads the document or the
// editing state: the score window hands it copies of what it needs, and it
// answers with messages (commands, keys, the volume) to the score window.

#include "platform/window/window.h"
#include "ui-win32/application/qelappctl.h"
#include "ui-win32/dialogs/dialog.h"
#include "ui/edit/ui_edit_video_session.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QelVideoView;

namespace video_window {

// Below the picture, for the controls.
inline constexpr int kStripHeight = 34;
// The narrowest picture the window keeps.
inline constexpr int kMinPictureWidth = 300;
// The aspect without a film's natural size.
inline constexpr float kDefaultAspect = 4.0f / 3.0f;
// How long "Show Video" waits for the video thread to make the window.
inline constexpr std::uint32_t kCreateWaitMs = 5000;
// The name the window's placement is stored under.
inline constexpr char16_t kPlacementName[] = u"VideoWindow";
// The size the window opens at without a stored placement.
inline constexpr platform::window::Size kDefaultClient{640, 514};

// Control ids.
inline constexpr std::int32_t kPlay = 33620;
inline constexpr std::int32_t kStop = 33621;
inline constexpr std::int32_t kHitPoint = 33622;
inline constexpr std::int32_t kBack1 = 33616;
inline constexpr std::int32_t kForward1 = 33617;
inline constexpr std::int32_t kBack10 = 33618;
inline constexpr std::int32_t kForward10 = 33619;
inline constexpr std::int32_t kVolumeSlider = 4449;
inline constexpr std::int32_t kSliderRange = 1000;

// Which side of a drag sets the other.
enum class Sizing_axis : std::uint8_t { undecided = 1, height_drives = 2, width_drives = 3 };

// The client size a resize to proposed ends at, the film's aspect kept with
// the strip below it (natural sizes 0 mean 4:3). The axis is decided on the
// first change of a drag and kept until it is reset.
platform::window::Size keepAspect(platform::window::Size current, platform::window::Size proposed, int naturalWidth,
                                  int naturalHeight, Sizing_axis& axis);

// Where each control goes in a client area of that size.
struct Control_place {
    std::int32_t id;
    platform::window::Rect frame;
};
std::array<Control_place, 8> controlPlaces(platform::window::Size client);

// The slider's position for a "Video volume" and the volume for a position.
std::int32_t sliderPosition(float volume);
float sliderVolume(std::int32_t position);

}  // namespace video_window

// Thread messages of the video thread (lParam: the window object).
inline constexpr std::uint32_t kMsgCreateVideoWindow = platform::window::kUserMessage + 32;
inline constexpr std::uint32_t kMsgDestroyVideoWindow = platform::window::kUserMessage + 34;

// Messages the video window posts to its score window: a key typed in it
// (first: keysym | modifiers << 32 | flags << 40, second: the character) and
// the slider's volume (first: the volume × 1000).
inline constexpr std::uint32_t kMsgVideoKey = platform::window::kUserMessage + 61;
inline constexpr std::uint32_t kMsgVideoVolume = platform::window::kUserMessage + 62;
std::pair<std::intptr_t, std::intptr_t> packVideoKey(const platform::window::KeyEvent& event);
platform::window::KeyEvent unpackVideoKey(std::intptr_t first, std::intptr_t second);

class QelVideoWindow final : public Dialog {
public:
    // What the window hands back, on the video thread.
    struct Owner {
        // A message to the score window (commands, keys, the volume).
        std::function<void(std::uint32_t, std::uint64_t, std::int64_t)> post;
        // A message to every score window (closing).
        std::function<void(std::uint32_t, std::uint64_t, std::int64_t)> postToAll;
        // Stores the placement under "VideoWindow".
        std::function<void(const QelWindowPlacement&)> savePlacement;
    };

    // Any thread: the document's settings and the slider's starting volume.
    QelVideoWindow(Video_document_info info, Owner owner);
    ~QelVideoWindow() override;

    // ---- the video thread
    // Makes the window, hidden; answers whether it could. Either way the
    // waiting thread is released.
    bool createOn(platform::window::Display& display);
    void destroyOnThread();

    // ---- any thread
    // Until the window was made or failed, at most timeoutMs: true when made.
    bool waitCreated(std::uint32_t timeoutMs);
    bool windowValid() const { return m_window_valid.load(); }
    // The window's id once made, 0 before.
    platform::window::WindowId windowId()
    {
        std::lock_guard hold(m_lock);
        return m_window_id;
    }
    bool windowVisible() const { return m_window_visible.load(); }
    std::int32_t documentId() const { return m_info.document_id; }
    // Shows and raises the window, with the placement when one is given.
    void requestShow(const QelWindowPlacement* placement);
    // Loads the document's films into the session.
    void requestLoad();
    // The film follows playback (the score window's WM_USER+8).
    void requestFollow();
    // The frame at the play position, unless the score window plays
    // (WM_USER+30).
    void requestSeek(bool playing, double playTime);
    // As the close box.
    void requestClose();

    // ---- the video thread, for tests
    QelVideoView* view() const { return m_view.get(); }
    video_window::Sizing_axis sizingAxis() const { return m_axis; }
    // Runs a resize as the user makes it.
    void userResize(platform::window::Size proposed);
    void closeWindow();

    // ---- WindowListener
    void onResize(platform::window::Window& window, platform::window::Size size) override;
    void onKey(platform::window::Window& window, const platform::window::KeyEvent& event) override;
    void onPointer(platform::window::Window& window, const platform::window::PointerEvent& event) override;
    void onCloseRequest(platform::window::Window& window) override;
    void onPaint(platform::window::Window& window, platform::window::PaintContext& paint) override;

    // Keys typed in the window or its view; the video thread.
    void takeKey(const platform::window::KeyEvent& event);

protected:
    bool onInitDialog() override;
    void onCommand(std::int32_t id, std::int32_t code) override;
    std::intptr_t onNotify(std::int32_t id, std::int32_t code) override;
    bool onUserMessage(const platform::window::Message& message, std::intptr_t& result) override;

private:
    void postToSelf(std::uint32_t message);
    void placeControls(platform::window::Size client);
    // The least size and the film's aspect for the window manager.
    void updateSizeHints();
    void seekToEditPosition();
    void showNow();

    Owner m_owner;
    // Written before the window is made; read on the video thread.
    Video_document_info m_info;
    std::unique_ptr<QelVideoView> m_view;
    video_window::Sizing_axis m_axis = video_window::Sizing_axis::undecided;
    platform::window::Size m_client;
    std::uint32_t m_last_resize_ms = 0;

    std::mutex m_lock;
    // Under m_lock: what the score window handed over last.
    bool m_owner_playing = false;
    double m_owner_play_time = 0.0;
    bool m_has_placement = false;
    QelWindowPlacement m_placement;
    std::shared_ptr<platform::window::MessagePort> m_port;
    platform::window::WindowId m_window_id = 0;
    // 0 waiting, 1 made, 2 failed.
    int m_created = 0;
    std::condition_variable m_created_signal;

    std::atomic<bool> m_window_valid{false};
    std::atomic<bool> m_window_visible{false};
};
