// A Core test module: one export, a static bundle of three class records.
#include "cloud/plugins/core_module.h"

#include <cstdio>
#include <cstdlib>

namespace {

const Zyn::CoreClassRecord kCompressor = {1, "Effects:Dynamics", "Compressor", "{C0C0C0C0-0000-0000-0000-000000000001}",
                                          "{ABCDEF01-2345-6789-ABCD-EF0123456789}latency=64\n"};
const Zyn::CoreClassRecord kGate = {0, "Effects", "Gate", "{c0c0c0c0-0000-0000-0000-0000000000ab}", "knee = soft\n"};
const Zyn::CoreClassRecord* const kClasses[] = {&kCompressor, nullptr, &kGate};
const Zyn::CoreClassInfoBundle kBundle = {3, kClasses,
                                          "# the module\nname=Core Dynamics\nversion = 2.1\nvendor=Makers\n"};

}  // namespace

extern "C" __attribute__((visibility("default"))) const Zyn::CoreClassInfoBundle*
CoreGetClassInfoBundle(std::int32_t version)
{
    if (const char* path = std::getenv("CLOUD_PLUGIN_TEST_LOG")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "core_module bundle %d\n", version);
            std::fclose(file);
        }
    }
    return &kBundle;
}
