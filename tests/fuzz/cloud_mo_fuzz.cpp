// Feeds arbitrary bytes to the translation table's MO loader over a table
// that already holds an entry: a refused catalogue changes nothing, an
// accepted one answers every entry it reported.
#include "cloud/io/memory_stream.h"
#include "cloud/io/translation_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Records each entry the loader reports, so that the table can be asked for the same entries
// afterwards.
class Keys final : public Zyn::Unknown, public Zyn::ITranslationListener {
public:
    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        return Zyn::Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }
    void onTranslation(const Zyn::CString& context, const Zyn::CString& key, const Zyn::String&) override
    {
        // Copying into std::string keeps the pairs usable after the callback returns; each text
        // ends at its first zero byte.
        entries.push_back({context.chars(), key.chars()});
    }
    std::vector<std::pair<std::string, std::string>> entries;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 24))
        return 0;
    auto* stream = new Zyn::MemoryStream;
    stream->write(data, static_cast<std::int32_t>(size));
    stream->seek(0, Zyn::kSeekSet);
    auto* table = new Zyn::TranslationTable;
    table->setVariable("app", Zyn::String("Editor"));
    // This entry goes in before the load, so it shows whether loading disturbs what the table
    // already held.
    table->addTranslation("kept", Zyn::CString(), Zyn::String("still here"));
    auto* keys = new Keys;
    const Zyn::Result result = table->load(stream, keys);
    check(result == Zyn::kResultOk || result == Zyn::kResultFailed);
    if (result == Zyn::kResultFailed) {
        // A refused catalogue must be refused before anything is reported, and the count of 1 is
        // the entry added above.
        check(keys->entries.empty());
        check(table->keyCount() == 1);
    }
    for (const auto& [context, key] : keys->entries) {
        Zyn::String out;
        // The empty key is exempt, since in an MO file it carries the header rather than a
        // translation.
        check(table->getTranslation(out, context.c_str(), key.c_str()) == Zyn::kResultOk || key.empty());
    }
    Zyn::String out;
    // Asked after both outcomes, so an accepted catalogue must not drop the earlier entry either.
    // It was stored with an empty context and is looked up with a null one.
    check(table->getTranslation(out, nullptr, "kept") == Zyn::kResultOk);
    keys->release();
    table->release();
    stream->release();
    return 0;
}
