/*
 * Turns a note event and its sampler request into the plain values a voice plays from, and turns a
 * bend curve into a small program of pitch steps that is played batch by batch. Preparation works
 * in seconds, decibels and semitones and stores frames, gains and ratios, so playing needs little
 * more than multiplication and counters. The glide program is shared between building, which
 * appends to its arrays, and stepping, which moves its run, point, pass and elapsed counters. It
 * must therefore be complete before the first step is taken.
 */
#include "playback/sampler/ply_sampler_setup.h"

#include "dsp/audio_samples.h"
#include "playback/dispatcher/ply_bend_curve.h"
#include "playback/dispatcher/ply_play_event.h"
#include "playback/sampler/ply_sample_set.h"
#include "playback/sampler/ply_sampler_request.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

namespace {

// Decibel limits handed to dbToGain. The dynamic level has its own pair; the two event gains share
// the track floor but have different ceilings, 20 dB for the first and 15 dB for the second.
constexpr float kSetupDynamicFloorDb = -100.0f;
constexpr float kSetupDynamicCeilingDb = 25.0f;
constexpr float kTrackFloorDb = -60.0f;
constexpr float kTrackCeilingDb = 20.0f;
constexpr float kSetupVolumeCeilingDb = 15.0f;
constexpr float kComponentScaling = 0.3f;
// Longer delays (from a damaged rule) are held here: a day at 48 kHz.
constexpr double kMaxDelayFrames = 48000.0 * 86400.0;
// A repeating segment plays at most this many passes.
constexpr std::uint32_t kMaxGlidePasses = 1u << 20;

// Rounds to the nearest frame. The negated test also turns NaN into 0, and the upper limit is
// checked before the cast because converting an out-of-range double is undefined.
std::uint32_t framesOf(double rate, double seconds)
{
    const double frames = std::round(rate * seconds);
    if (!(frames > 0.0))
        return 0;
    return frames >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(frames);
}

// The offset is in semitones. A spread point stores the frame-count-th root of its whole factor: 2
// semitones over 0.1 s at 48000 Hz is 4800 frames, and the stored factor multiplied 4800 times
// gives about 1.1225. A point that rounds to 0 frames becomes a plain jump, which also avoids
// dividing by zero.
Ply_glide_point makePoint(double rate, float offset, double seconds, bool spread)
{
    Ply_glide_point point;
    point.frames = framesOf(rate, seconds);
    point.factor = std::pow(kSemitoneRatio, static_cast<double>(offset));
    point.spread = spread && point.frames > 0;
    if (point.spread)
        point.factor = std::pow(point.factor, 1.0 / point.frames);
    return point;
}

}  // namespace

bool fillVoice(const Ply_play_event& event, const Ply_sampler_request& request, const Ply_sample_set& set,
               float link_rate, float tuning_cents, Ply_sampler_voice& voice)
{
    // The lookup comes before any write, so a failed call leaves the voice as it was.
    const Ply_sample_def* found = set.sampleForPitch(event.pitch);
    if (found == nullptr) {
        logMessage(kLogErrors, u"Sampler: no sample found for pitch %s (%s)", event.pitch.toString().c_str(),
                   set.m_debug_name.c_str());
        return false;
    }
    const Ply_sample_def& sample = *found;
    voice.note_number = static_cast<std::uint32_t>(event.note_number);
    voice.sample_set = &set;
    voice.sample_id = sample.m_sample_id;
    voice.channels = sample.m_sample_channels;
    voice.codec = static_cast<std::int32_t>(sample.m_codec);
    voice.frame_size = sample.m_frame_size;
    voice.end_frame = sample.m_sample_frames;
    voice.loop_begin = sample.m_loop_begin;
    voice.loop_end = sample.m_loop_end;
    voice.position = sample.m_tone_marker;

    // Both delays add up in output frames. An event delay of 250 ms at 48000 Hz gives 12000
    // frames, and a request delay of 0.5 s adds 24000, so the voice waits 36000. The cap of
    // 4,147,200,000 frames still fits the 32-bit field.
    const double rate = link_rate;
    double delay = 0.0;
    if (event.delay > 0)
        delay = std::trunc(static_cast<double>(event.delay) * rate / 1000.0);
    if (request.initial_delay_seconds > 0.0f)
        delay += std::trunc(rate * request.initial_delay_seconds);
    voice.delay =
        delay < kMaxDelayFrames ? static_cast<std::uint32_t>(delay) : static_cast<std::uint32_t>(kMaxDelayFrames);
    // The start offset counts frames of the sample, at the sample's own rate.
    if (request.sample_start_seconds > 0.0f)
        voice.position += framesOf(sample.m_sample_rate, request.sample_start_seconds);

    double ratio = 1.0;
    // Sets that report one or two samples keep their recorded pitch, so the tuning offset does not
    // reach them either. For the others, quarter tones are halved into semitones: 4 quarter tones
    // above the base pitch with 50 cents of tuning gives 2.5 semitones.
    if (!set.hasOneSample() && !set.hasTwoSamples()) {
        const double e = (event.pitch.quarterTones() - sample.m_base_pitch.quarterTones()) * 0.5 +
                         static_cast<double>(tuning_cents) / 100.0;
        if (e != 0.0)
            ratio = std::pow(kSemitoneRatio, e);
    }
    // Corrects for a sample rate that differs from the link's: 44100 Hz on a 48000 Hz link reads
    // 0.91875 source frames per output frame. A zero rate on either side skips the step.
    if (sample.m_sample_rate != 0 && link_rate > 0.0f && static_cast<float>(sample.m_sample_rate) != link_rate)
        ratio *= static_cast<double>(sample.m_sample_rate) / rate;
    voice.current_ratio = static_cast<float>(ratio);
    voice.start_ratio = voice.current_ratio;

    const float level =
        event.explicit_level != kNoDynamicOverride ? event.explicit_gain : set.gainAt(event.fractional_dynamic);
    voice.dynamic_gain = dbToGain(level, kSetupDynamicFloorDb, kSetupDynamicCeilingDb);
    voice.track_level_gain = dbToGain(event.first_gain, kTrackFloorDb, kTrackCeilingDb);
    voice.volume_gain = dbToGain(event.second_gain, kTrackFloorDb, kSetupVolumeCeilingDb) * request.volume_change;
    // An explicit request mode wins. Otherwise the voice follows ramps only if the event sets no
    // explicit level and the set is not single-shot.
    if (request.hairpin_mode == kHairpinFollow)
        voice.follows_ramps = true;
    else if (request.hairpin_mode == kHairpinNever)
        voice.follows_ramps = false;
    else
        voice.follows_ramps = event.explicit_level == kNoDynamicOverride && !set.singleShot();
    if (event.component != 0 && event.component_scaling != 0)
        voice.volume_gain *= kComponentScaling;
    return true;
}

bool buildGlides(const Ply_bend_curve& curve, float link_rate, Ply_glide_program& program)
{
    const double rate = link_rate;
    for (const Ply_bend_segment& segment : curve.segments) {
        if (segment.points.empty())
            continue;
        if (segment.periodic && !(segment.scaled_total > 0.0))
            continue;
        // Checked before anything of the segment is stored, so a run never refers to missing
        // points. The limits also keep the narrowing to 16 bits below lossless.
        if (program.run_count >= kMaxGlideRuns || program.point_count + segment.points.size() > kMaxGlidePoints) {
            logMessage(kLogSampler, u"Sampler: bend curve cut after %u segments", program.run_count);
            return false;
        }
        Ply_glide_run& run = program.runs[program.run_count++];
        run.first = static_cast<std::uint16_t>(program.point_count);
        run.count = static_cast<std::uint16_t>(segment.points.size());
        run.passes = 1;
        double pass_seconds = 0.0;
        for (const Ply_bend_point& p : segment.points) {
            const bool spread = p.scaled_duration != 0.0;
            if (segment.periodic) {
                // Points of a periodic segment hold fractions of the period, so their sum is the
                // length of one pass.
                const double d = p.duration * segment.period;
                pass_seconds += d;
                program.points[program.point_count++] = makePoint(rate, p.offset, d, spread);
            } else {
                program.points[program.point_count++] = makePoint(rate, p.offset, p.scaled_duration, spread);
            }
        }
        // A pass that takes no time would repeat for ever: it plays once.
        if (segment.periodic && pass_seconds > 0.0) {
            // Rounded up so the passes cover the whole segment: 1.0 s with passes of 0.3 s gives
            // 4. The limit is compared as a double, before the cast could overflow.
            const double passes = std::ceil(segment.scaled_total / pass_seconds);
            run.passes = passes >= kMaxGlidePasses ? kMaxGlidePasses
                                                   : std::max<std::uint32_t>(1, static_cast<std::uint32_t>(passes));
        }
    }
    return true;
}

// Moves on by at most one point per call. Once all runs are played it returns 1.0, which leaves
// the pitch unchanged.
double stepGlides(Ply_glide_program& program, std::uint32_t frames) noexcept
{
    if (program.empty())
        return 1.0;
    const Ply_glide_run& run = program.runs[program.run];
    const Ply_glide_point& point = program.points[run.first + program.point];
    double factor = 1.0;
    // A spread point raises its per-frame factor to the frames covered, limited to those it has
    // left. A jump returns its factor only at its start and 1.0 while it holds, otherwise it would
    // be applied again with each batch.
    if (point.spread)
        factor = std::pow(point.factor, static_cast<double>(std::min(frames, point.frames - program.elapsed)));
    else if (program.elapsed == 0)
        factor = point.factor;
    program.elapsed += frames;
    // The counters carry like digits: elapsed into point, point into pass, pass into run. A jump
    // of 0 frames is finished by the call that returns it.
    if (program.elapsed >= point.frames) {
        program.elapsed = 0;
        if (++program.point >= run.count) {
            program.point = 0;
            if (++program.pass >= run.passes) {
                program.pass = 0;
                ++program.run;
            }
        }
    }
    return factor;
}
