#pragma once
// What scrivo-convert does: IN's extension picks the reader, OUT's the
// writer, each from a small table that later converters extend.
//   readers  ".xml", ".musicxml", ".mxl" (import), ".scrivo" (score file)
//   writers  ".xml.scrivo" (score file, XML form), ".scrivo" (binary form),
//            ".pdf" (the pages of the first view that is not a device layout),
//            ".xml", ".musicxml" (MusicXML, the first layout)
// Extensions are compared without regard to letter case. The document is
// checked after reading, as the program does, before it is written.

#include "text/ustring.h"

#include <vector>

struct Convert_outcome {
    // The file the message is about: IN when reading failed, OUT otherwise.
    ustring m_file;
    ustring m_message;
    std::vector<ustring> m_warnings;
};

// True only when OUT was written whole; a failed save leaves what stood at
// OUT as it was.
bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome);
