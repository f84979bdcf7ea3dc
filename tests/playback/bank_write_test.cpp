// Writing a plug-in's bank: the chunk form and the parameter form, their
// sizes, and reading each back.
#include "playback/plugs/ply_bank.h"

#include "tests/playback/vst_fixture.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using namespace vst_test;

// Has writeBank serialise a plug-in's state into bytes, checks size and fields at fixed offsets,
// then has readBank take the same bytes apart. Two tests load real test modules through the host;
// the last uses a hand-made effect so the chunk length can be chosen freely. Fields are read here
// as big-endian words with no bounds check, so a test asserts the bank's size before reading any.
std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

TEST_F(Host_test, ChunkPluginWritesAChunkBank)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_fx_chunks"), instance), ply_vst_load::kOk);
    ASSERT_TRUE(host->openInstance(instance));
    std::vector<std::uint8_t> bank;
    writeBank(instance, bank);
    // 160 bytes of header plus the 1000-byte chunk. The word at 4 leaves out the first 8 bytes,
    // giving 1152, and the one at 156 holds the chunk's own length.
    ASSERT_EQ(bank.size(), 1160u);
    EXPECT_EQ(word(bank, 4), 1152u);
    EXPECT_EQ(word(bank, 8), std::uint32_t(vst::fourCc('F', 'B', 'C', 'h')));
    EXPECT_EQ(word(bank, 16), instance.m_plugin_id);
    EXPECT_EQ(word(bank, 20), 3u);
    EXPECT_EQ(word(bank, 24), 0u);
    EXPECT_EQ(word(bank, 156), 1000u);
    Ply_bank_header header{};
    std::vector<std::uint8_t> chunk;
    std::vector<float> parameters;
    readBank(bank, header, chunk, parameters);
    ASSERT_EQ(chunk.size(), 1000u);
    EXPECT_EQ(chunk[3], 21);
    releasePlugin(instance);
}

TEST_F(Host_test, ParameterPluginWritesOneProgram)
{
    Ply_vst_instance instance;
    ASSERT_EQ(host->loadPluginModule(modulePath("test_synth"), instance), ply_vst_load::kOk);
    ASSERT_TRUE(host->openInstance(instance));
    std::vector<std::uint8_t> bank;
    writeBank(instance, bank);
    // The single program record starts at 156: 56 bytes before its values, then 10 floats of 4
    // bytes, so 156 + 56 + 40 = 252. Its size word at 160 counts what follows it, 252 - 164 = 88.
    ASSERT_EQ(bank.size(), 252u);
    EXPECT_EQ(word(bank, 4), 244u);
    EXPECT_EQ(word(bank, 8), std::uint32_t(vst::fourCc('F', 'x', 'B', 'k')));
    EXPECT_EQ(word(bank, 24), 1u);
    EXPECT_EQ(word(bank, 160), 88u);
    EXPECT_EQ(word(bank, 164), std::uint32_t(vst::fourCc('F', 'x', 'C', 'k')));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bank.data() + 184)), "Program");
    Ply_bank_header header{};
    std::vector<std::uint8_t> chunk;
    std::vector<float> parameters;
    readBank(bank, header, chunk, parameters);
    EXPECT_EQ(header[6], 1);
    EXPECT_EQ(header[7], 0);
    ASSERT_EQ(parameters.size(), 10u);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        EXPECT_FLOAT_EQ(parameters[i], 0.5f + 0.05f * float(i));
    releasePlugin(instance);
}

// A chunk of n bytes: 160 + n bytes, read back whole even below 220 bytes.
struct Chunk_effect {
    vst::Effect effect{};
    std::vector<std::uint8_t> chunk;

    explicit Chunk_effect(std::size_t size) : chunk(size, 0xA5)
    {
        effect.magic = vst::kEffectMagic;
        // The dispatcher captures nothing and finds the chunk through this pointer, so a copied or
        // moved Chunk_effect would still point at the old object.
        effect.object = this;
        effect.flags = vst::kFlagProgramChunks;
        effect.dispatcher = [](vst::Effect* e, std::int32_t opcode, std::int32_t, std::intptr_t, void* ptr,
                               float) -> std::intptr_t {
            auto* self = static_cast<Chunk_effect*>(e->object);
            if (opcode != vst::effGetChunk || self->chunk.empty())
                return 0;
            *static_cast<void**>(ptr) = self->chunk.data();
            return static_cast<std::intptr_t>(self->chunk.size());
        };
    }
};

TEST(BankWrite, ShortChunkBanksRoundTrip)
{
    for (const std::size_t size : {0, 1, 59, 60}) {
        SCOPED_TRACE(size);
        Chunk_effect fake(size);
        Ply_vst_instance instance;
        instance.m_effect = &fake.effect;
        std::vector<std::uint8_t> bank;
        writeBank(instance, bank);
        ASSERT_EQ(bank.size(), 160 + size);
        Ply_bank_header header{};
        // Stale contents on purpose: readBank must replace them, leaving the chunk empty for size
        // 0 and no parameters for a chunk bank.
        std::vector<std::uint8_t> chunk = {1, 2, 3};
        std::vector<float> parameters = {1.0f};
        readBank(bank, header, chunk, parameters);
        EXPECT_EQ(header[2], vst::fourCc('F', 'B', 'C', 'h'));
        EXPECT_EQ(chunk, fake.chunk);
        EXPECT_TRUE(parameters.empty());
    }
}

}  // namespace
