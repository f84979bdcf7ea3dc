#pragma once
// Conv_tapelog_reader: a live recorder's session (XML, positions in quarter
// notes) becomes a score skeleton: 31 measures carrying the session's time
// signatures, tempos and markers, and one "Mixdown" part whose "Audio file"
// packet points at the session's first audio file. No notes are imported.
// Used on the thread of the window that imports.
#include "convert/conv_base_reader.h"
#include "text/ustring.h"

#include <vector>

class Util_markup;

struct Conv_tapelog_entry {
    double m_ppq = 0.0;  // position in quarter notes
    ustring m_text;
};

class Conv_tapelog_reader : public Conv_base_reader {
public:
    ustring formatName() const override { return u"Tapelog"; }
    bool acceptsExtension(ustring_view extension) const override;
    void reset() override {}
    bool read(Score_document& document, const ustring& path) override;
    // What read does once the file is parsed; folder is the session's folder.
    bool readMarkup(Score_document& document, Util_markup& markup, const ustring& folder);

    ustring m_folder;
    ustring m_session_tempo;
    ustring m_session_time_signature;
    std::vector<Conv_tapelog_entry> m_time_signatures;
    std::vector<Conv_tapelog_entry> m_tempos;
    std::vector<Conv_tapelog_entry> m_markers;  // sorted by position
    std::vector<ustring> m_audio_files;

private:
    bool parseSession(Util_markup& markup);
    void buildMetapart(Score_document& document);
    void addMixdownPart(Score_document& document);
    void audioFilePacket(Core_packet& packet) const;
};
