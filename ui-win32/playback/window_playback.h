#pragma once
// The score window's side of playback: play, stop and toggle, following the
// play position, the playback-state message, the sample load, the refreshes
// that tell the dispatcher about the document, and the boxes they show.
// Window thread only.
#include <cstdint>
#include <memory>

class QelModelessBox;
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
    // The "Locating samples..." box of an engine reset is up.
    bool locatingBoxShown() const;

private:
    void servePlayingFollow(Score_layout& layout, const Ply_display& record, bool force, bool wasPlayingState);

    QelScoreWindow& m_window;
    // A pending engine reset was seen: tracks re-synchronise once it ends.
    bool m_engine_reset_seen = false;
    std::unique_ptr<QelModelessBox> m_locating_box;
    std::unique_ptr<QelModelessBox> m_samples_box;
    // The audio-device notice, kept until the window goes.
    std::unique_ptr<QelMessageBox> m_notice_box;
};
