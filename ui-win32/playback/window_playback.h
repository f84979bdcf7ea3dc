#pragma once
// The score window's side of playback: play, stop and toggle, following the
// play position, the playback-state message, the sample load, the refreshes
// that tell the dispatcher about the document, the boxes they show, and the
// video window. Window thread only.
#include <cstdint>
#include <memory>

class QelModelessBox;
class QelVideoWindow;
class QelMessageBox;
class QelScoreWindow;
class Score_layout;
struct Ply_display;
struct QelEngineOpenResult;

class QelWindowPlayback {
public:
    explicit QelWindowPlayback(QelScoreWindow& window);
    ~QelWindowPlayback();
    QelWindowPlayback(const QelWindowPlayback&) = delete;
    QelWindowPlayback& operator=(const QelWindowPlayback&) = delete;

    void playCommand();
    void stopCommand();
    void togglePlayCommand();
    // WM_USER+8 (false); a change of the layout mode (true).
    void followPlayback(bool force);
    // WM_USER+9.
    void onPlaybackStateChanged();
    void loadDocumentSamples(bool showBox);
    void refreshPlaybackInstruments();
    void refreshPlaybackOutputs();
    void refreshPlaybackSetup();
    void refreshPlayingParts();
    // Once the window shows: the failure in the program's words, in a box
    // that does not hold the window, and in the log.
    void reportAudioDeviceFailure(const QelEngineOpenResult& result);
    // The first Play of the process while the audio output is closed.
    void tellPlaybackIsSilent();
    // The "Locating samples..." box of an engine reset is up.
    bool locatingBoxShown() const;

    // ---- the video window (window_video.cpp)
    // "Video Setup...": the document's video settings, one undo step.
    void videoSetupCommand();
    // The video window: closed before and shown after a new set-up.
    void closeVideoWindow();
    // "Show Video": the open window raised, else one made on the video
    // thread (waited for at most five seconds), loaded and shown.
    void showVideoWindow();
    // kCommandToggleVideo: closes a shown video window, else showVideoWindow.
    void toggleVideoWindowCommand();
    // The messages about the video window: the play position and state
    // (the film follows), a seek to the edit position, its closing, and what
    // it sends back (a key for the view, the slider's volume).
    bool onVideoWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam);
    std::shared_ptr<QelVideoWindow> videoWindow() const { return m_video_window; }

private:
    void servePlayingFollow(Score_layout& layout, const Ply_display& record, bool force, bool wasPlayingState);

    QelScoreWindow& m_window;
    // A pending engine reset was seen: tracks re-synchronise once it ends.
    bool m_engine_reset_seen = false;
    std::unique_ptr<QelModelessBox> m_locating_box;
    std::unique_ptr<QelModelessBox> m_samples_box;
    // The audio-device notice, kept until the window goes.
    std::unique_ptr<QelMessageBox> m_notice_box;
    // The video window object; its window lives on the video thread.
    std::shared_ptr<QelVideoWindow> m_video_window;
};
