// scrivo-dump --compile: the playback compiler's note and position lists.
#include "tools/scrivo-dump/score_dump.h"

#include "core/core_storage.h"
#include "playback/dispatcher/ply_compile_parts.h"
#include "playback/dispatcher/ply_list_dumps.h"
#include "score/check/score_open.h"
#include "score/document/score_document.h"
#include "text/text_convert.h"

// The storage context collects messages while the file is read, so warnings are copied before the
// result is tested and a failed open still reports them. On failure out stays empty.
bool dumpCompile(const ustring& path, std::string& out, std::vector<ustring>& warnings, ustring& error)
{
    out.clear();
    Score_document document;
    Core_storage context;
    const bool ok = openScoreFile(context, path, document);
    warnings = context.warnings();
    if (!ok) {
        error = context.errorText();
        return false;
    }
    Ply_compiler compiler;
    std::vector<Ply_play_event> events;
    std::vector<Score_pos> positions;
    std::vector<Score_pos> beats;
    // compileDocument fills three lists; beats is required by the call but is not printed.
    compileDocument(compiler, document, {}, events, positions, beats);
    out += "Playback lists of " + toUtf8(path) + "\n";
    out += noteListText(events);
    out += positionListText(positions);
    return true;
}
