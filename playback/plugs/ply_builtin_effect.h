#pragma once
// The base of the effects the program brings along (distortion, reverb, amp
// simulator, and the wrappers of the equaliser, compressor and limiter). The
// effects host builds one from a track slot's effect settings, fills the
// fields below, sets every stored parameter, calls update() and then runs
// process() once per block. The host's thread builds and sets, the rendering
// thread processes; the host drains the mixer first, so they never overlap.

#include <cstdint>

class Ply_builtin_effect {
public:
    static constexpr float kDefaultSampleRate = 44100.0f;

    Ply_builtin_effect() = default;
    Ply_builtin_effect(const Ply_builtin_effect&) = delete;
    Ply_builtin_effect& operator=(const Ply_builtin_effect&) = delete;
    virtual ~Ply_builtin_effect();

    // Rendering thread. The outputs receive frames processed samples; an
    // output may be the same array as its input.
    virtual void process(float* inLeft, float* inRight, float* outLeft, float* outRight,
                         std::uint32_t frames) noexcept = 0;
    // Values come from score files: a NaN or infinite value is ignored, so no
    // kind ever converts one to an integer. Ids the kind does not use are
    // ignored too.
    void setParameter(std::uint32_t id, float value) noexcept;
    // Applies the parameters set since the last call.
    virtual void update() noexcept = 0;
    virtual void setBlockSize(std::uint32_t frames);

    std::int32_t row() const noexcept { return m_row; }
    std::int32_t trackReference() const noexcept { return m_track_reference; }
    std::int32_t pluginSlot() const noexcept { return m_plugin_slot; }
    float sampleRate() const noexcept { return m_sample_rate; }
    bool bypass() const noexcept { return m_bypass; }
    void setTrack(std::int32_t row, std::int32_t trackReference) noexcept
    {
        m_row = row;
        m_track_reference = trackReference;
    }
    void setPluginSlot(std::int32_t slot) noexcept { m_plugin_slot = slot; }
    // A rate that is not a finite number above 0 is ignored.
    void setSampleRate(float rate) noexcept;
    void setBypass(bool bypass) noexcept { m_bypass = bypass; }

protected:
    // value is finite.
    virtual void applyParameter(std::uint32_t id, float value) noexcept = 0;

private:
    std::int32_t m_row = 0;
    std::int32_t m_track_reference = 0;
    std::int32_t m_plugin_slot = 0;
    float m_sample_rate = kDefaultSampleRate;
    bool m_bypass = false;
};
