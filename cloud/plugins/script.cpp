#include "cloud/plugins/script.h"

#include "cloud/io/text_streamer.h"

namespace Zyn {

Script::Script(const IUrl& path, const String& packageId) : m_path(path), m_packageId(packageId) {}

Script::~Script()
{
    setPackage(nullptr);
}

Result Script::queryInterface(const Iid& iid, void** object)
{
    if (iid == kIidScript) {
        retain();
        *object = static_cast<IScript*>(this);
        return kResultOk;
    }
    return Object::queryInterface(iid, object);
}

Script* Script::from(IScript* script)
{
    return dynamic_cast<Script*>(objectFrom(script));
}

void Script::setPackage(IUnknown* package)
{
    if (package != nullptr)
        package->retain();
    if (m_package != nullptr)
        m_package->release();
    m_package = package;
}

void Script::readFrom(IStream& stream)
{
    TextStreamer streamer(&stream, 0, 0, 0);
    String line;
    while (streamer.readLine(line)) {
        if (const char16_t* chars = line.chars())
            m_code.append(chars, static_cast<std::size_t>(line.length()));
        m_code.append(u"\r\n");
    }
}

bool Script::getCode(ScriptCode& code)
{
    code.text = m_code.c_str();
    code.length = static_cast<std::int32_t>(m_code.size());
    m_path.getUrl(code.sourceName, false);
    code.reserved = 0;
    return code.length > 0;
}

}  // namespace Zyn
