#pragma once
// What keeps a film in step with the score: the films of the document's
// "Video control" packets loaded into a video session, the session made to
// follow playback, and the frame at the play position shown while stopped.
// The document is read on its window's thread into a Video_document_info;
// the session's thread works from that copy and never reads the document.

#include <cstdint>
#include <string>
#include <vector>

class Score_model;
namespace video {
class VideoSession;
}

// The document's video settings as the video thread uses them.
struct Video_document_info {
    std::int32_t document_id = 0;
    // "Video start frame" in seconds at the document's frame rate.
    double video_start = 0.0;
    // "Video volume", 0 to 2.
    float volume = 1.0f;
    // The "File full path" of each "Video control" packet in list order (UTF-8).
    std::vector<std::string> paths;
};

// Window thread of the document.
Video_document_info videoDocumentInfo(Score_model& document);

// One beginLoad, an openFile per path in order, one endLoad. Session's thread.
void loadVideos(const Video_document_info& info, video::VideoSession& session);
void loadVideos(Score_model& document, video::VideoSession& session);

// Pauses the film while another score plays or this one stops or holds,
// cues it while playback holds, and starts it at the current play time
// plus the video start while this score plays. Reads the dispatcher's play
// information; a copy refused while the dispatcher writes it changes
// nothing. Session's thread.
void syncVideoToPlayback(const Video_document_info& info, video::VideoSession& session);

// Unless the window plays: the film to the video start plus playTime
// (seconds). Session's thread.
void seekVideoToPlayPosition(const Video_document_info& info, bool playing, double playTime,
                             video::VideoSession& session);
