// System libraries opened on first use.

#include "platform/alsa_library.h"
#include "platform/system_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>

namespace platform {
namespace {

// Covers both ways to fail, a library that cannot be opened and a function it lacks, around one
// lookup that works.
TEST(SystemLibrary, FindsFunctionsAndNamesWhatIsMissing)
{
    System_library missing;
    std::string error;
    EXPECT_FALSE(missing.open("libscrivo-no-such-library.so.0", error));
    // Only the library's name is required in the message; the rest of the wording is free.
    EXPECT_NE(error.find("libscrivo-no-such-library.so.0"), std::string::npos) << error;

    System_library libc;
    // The failed open left its reason here. Emptying it lets the check after the strlen call show
    // that a successful open and find write nothing.
    error.clear();
    ASSERT_TRUE(libc.open("libc.so.6", error)) << error;
    // find() takes the pointer by its own type, so this declaration must match the real strlen for
    // the call to be valid.
    std::size_t (*length)(const char*) = nullptr;
    ASSERT_TRUE(libc.find("strlen", length, error));
    EXPECT_EQ(length("four"), 4u);
    EXPECT_TRUE(error.empty());

    void (*absent)() = nullptr;
    EXPECT_FALSE(libc.find("scrivo_no_such_function", absent, error));
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(error, "libc.so.6 has no scrivo_no_such_function");
    // The first reason is kept.
    EXPECT_FALSE(libc.find("scrivo_another_missing", absent, error));
    EXPECT_EQ(error, "libc.so.6 has no scrivo_no_such_function");
}

// libasound keeps an older form of these next to the one its headers
// declare (the old ones return what the new ones write through a pointer):
// the table holds the declared form, as linking would.
TEST(AlsaLibrary, HoldsTheVersionsTheHeadersDeclare)
{
    const char* error = nullptr;
    const Alsa_library* alsa = alsaLibrary(error);
    ASSERT_NE(alsa, nullptr) << error;
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the symbols
    // below come from the copy that alsaLibrary() loaded.
    void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    const struct {
        const char* name;
        const char* version;
        // The table's entries have different function types; as plain addresses they can be
        // compared with what dlvsym returns.
        void* held;
    } cases[] = {
        {"snd_pcm_forward", "ALSA_0.9.0rc8", reinterpret_cast<void*>(alsa->pcm_forward)},
        {"snd_pcm_hw_params_get_buffer_size", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_get_buffer_size)},
        {"snd_pcm_hw_params_get_period_size", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_get_period_size)},
        {"snd_pcm_hw_params_set_buffer_size_near", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_set_buffer_size_near)},
        {"snd_pcm_hw_params_set_channels_near", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_set_channels_near)},
        {"snd_pcm_hw_params_set_period_size_near", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_set_period_size_near)},
        {"snd_pcm_hw_params_set_rate_near", "ALSA_0.9.0rc4",
         reinterpret_cast<void*>(alsa->pcm_hw_params_set_rate_near)},
    };
    // dlvsym looks up one named version of a symbol, so an entry bound to the older form would
    // show a different address.
    for (const auto& c : cases)
        EXPECT_EQ(c.held, dlvsym(handle, c.name, c.version)) << c.name;
    // Gives back the reference that dlopen added above.
    dlclose(handle);
}

}  // namespace
}  // namespace platform
