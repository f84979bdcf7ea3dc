#include "score/check/score_open.h"

#include "score/check/score_document_check.h"
#include "score/storage/score_storage.h"

#include <vector>

bool openScoreFile(Core_storage& context, const ustring& path, Score_document& document)
{
    if (!loadScoreFile(context, path, document))
        return false;
    std::vector<ustring> messages;
    checkDocument(document, false, messages);
    for (ustring& message : messages)
        context.addWarning(std::move(message));
    return true;
}
