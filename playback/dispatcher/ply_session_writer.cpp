#include "playback/dispatcher/ply_session_writer.h"

#include "platform/safe_file.h"
#include "playback/dispatcher/ply_score_lists.h"
#include "score/maps/score_time.h"
#include "score/queries/score_measure_queries.h"
#include "text/format.h"
#include "text/text_convert.h"
#include "util/log.h"
#include "util/util_markup.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Track gains at or below this are silent in the session.
constexpr float kSilentSessionGain = -60.0f;
// Seconds the session runs past the score's end: the export's tail.
constexpr double kSessionTail = 5.0;

ustring quarterTempo(double whole_note_seconds)
{
    return formatWideString(u"%g", 60.0 / (whole_note_seconds * 0.25));
}

ustring quarters(double score_time)
{
    return formatWideString(u"%g", score_time * 4.0);
}

ustring meterText(const Score_timesig& timesig)
{
    return formatWideString(u"%d/%d", int(timesig.m_measure_length.m_count), int(timesig.m_measure_length.m_divis));
}

ustring sessionWriterUnitsText(const unit_vector& units)
{
    ustring out;
    utf16UnitsToWide(units, out);
    return out;
}

const Score_instrument* instrumentOf(Score_document& document, std::uint32_t track_ref)
{
    for (const Score_instrument& instrument : document.trackTables().m_instruments) {
        if (instrument.m_track_ref == track_ref)
            return &instrument;
    }
    return nullptr;
}

// Adds name after the current element and gives it the attributes.
void addElement(Util_markup& markup, const char16_t* name,
                std::initializer_list<std::pair<const char16_t*, ustring>> attributes)
{
    markup.addElem(name);
    const std::int32_t elem = markup.currentElem();
    for (const auto& [attribute, value] : attributes)
        markup.setAttribAt(elem, attribute, value.c_str());
}

}  // namespace

std::string sessionFileText(Score_document& document, const std::vector<Ply_render_item>& audio_files,
                            float sample_rate)
{
    Score_part& meta = document.metapart();
    const ustring length = formatWideString(u"%.12g", realTimeAtPos(document, endPos(meta)) + kSessionTail);

    const std::map<Score_pos, TTempo_info>& tempos = tempoMap(document);
    std::vector<std::pair<double, double>> tempo_entries;  // score time, seconds per whole note
    for (const auto& [position, info] : tempos) {
        // A pace of 0 would be an infinite tempo; such an entry is left out.
        if (info.m_rate > 0.0 && std::isfinite(info.m_rate))
            tempo_entries.emplace_back(scoreTimeAtPos(document, position), info.m_rate);
    }
    std::vector<Ply_measure_info> measures;
    buildMeasureInfo(document, measures);
    std::vector<Score_rehearsal_entry> marks;
    collectRehearsalMarks(meta, marks, false);

    Util_markup markup;
    addElement(
        markup, u"Session",
        {{u"samplerate", formatWideString(u"%d", int(sample_rate))},
         {u"tempo", tempo_entries.empty() ? ustring(u"120")
                                          : formatWideString(u"%.8g", 60.0 / (tempo_entries.front().second * 0.25))},
         {u"timesignature", measures.empty() ? ustring(u"4/4") : meterText(measures.front().timesig)}});
    markup.intoElem();

    addElement(markup, u"TempoMap", {});
    markup.intoElem();
    for (const auto& [time, pace] : tempo_entries)
        addElement(markup, u"Tempo", {{u"tempo", quarterTempo(pace)}, {u"ppq", quarters(time)}});
    markup.outOfElem();

    addElement(markup, u"TimeSignatures", {});
    markup.intoElem();
    const Score_timesig* previous = nullptr;
    for (const Ply_measure_info& measure : measures) {
        const Score_dur& meter = measure.timesig.m_measure_length;
        if (previous != nullptr && previous->m_measure_length.m_count == meter.m_count &&
            previous->m_measure_length.m_divis == meter.m_divis)
            continue;
        previous = &measure.timesig;
        addElement(markup, u"TimeSignature",
                   {{u"timesignature", meterText(measure.timesig)},
                    {u"ppq", quarters(scoreTimeAtPos(document, measure.position))}});
    }
    markup.outOfElem();

    addElement(markup, u"MarkerTrack", {});
    markup.intoElem();
    addElement(markup, u"Marker", {{u"name", u"Start"}, {u"start", u"0"}});
    addElement(markup, u"Marker", {{u"name", u"End"}, {u"start", length}});
    for (const Score_rehearsal_entry& mark : marks) {
        addElement(markup, u"Marker",
                   {{u"name", mark.m_full_name},
                    {u"start", formatWideString(u"%.12g", realTimeAtPos(document, mark.m_position))}});
    }
    markup.outOfElem();

    for (const Ply_render_item& item : audio_files) {
        Score_instrument fallback;
        const Score_instrument* found = instrumentOf(document, std::uint32_t(item.value));
        const Score_instrument& instrument = found != nullptr ? *found : fallback;
        const ustring name = sessionWriterUnitsText(instrument.m_track_name);
        const float gain = instrument.m_track_gain;
        const double volume = gain <= kSilentSessionGain ? 0.0 : std::pow(10.0, std::min(gain, 0.0f) / 20.0);
        const double pan = 0.5 - (double(instrument.m_track_panL) + double(instrument.m_track_panR)) / 4.0;
        const std::filesystem::path file(toUtf8(item.path));
        ustring id = u"{";
        id += instrument.uuidText();
        id += u'}';
        addElement(markup, u"AudioTrack",
                   {{u"name", name},
                    {u"speaker", u"1"},
                    {u"volume", formatWideString(u"%.8g", volume)},
                    {u"id", id},
                    {u"pan", formatWideString(u"%.8g", pan)}});
        markup.intoElem();
        addElement(markup, u"AudioEvent",
                   {{u"name", name},
                    {u"start", u"0"},
                    {u"offset", u"0"},
                    {u"length", length},
                    {u"url", u"./" + utf8StringToWide(file.filename().string())}});
        markup.outOfElem();
    }

    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    text += toUtf8(markup.docText());
    return text;
}

bool writeSessionFileAt(Score_document& document, const ustring& path, const std::vector<Ply_render_item>& audio_files,
                        float sample_rate)
{
    if (audio_files.empty())
        return true;
    const std::string text = sessionFileText(document, audio_files, sample_rate);
    int error = 0;
    if (platform::replaceFileContents(std::filesystem::path(toUtf8(path)), text.data(), text.size(), &error))
        return true;
    logMessage(kLogErrors, u"The session file %s could not be written: %S", path.c_str(), std::strerror(error));
    return false;
}
