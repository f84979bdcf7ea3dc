#include "cloud/service/service_settings.h"

#include "cloud/base/attributes.h"
#include "cloud/system/settings.h"

#include <memory>

namespace Zyn {

namespace ServiceSettings {

namespace {

XmlSettings* gStore = nullptr;

XmlSettings& store()
{
    if (gStore == nullptr) {
        gStore = new XmlSettings(String("KorvantaCloud"));
        gStore->restore();
    }
    return *gStore;
}

}  // namespace

Attributes& section(const char* name)
{
    return store().getAttributes(String(name));
}

String text(const char* sectionName, const char* key)
{
    String value;
    section(sectionName).getString(key, value);
    return value;
}

void forget()
{
    if (gStore != nullptr)
        gStore->release();
    gStore = nullptr;
}

}  // namespace ServiceSettings

}  // namespace Zyn
