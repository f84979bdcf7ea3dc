// Writes the demo files from the demo score.
#include "core/core_storage.h"
#include "score/storage/score_storage.h"
#include "tools/make-demo/demo_score.h"
#include "text/text_convert.h"

namespace {

ustring inFolder(const ustring& folder, const char* name)
{
    ustring path = folder;
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return path + utf8CStringToWide(name);
}

}  // namespace

bool writeDemoFiles(const ustring& folder, ustring& error)
{
    // A fresh document per form: writing records the form in the header.
    Score_document xml;
    buildDemoScore(xml);
    Core_storage context;
    if (!writeScoreFileDirect(context, inFolder(folder, kDemoXmlFile), kStorageFormatXml, xml)) {
        error = context.errorText();
        return false;
    }
    Score_document binary;
    buildDemoScore(binary);
    if (!writeScoreFileDirect(context, inFolder(folder, kDemoBinaryFile), kStorageFormatBinary, binary)) {
        error = context.errorText();
        return false;
    }
    if (!context.writePacketFile(inFolder(folder, kDemoHeaderFile), kStorageFormatXml, binary.headerPackets())) {
        error = context.errorText();
        return false;
    }
    return true;
}
