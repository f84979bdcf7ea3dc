#pragma once
// What closing a document asks of the playback dispatcher, and the one the
// engine's side installs.
#include <cstdint>

// What closing a document asks of the playback dispatcher. The engine's
// side installs it; without one nothing plays.
class QelDocumentPlayback {
public:
    virtual ~QelDocumentPlayback() = default;
    virtual bool isPlaying(std::int32_t documentId) = 0;
    virtual void stopNow() = 0;
    virtual void releaseDocument(std::int32_t documentId) = 0;
    // Starts loading the document's samples; isLoadingSamples answers true
    // until the loader is done.
    virtual void loadDocumentSamples(std::int32_t documentId) { (void)documentId; }
    virtual bool isLoadingSamples() { return false; }
};

// The dispatcher side of closing; nullptr for none.
void setDocumentPlayback(QelDocumentPlayback* playback);
QelDocumentPlayback* documentPlayback();
