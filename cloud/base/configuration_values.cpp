#include "cloud/base/configuration_values.h"

#include <atomic>

namespace Zyn {

namespace {

std::atomic<ConfigurationTextReader> gReader{nullptr};

}  // namespace

void setConfigurationTextReader(ConfigurationTextReader reader)
{
    gReader.store(reader);
}

bool readConfigurationText(String& text, const char* section, const char* key)
{
    text.clear();
    ConfigurationTextReader reader = gReader.load();
    return reader != nullptr && reader(text, section, key);
}

}  // namespace Zyn
