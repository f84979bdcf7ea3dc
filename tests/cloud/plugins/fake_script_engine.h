#pragma once
// A script engine for the tests, configured by a row of a table: its name,
// file type and whether it starts. Every call on the engine and its context
// is appended to the shared log as "<name>.<call>[:argument]".

#include "cloud/base/message.h"
#include "cloud/base/variant.h"
#include "cloud/io/file_type.h"
#include "cloud/io/url.h"
#include "cloud/plugins/class_factory.h"
#include "cloud/plugins/script_engine.h"

#include <string>
#include <vector>

namespace fake_engine {

struct EngineRow {
    const char* classID;
    const char* name;
    const char* extension;
    const char* mimeType;
    // initialize answers 0 when true, kResultFailed otherwise.
    bool starts = true;
    // What runScript answers.
    Zyn::Result runResult = Zyn::kResultOk;
    // Imported through the host while a script runs, logged as
    // "imported:<url>|<package id>|<code>" or "imported:none".
    const char* importPath = nullptr;
};

inline std::vector<std::string>& log()
{
    static std::vector<std::string> calls;
    return calls;
}

inline std::string uidText(const Zyn::UID& id)
{
    char buffer[Zyn::UID::kTextBytes];
    id.toCString(buffer);
    return buffer;
}

class Context final : public Zyn::Unknown, public Zyn::IScriptContext {
public:
    Context(const EngineRow& row, Zyn::IUnknown* host) : m_row(row), m_host(host) {}
    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        return Zyn::Unknown::queryInterface(iid, object);
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    void reservedFirst() override {}
    void setProperty(const char* name, const Zyn::Variant& value) override
    {
        add(std::string("setProperty:") + name + "=" + std::to_string(value.toInt()));
    }
    void addPackage(const Zyn::UID& id) override { add("addPackage:" + uidText(id)); }
    void removePackage(const Zyn::UID& id) override { add("removePackage:" + uidText(id)); }
    void setRelay(Zyn::IScriptingRelay* relay) override { add(relay != nullptr ? "setRelay" : "setRelay:none"); }
    void setGlobalObject(const char* name, Zyn::IScriptObject* object) override
    {
        add(std::string("setGlobalObject:") + name + (object != nullptr ? "" : "=none"));
    }
    void reservedSecond() override {}
    Zyn::Result runScript(const Zyn::Variant&, Zyn::IScript&) override
    {
        add("runScript");
        if (m_row.importPath != nullptr)
            import();
        return m_row.runResult;
    }
    Zyn::IUnknown* executeScript(Zyn::IScript&) override
    {
        add("executeScript");
        return nullptr;
    }
    void collectGarbage(bool full) override { add(full ? "collectGarbage:1" : "collectGarbage:0"); }
    bool releaseTemporary(Zyn::IUnknown*) override
    {
        add("releaseTemporary");
        return false;
    }
    void engineNotify() override { add("engineNotify"); }
    ~Context() override { add("context released"); }

private:
    void add(const std::string& call) { log().push_back(std::string(m_row.name) + "." + call); }
    void import()
    {
        Zyn::IScriptHostServices* services = nullptr;
        if (m_host == nullptr || m_host->queryInterface(Zyn::kIidScriptHostServices,
                                                        reinterpret_cast<void**>(&services)) != Zyn::kResultOk) {
            add("imported:no host");
            return;
        }
        Zyn::IScript* script = services->importScript(Zyn::String(m_row.importPath));
        services->release();
        if (script == nullptr) {
            add("imported:none");
            return;
        }
        Zyn::String url;
        script->getPath().getUrl(url, false);
        Zyn::ScriptCode code;
        script->getCode(code);
        add("imported:" + narrowText(url) + "|" + narrowText(script->getPackageId()) + "|" +
            narrowText(code.text, code.length));
        script->release();
    }
    static std::string narrowText(const char16_t* text, std::int32_t length)
    {
        std::string out;
        for (std::int32_t index = 0; text != nullptr && index < length; ++index)
            out.push_back(static_cast<char>(text[index]));
        return out;
    }
    static std::string narrowText(const Zyn::String& text) { return narrowText(text.chars(), text.length()); }
    const EngineRow& m_row;
    Zyn::IUnknown* m_host;
};

class Engine final : public Zyn::Unknown, public Zyn::IScriptEngine, public Zyn::IComponent {
public:
    explicit Engine(const EngineRow& row) : m_row(row), m_type(Zyn::String(row.extension), Zyn::String(row.mimeType))
    {
        add("created");
    }
    ~Engine() override { add("released"); }

    Zyn::Result queryInterface(const Zyn::Iid& iid, void** object) override
    {
        if (iid == Zyn::kIidScriptEngine) {
            retain();
            *object = static_cast<Zyn::IScriptEngine*>(this);
            return Zyn::kResultOk;
        }
        if (iid == Zyn::kIidComponent) {
            retain();
            *object = static_cast<Zyn::IComponent*>(this);
            return Zyn::kResultOk;
        }
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return retainCount(); }
    std::uint32_t release() override { return releaseCount(); }

    const Zyn::FileType& getScriptFileType() const override { return m_type; }
    void setProperty(const char* name, const Zyn::Variant& value) override
    {
        add(std::string("engine.setProperty:") + name + "=" + std::to_string(value.toInt()));
    }
    Zyn::IScriptContext* createContext() override { return new Context(m_row, m_host); }
    std::int64_t handleRequest(Zyn::Message& request) override
    {
        add(std::string("handleRequest:") + request.identifier());
        return 7;
    }
    Zyn::Result initialize(Zyn::IUnknown* host) override
    {
        add(host != nullptr ? "initialize" : "initialize:none");
        m_host = host;
        return m_row.starts ? Zyn::kResultOk : Zyn::kResultFailed;
    }
    void terminate() override { add("terminate"); }
    bool canTerminate() override { return true; }

private:
    void add(const std::string& call) { log().push_back(std::string(m_row.name) + "." + call); }
    const EngineRow& m_row;
    Zyn::FileType m_type;
    Zyn::IUnknown* m_host = nullptr;
};

inline Zyn::IUnknown* newEngine(const Zyn::UID&, void* row)
{
    return static_cast<Zyn::IScriptEngine*>(new Engine(*static_cast<const EngineRow*>(row)));
}

// The rows as classes of the category "ScriptEngine", in table order.
inline void addEngines(Zyn::ClassFactory& factory, const std::vector<EngineRow>& rows)
{
    for (const EngineRow& row : rows) {
        Zyn::ClassInfo info;
        info.classID.fromCString(row.classID);
        info.name = Zyn::String(row.name);
        info.category = Zyn::String("ScriptEngine");
        factory.registerClass(info, &newEngine, const_cast<EngineRow*>(&row));
    }
}

}  // namespace fake_engine
