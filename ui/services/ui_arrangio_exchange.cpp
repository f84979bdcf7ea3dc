/*
 * Builds the names and target lists of a send from plain values; the std::filesystem calls here
 * merely take paths apart and join them. Audio names go through trackAudioFileName and then
 * numberDuplicateNames, and the relative targets and asset names are derived from the numbered
 * result. The three lists of an audio plan therefore agree index by index. A notes plan has one
 * main file plus banks for the instruments whose playback link lies in the plug-in range.
 */
#include "ui/services/ui_arrangio_exchange.h"

#include "text/placeholder.h"
#include "text/text_convert.h"
#include "util/util_localization.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

bool namesItsTrack(std::int32_t reference)
{
    return reference == 100 || (reference >= 200 && reference <= 232) || (reference >= 300 && reference <= 428);
}

}  // namespace

Exchange_date localDate(std::time_t moment)
{
    // localtime_r fills this caller-owned buffer, not a shared one. If it fails, the result is the
    // default date, 1900-01-01.
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr)
        return {};
    // tm_year counts from 1900 and tm_mon from 0, so 126, 11, 14 becomes 2026-12-14.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string datedFolderName(const Exchange_date& date, ustring_view baseName)
{
    char day[32];
    // Zero padding makes the names sort by date: 2027, 3, 5 gives "2027-03-05 ", whose last space
    // parts the day from the base name.
    std::snprintf(day, sizeof day, "%04d-%02d-%02d ", date.year, date.month, date.day);
    return day + toUtf8(baseName);
}

std::string exchangeFileName(const Exchange_date& date, ustring_view baseName, std::int32_t sendKind)
{
    const char* extension = sendKind == 1 ? ".tapelog" : (sendKind == 2 || sendKind == 3) ? ".scrivex" : "";
    // For base name "Song" and kind 1 this gives "2026-12-14 Song/Song.tapelog".
    return datedFolderName(date, baseName) + "/" + toUtf8(baseName) + extension;
}

ustring trackAudioFileName(ustring_view trackName, ustring_view trackAbbreviation, std::int32_t trackReference,
                           ustring_view extension)
{
    // The ranges include their ends: reference 232 takes the track name, 233 the abbreviation.
    ustring name(namesItsTrack(trackReference) ? trackName : trackAbbreviation);
    // Keeps "Vln." with ".wav" from becoming "Vln..wav". The empty test must come first, as back()
    // on empty text is undefined.
    if (!name.empty() && name.back() == u'.')
        name.pop_back();
    return name + ustring(extension);
}

void numberDuplicateNames(std::vector<Ply_render_item>& targets)
{
    // Counting needs its own pass, because the first of several equal paths must be numbered too.
    std::map<ustring, std::int32_t> counts;
    for (const Ply_render_item& target : targets)
        ++counts[target.path];
    std::map<ustring, std::int32_t> numbers;
    for (Ply_render_item& target : targets) {
        if (counts[target.path] < 2)
            continue;
        // The number is looked up under the old path, before that is overwritten below. Two
        // targets "/m/Vln.wav" become "/m/Vln (1).wav" and "/m/Vln (2).wav".
        const std::int32_t n = ++numbers[target.path];
        const std::filesystem::path path(toUtf8(target.path));
        const std::string name = path.stem().string() + " (" + std::to_string(n) + ")" + path.extension().string();
        target.path = utf8StringToWide((path.parent_path() / name).string());
    }
}

Exchange_audio_plan planAudioBounce(const std::vector<Exchange_instrument>& instruments,
                                    const std::filesystem::path& mediaFolder, ustring_view extension)
{
    Exchange_audio_plan plan;
    const ustring folder = utf8StringToWide(mediaFolder.string());
    for (const Exchange_instrument& instrument : instruments) {
        const ustring name = trackAudioFileName(instrument.trackName, instrument.trackAbbreviation,
                                                instrument.trackReference, extension);
        plan.targets.push_back({folder + u"/" + name, instrument.trackReference});
    }
    numberDuplicateNames(plan.targets);
    for (const Ply_render_item& target : plan.targets) {
        const std::string name = std::filesystem::path(toUtf8(target.path)).filename().string();
        plan.assets.push_back("Media/" + name);
        plan.relativeTargets.push_back({utf8StringToWide("Media/" + name), target.value});
    }
    return plan;
}

Exchange_notes_plan planNotesBounce(const std::vector<Exchange_instrument>& instruments,
                                    const std::filesystem::path& exchangeFolder,
                                    const std::filesystem::path& presetsFolder, ustring_view baseName)
{
    Exchange_notes_plan plan;
    plan.main = {utf8StringToWide(exchangeFolder.string()) + u"/" + ustring(baseName) + u".scrivex", 100};
    for (const Exchange_instrument& instrument : instruments) {
        // Links 5 to 14 pass; 4 and 15 get no bank.
        if (instrument.playbackLink < kFirstPluginLink || instrument.playbackLink > kLastPluginLink)
            continue;
        const ustring reference = utf8StringToWide(std::to_string(instrument.trackReference));
        const ustring name = fillPlaceholder(translate(u"%1%.fxb", __FILE__), reference);
        plan.presets.push_back({utf8StringToWide(presetsFolder.string()) + u"/" + name, instrument.trackReference});
        // The "Presets" step matters: the link's openForRead goes by that parent name to find the
        // presets folder, just as it does for "Media".
        plan.assets.push_back("./Presets/" + toUtf8(name));
    }
    return plan;
}
