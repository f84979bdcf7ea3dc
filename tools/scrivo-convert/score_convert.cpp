#include "tools/scrivo-convert/score_convert.h"

#include "convert/conv_import.h"
#include "core/core_storage.h"
#include "score/check/score_document_check.h"
#include "score/check/score_open.h"
#include "score/storage/score_storage.h"

namespace {

using Reader = bool (*)(const ustring& path, Score_document& document, Convert_outcome& outcome);
using Writer = bool (*)(const ustring& path, Score_document& document, Convert_outcome& outcome);

bool importForeign(const ustring& path, Score_document& document, Convert_outcome& outcome)
{
    Conv_import_result result;
    if (!convert(path, document, result)) {
        outcome.m_message = result.m_message;
        outcome.m_warnings = result.m_warnings;
        return false;
    }
    outcome.m_warnings = result.m_warnings;
    if (!result.m_message.empty())
        outcome.m_warnings.push_back(result.m_message);
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    outcome.m_warnings.insert(outcome.m_warnings.end(), messages.begin(), messages.end());
    return true;
}

bool openScore(const ustring& path, Score_document& document, Convert_outcome& outcome)
{
    Core_storage context;
    const bool ok = openScoreFile(context, path, document);
    outcome.m_warnings = context.warnings();
    if (!ok)
        outcome.m_message = context.errorText();
    return ok;
}

bool writeScore(const ustring& path, Score_document& document, int format, Convert_outcome& outcome)
{
    Core_storage context;
    const bool ok = writeScoreFile(context, path, format, document);
    for (const ustring& warning : context.warnings())
        outcome.m_warnings.push_back(warning);
    if (!ok)
        outcome.m_message = context.errorText();
    return ok;
}

bool writeScoreXml(const ustring& path, Score_document& document, Convert_outcome& outcome)
{
    return writeScore(path, document, kStorageFormatXml, outcome);
}

bool writeScoreBinary(const ustring& path, Score_document& document, Convert_outcome& outcome)
{
    return writeScore(path, document, kStorageFormatBinary, outcome);
}

template <class Action>
struct Row {
    const char16_t* m_ending;
    Action m_action;
};

// Longer endings first: ".xml.scrivo" before ".scrivo".
const Row<Reader> kReaders[] = {
    {u".xml", &importForeign},
    {u".musicxml", &importForeign},
    {u".mxl", &importForeign},
    {u".scrivo", &openScore},
};
const Row<Writer> kWriters[] = {
    {u".xml.scrivo", &writeScoreXml},
    {u".scrivo", &writeScoreBinary},
};

bool endsWith(const ustring& path, ustring_view ending)
{
    if (path.size() < ending.size())
        return false;
    const ustring tail = asciiLower(ustring_view(path).substr(path.size() - ending.size()));
    return tail == ending;
}

template <class Action, std::size_t N>
const Row<Action>* rowFor(const Row<Action> (&rows)[N], const ustring& path)
{
    for (const Row<Action>& row : rows) {
        if (endsWith(path, row.m_ending))
            return &row;
    }
    return nullptr;
}

}  // namespace

bool convertFile(const ustring& in, const ustring& out, Convert_outcome& outcome)
{
    outcome = Convert_outcome();
    const Row<Writer>* writer = rowFor(kWriters, out);
    if (writer == nullptr) {
        outcome.m_file = out;
        outcome.m_message = u"No converter writes files with the extension \"" + pathExtension(out) + u"\".";
        return false;
    }
    Score_document document;
    const Row<Reader>* reader = rowFor(kReaders, in);
    outcome.m_file = in;
    if (reader == nullptr) {
        // The import's own refusal names the extension.
        Conv_import_result result;
        convert(in, document, result);
        outcome.m_message = result.m_message;
        return false;
    }
    if (!reader->m_action(in, document, outcome))
        return false;
    outcome.m_file = out;
    return writer->m_action(out, document, outcome);
}
