#pragma once
// Conv_base_writer: one export of a whole score document into a foreign
// file. The caller fills the titles, the software text and the layout id,
// calls write once, and shows m_error_text when write returns false. The
// document must have been through the full document check: writers read the
// maps, LCMs and rhythmic durations it derives. A writer never changes the
// document. Used on the thread that owns the document.

#include "text/ustring.h"

#include <cstdint>

class Score_document;

class Conv_base_writer {
public:
    Conv_base_writer() = default;
    virtual ~Conv_base_writer() = default;
    Conv_base_writer(const Conv_base_writer&) = delete;
    Conv_base_writer& operator=(const Conv_base_writer&) = delete;

    virtual ustring formatName() const = 0;
    // The extension without its dot, compared ignoring case.
    virtual bool acceptsExtension(ustring_view extension) const = 0;
    virtual ustring defaultExtension() const = 0;
    // Forgets any output file.
    virtual void reset() = 0;
    virtual void prepare(std::int32_t /*mode*/) {}
    // True only when the file at path was replaced whole; otherwise false
    // with m_error_text set, and what stood at path is left as it was.
    virtual bool write(Score_document& document, const ustring& path) = 0;

    ustring m_work_title;
    ustring m_movement_title;
    ustring m_composer;
    ustring m_rights;
    // "Layout ID" of the "Layout control" packet whose page setup and part
    // order are exported.
    std::int32_t m_layout_id = 0;
    ustring m_software;
    ustring m_error_text;
};

// "Scrivo" and the project's version, as writers name the program.
ustring convSoftwareText();
// The four title strings from the "Document" header packet, or, without
// one, the first three from the "Page text" packets styled 'titl', 'sbtl'
// and 'cred' of the layout with the given id.
void fillTitles(const Score_document& document, std::int32_t layout_id, Conv_base_writer& writer);
