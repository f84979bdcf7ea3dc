#pragma once
// The video layer under the video window: one engine for the process and,
// per video window, one session that opens the score's film, renders it
// into the window and answers seek, play, pause and volume requests. Every
// operation answers false (or 0, or state 1) instead of raising.

#include "playback/video/mf_player.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::gfx {
class Canvas;
}

namespace video {

// Session states: the player's state plus one.
enum class SessionState : int {
    closed = 1,
    opening = 2,
    ready = 3,
    playing = 4,
    paused = 5,
    ended = 6,
    buffering = 7,
    shut_down = 8,
};

using StateCallback = void (*)(void* context, int state);

// Video thread, except openFile (a score window's thread, once).
class VideoSession {
public:
    virtual ~VideoSession() = default;
    virtual void beginLoad() = 0;
    // A UTF-8 path of a local film.
    virtual bool openFile(const char* path) = 0;
    virtual bool flagQuery() = 0;
    virtual int countQuery() = 0;
    virtual bool endLoad() = 0;
    virtual bool attachWindow(PlayerWindow* window) = 0;
    virtual bool close() = 0;
    virtual bool hasWindow() = 0;
    // Window thread, while painting a window of that size.
    virtual void paint(platform::gfx::Canvas& canvas, int width, int height);
    virtual void resize(int width, int height);
    virtual void hookA();
    virtual int getState() = 0;
    virtual int naturalWidth() = 0;
    virtual int naturalHeight() = 0;
    virtual bool setStateCallback(StateCallback callback, void* context) = 0;
    virtual void hookB() = 0;
    // 0.0 to 2.0.
    virtual bool setVolume(float volume) = 0;
    virtual bool seekTo(double seconds) = 0;
    // The stamp is not used.
    virtual bool playFrom(double seconds, std::int64_t stamp) = 0;
    virtual bool play() = 0;
    virtual bool pause() = 0;
};

class VideoEngine {
public:
    virtual ~VideoEngine() = default;
    virtual std::unique_ptr<VideoSession> createSession() = 0;
    // The accepted extensions, separated by ";".
    virtual std::string fileTypes() = 0;
};

// The longest path openFile passes on, in UTF-16 units.
inline constexpr std::size_t kMaxPathUnits = 259;
// What paint shows while a film opens or after shut-down.
inline constexpr std::uint32_t kOpeningFill = 0xFFF0F0F0u;

class VideoSessionMMF final : public VideoSession {
public:
    explicit VideoSessionMMF(SessionFactory factory = mediaSessionFactory());
    ~VideoSessionMMF() override;

    void beginLoad() override {}
    bool openFile(const char* path) override;
    bool flagQuery() override { return true; }
    int countQuery() override { return 1; }
    bool endLoad() override { return true; }
    bool attachWindow(PlayerWindow* window) override;
    bool close() override;
    bool hasWindow() override { return m_paint_window != nullptr; }
    void paint(platform::gfx::Canvas& canvas, int width, int height) override;
    void resize(int width, int height) override;
    int getState() override;
    int naturalWidth() override;
    int naturalHeight() override;
    bool setStateCallback(StateCallback callback, void* context) override;
    void hookB() override {}
    bool setVolume(float volume) override;
    bool seekTo(double seconds) override;
    bool playFrom(double seconds, std::int64_t stamp) override;
    bool play() override;
    bool pause() override;

    // The player and its features, for tests; null before attachWindow.
    MFPlayer* player() const { return m_player.get(); }

private:
    // The player's state when the film is ready (states 2 to 5), else -1.
    int readyPlayerState();
    static std::int64_t toUnits(double seconds);

    SessionFactory m_factory;
    std::unique_ptr<MFPlayer> m_player;
    IPlayerVideo* m_video = nullptr;
    IPlayerAudio* m_audio = nullptr;
    IPlayerSeeking* m_seeking = nullptr;
    PlayerWindow* m_attached_window = nullptr;
    PlayerWindow* m_paint_window = nullptr;
    void* m_reserved = nullptr;
};

class VideoEngineMMF final : public VideoEngine {
public:
    explicit VideoEngineMMF(SessionFactory factory = mediaSessionFactory());
    std::unique_ptr<VideoSession> createSession() override;
    std::string fileTypes() override { return "mp4;m4v"; }

private:
    SessionFactory m_factory;
};

// The process's engine: made by the shell's start-up before the video
// thread, destroyed as the last step of its shut-down. Main thread.
void createVideoEngine();
void destroyVideoEngine();
// Any thread, between the two.
VideoEngine* videoEngine();

}  // namespace video
