// Writes the demo files from the demo score, the score-file fuzz seeds from
// the every-packet-type score, and the demo saved with its pickles.
#include "core/core_storage.h"
#include "platform/safe_file.h"
#include "score/model/score_model.h"
#include "score/model/score_model_open.h"
#include "score/storage/score_storage.h"
#include "text/text_convert.h"
#include "tools/make-demo/demo_score.h"

#include <exception>
#include <utility>

namespace {

// The slash is added only where it is needed: "out" and "out/" both give "out/name". An empty
// folder gives the bare name, which is a path relative to the current directory.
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
    using Builder = void (*)(Score_document&);
    const struct {
        const char* name;
        std::int32_t format;
        Builder build;
    } scores[] = {
        {kDemoXmlFile, kStorageFormatXml, &buildDemoScore},
        {kDemoBinaryFile, kStorageFormatBinary, &buildDemoScore},
        {kEnsembleXmlFile, kStorageFormatXml, &buildEnsembleScore},
        {kEnsembleBinaryFile, kStorageFormatBinary, &buildEnsembleScore},
    };
    // One context serves all the writes, and its error text is read right after the call that
    // failed.
    Core_storage context;
    for (const auto& score : scores) {
        Score_document document;
        // The builders report bad music by throwing, as checkMeasure does; here that becomes the
        // error text and a false return. Files written by earlier rows stay on disk.
        try {
            score.build(document);
        } catch (const std::exception& failure) {
            error = utf8StringToWide(failure.what());
            return false;
        }
        if (!writeScoreFileDirect(context, inFolder(folder, score.name), score.format, document)) {
            error = context.errorText();
            return false;
        }
        // Only the demo's binary row gets past the first two tests, so the header file is written
        // once. It has to follow the score's own write, which records the form in the header
        // packets.
        if (score.build == &buildDemoScore && score.format == kStorageFormatBinary &&
            !context.writePacketFile(inFolder(folder, kDemoHeaderFile), kStorageFormatXml, document.headerPackets())) {
            error = context.errorText();
            return false;
        }
    }
    // The MusicXML demo is plain text and bypasses the storage context, so a failure gets its own
    // message instead of context.errorText().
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

bool writeTutorialScores(const ustring& folder, ustring& error)
{
    Core_storage context;
    // The two tutorials come from the same generator and differ only in the number of parts, 1 and
    // 3.
    for (const auto& [name, parts] : {std::pair(kComputerTutorialFile, 1u), std::pair(kMidiTutorialFile, 3u)}) {
        Score_document document;
        buildGeneratedScore(document, parts, 8);
        if (!writeScoreFileDirect(context, inFolder(folder, name), kStorageFormatXml, document)) {
            error = context.errorText();
            return false;
        }
    }
    return true;
}

bool writeFuzzSeeds(const ustring& folder, ustring& error)
{
    Core_storage context;
    // The same score is built anew for each form, so neither seed carries what the other's write
    // left in the header.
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

bool writeLayoutBenchScore(const ustring& path, ustring& error)
{
    // Unlike its neighbours above, this takes the path of the file itself, not a folder.
    Core_storage context;
    Score_document built;
    buildLayoutBenchScore(built, kLayoutBenchParts, kLayoutBenchMeasures);
    if (!writeScoreFileDirect(context, path, kStorageFormatBinary, built)) {
        error = context.errorText();
        return false;
    }
    return true;
}

bool writePickledDemo(const ustring& path, ustring& error)
{
    Core_storage context;
    Score_document built;
    buildDemoScore(built);
    // This first save gives the loop below a file to open. Every later save goes to the same path,
    // so after a failure the file holds whatever the last completed write left there.
    if (!writeScoreFileDirect(context, path, kStorageFormatBinary, built)) {
        error = context.errorText();
        return false;
    }
    // The first open repairs the file (its pickle packets among it) and
    // numbers its items; pickles fit only a file the check keeps as it is,
    // so the second open, of the file the first one saved, makes them.
    for (int round = 0; round < 2; ++round) {
        // A new model in each round makes the second one start from the saved file alone, with
        // nothing kept in memory from the first.
        Score_model model;
        if (!openScoreModel(context, path, model, nullptr)) {
            error = context.errorText();
            return false;
        }
        // Every view is pasted up in both rounds, and in the second this comes before the
        // pickling. The view call gets error directly, so it is passed on unchanged.
        for (std::uint32_t view = 0; view < model.viewCount(); ++view)
            if (!pasteupViewOnDumpSurface(model, view, error))
                return false;
        // Rounds count from 0, so this is the second open.
        if (round == 1) {
            if (!model.pickleScoreMaps()) {
                error = u"The score maps of " + path + u" could not be pickled.";
                return false;
            }
            model.pickleAllLayouts();
        }
        // Both rounds save: the first so that the second can open the repaired file, the second to
        // store the pickles.
        if (!writeScoreFileDirect(context, path, kStorageFormatBinary, model)) {
            error = context.errorText();
            return false;
        }
    }
    return true;
}
