// Writes the demo files from the demo score and the score-file fuzz seeds
// from the every-packet-type score.
#include "core/core_storage.h"
#include "platform/safe_file.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <utility>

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
    const ustring musicxml = inFolder(folder, kDemoMusicXmlFile);
    const std::string text = demoMusicXml();
    if (!platform::replaceFileContents(std::filesystem::path(toUtf8(musicxml)), text.data(), text.size())) {
        error = u"The file " + musicxml + u" could not be written.";
        return false;
    }
    return true;
}

bool writeNewScoreTemplate(const ustring& folder, ustring& error)
{
    Score_document document;
    buildNewScoreTemplate(document);
    Core_storage context;
    if (!writeScoreFileDirect(context, inFolder(folder, kNewScoreTemplateFile), kStorageFormatXml, document)) {
        error = context.errorText();
        return false;
    }
    return true;
}

bool writeFuzzSeeds(const ustring& folder, ustring& error)
{
    Core_storage context;
    for (const auto& [name, format] :
         {std::pair(kEveryTypeXmlFile, kStorageFormatXml), std::pair(kEveryTypeBinaryFile, kStorageFormatBinary)}) {
        Score_document document;
        buildEveryPacketTypeScore(document);
        if (!writeScoreFileDirect(context, inFolder(folder, name), format, document)) {
            error = context.errorText();
            return false;
        }
    }
    return true;
}
