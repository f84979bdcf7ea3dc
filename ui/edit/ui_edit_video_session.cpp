#include "ui/edit/ui_edit_video_session.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_property_ids.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_display.h"
#include "playback/video/video_engine.h"
#include "score/model/score_model.h"
#include "score_tools/score_timecode.h"
#include "text/text_convert.h"

namespace {

constexpr int kStatePlaying = int(video::SessionState::playing);

}  // namespace

Video_document_info videoDocumentInfo(Score_model& document)
{
    Video_document_info info;
    info.document_id = document.documentId();
    Score_video_control control;
    document.videoControl(control);
    if (control.m_has_video) {
        info.video_start = timecodeToSeconds(control.m_video_start, control.m_frame_rate_kind);
        info.volume = control.m_video_volume;
    }
    Score_part_cursor cursor = document.documentPacketCursorFiltered(Score_part_filter::ofType(PACKET_VIDEO_CONTROL));
    while (cursor.stepForward()) {
        ustring path;
        cursor.packet()->getString(PROP_FILE_FULL_PATH, path);
        info.paths.push_back(toUtf8(path));
    }
    return info;
}

void loadVideos(const Video_document_info& info, video::VideoSession& session)
{
    session.beginLoad();
    for (const std::string& path : info.paths)
        session.openFile(path.c_str());
    session.endLoad();
}

void loadVideos(Score_model& document, video::VideoSession& session)
{
    loadVideos(videoDocumentInfo(document), session);
}

void syncVideoToPlayback(const Video_document_info& info, video::VideoSession& session)
{
    const int state = session.getState();
    Ply_control* dispatcher = getDispatcher();
    const bool ours = dispatcher != nullptr && dispatcher->playingDocument() == info.document_id;
    if (!ours) {
        if (state == kStatePlaying)
            session.pause();
        return;
    }
    const bool playing = dispatcher->isPlaying();
    Ply_display display;
    if (playing && !dispatcher->copyDisplay(display))
        return;
    const bool hold = display.holding || display.hold_pending;
    if (state == kStatePlaying && (!playing || hold))
        session.pause();
    // While it holds, the play time is where the run stands.
    if (hold)
        session.seekTo(display.playing_time + info.video_start);
    // From the current play time, not the run's start: a film that became
    // ready after the run began joins the music where it is.
    if (playing && state != kStatePlaying && !hold) {
        session.setVolume(info.volume);
        session.playFrom(display.playing_time + info.video_start, 0);
    }
}

void seekVideoToPlayPosition(const Video_document_info& info, bool playing, double playTime,
                             video::VideoSession& session)
{
    if (!playing)
        session.seekTo(info.video_start + playTime);
}
