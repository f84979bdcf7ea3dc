// Plug-ins that no one here wrote: Debian's dpf-plugins-vst and
// lsp-plugins-vst. Every module is probed into the cache (failures are
// reported, not fatal); one effect runs a sine and must change it.
#include "playback/plugs/ply_vst_host.h"

#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace {

using namespace vst_test;

constexpr char kDebianFolder[] = "/usr/lib/vst";
constexpr std::uint32_t kBlock = 512;

// Looks at channels 0 and 1 only, so the buffer must have been allocated with at least two. One
// NaN or infinity fails the whole block.
bool finite(const AudioBuffer& buffer, std::uint32_t frames)
{
    for (std::uint32_t c = 0; c < 2; ++c)
        for (std::uint32_t i = 0; i < frames; ++i)
            if (!std::isfinite(buffer.channel(c)[i]))
                return false;
    return true;
}

// Runs a sine through the instance at slot 1 of track 3; true when the
// output differs from the input and stays finite.
bool changesASine(Ply_vst_host& host, Ply_vst_instance instance)
{
    // Document 1, track 3, slot 1 is the address used by processTrackEffects and both
    // closeInstance calls below; change one and the others must follow.
    instance.m_document_id = 1;
    instance.m_track_reference = 3;
    instance.m_slot = 1;
    host.addInstance(instance);
    BufferChain chain;
    for (AudioBuffer& buffer : chain.buffers)
        allocAudioBuffer(buffer, 2, kBlock);
    double difference = 0.0;
    bool stays_finite = true;
    // 40 blocks of 512 frames are 20480 frames, about 0.46 s at 44100 Hz, which gives an effect
    // with some latency time to produce output.
    for (int block = 0; block < 40; ++block) {
        // The phase comes from the running frame number, block * kBlock + i, so block 1 starts at
        // frame 512 and the sine has no jump at block edges.
        for (std::uint32_t c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < kBlock; ++i)
                chain.buffers[0].channel(c)[i] =
                    0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(block * kBlock + i) / 44100.0));
        host.beginBlock();
        const std::uint32_t result = host.processTrackEffects(1, 3, chain, kBlock);
        // The result indexes chain.buffers, and 0 is the input itself, so there is nothing to
        // compare. This return leaves the instance open; the caller closes it.
        if (result == 0)
            return false;
        const AudioBuffer& out = chain.buffers[result];
        stays_finite = stays_finite && finite(out, kBlock);
        for (std::uint32_t c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < kBlock; ++i)
                difference += std::fabs(out.channel(c)[i] - chain.buffers[0].channel(c)[i]);
    }
    host.closeInstance(1, 3, 1);
    // The sum covers 40 * 2 * 512 = 40960 samples, so 1.0 is a mean change of about 0.000024 a
    // sample. A plain delay counts as a change too.
    return stays_finite && difference > 1.0;
}

TEST_F(Host_test, DebianPluginsProbeAndProcess)
{
    std::error_code error;
    // The overload with an error code does not throw, so a missing or unreadable folder skips the
    // test instead of failing it.
    if (!std::filesystem::is_directory(kDebianFolder, error))
        GTEST_SKIP() << "no " << kDebianFolder << ": install dpf-plugins-vst and lsp-plugins-vst";
    host->setBlockSize(kBlock);
    host->setFolders({utf8StringToWide(kDebianFolder)});
    host->rebuildFoundList();
    std::vector<Ply_plugin_info> found;
    host->getFoundPlugins(found);
    ASSERT_FALSE(found.empty());
    std::size_t failures = 0;
    for (const Ply_plugin_info& plugin : found) {
        if (std::getenv("SCRIVO_VST_TRACE") != nullptr)
            std::cerr << "probing " << toUtf8(plugin.m_path) << std::endl;
        const std::int32_t code = host->addPlugin(plugin);
        if (code != ply_vst_load::kOk) {
            // A refused module is counted and printed; the test fails here only if not one module
            // ends up enabled.
            ++failures;
            std::cout << "  not enabled: " << toUtf8(Ply_vst_host::loadErrorText(code, plugin)) << "\n";
        }
    }
    std::cout << "  " << found.size() << " modules, " << host->pluginList().available().size() << " enabled, "
              << failures << " refused\n";
    ASSERT_FALSE(host->pluginList().available().empty());
    // The cache holds every enabled plug-in.
    const std::size_t enabled = host->pluginList().available().size();
    // The count was taken before this call, so the next check compares the list read from the
    // cache with the one the probing built.
    EXPECT_TRUE(host->readPluginCache());
    EXPECT_EQ(host->pluginList().available().size(), enabled);

    // The first effect that changes a sine with its defaults.
    std::vector<Ply_plugin_info> available;
    host->getAvailablePlugins(available);
    int tried = 0;
    for (const Ply_plugin_info& plugin : available) {
        // Past ten tries the loop runs on without loading anything. Effects that fail to load or
        // open use up a try as well.
        if (!plugin.m_effect || tried >= 10)
            continue;
        ++tried;
        Ply_vst_instance instance = host->loadInstance(plugin.m_plugin_id);
        if (!instance.isLive())
            continue;
        if (!host->openInstance(instance)) {
            // This instance has not been given to addInstance yet, so it is released directly and
            // not closed by its address.
            releasePlugin(instance);
            continue;
        }
        if (changesASine(*host, instance)) {
            std::cout << "  processed a sine through " << toUtf8(plugin.m_name) << "\n";
            SUCCEED();
            return;
        }
        // Needed for the early return in changesASine, which would otherwise leave this effect in
        // slot 1 when the next one is added there.
        host->closeInstance(1, 3, 1);
    }
    ADD_FAILURE() << "no Debian effect changed a sine (" << tried << " tried)";
}

}  // namespace
