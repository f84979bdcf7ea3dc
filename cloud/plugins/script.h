#pragma once
// Zyn::Script: the source text of one script with its location, its
// package's identifier and the package it was read from. The source is kept
// as UTF-16 lines, each ending in CR LF, followed by one zero unit.

#include "cloud/base/object.h"
#include "cloud/io/url.h"
#include "cloud/plugins/script_engine.h"

#include <functional>
#include <string>
#include <vector>

namespace Zyn {

class Script final : public Object, public IScript {
public:
    Script(const IUrl& path, const String& packageId);
    ~Script() override;

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return Object::retain(); }
    std::uint32_t release() override { return Object::release(); }

    const IUrl& getPath() const override { return m_path; }
    const String& getPackageId() const override { return m_packageId; }
    bool getCode(ScriptCode& code) override;

    // Every line of the stream (its encoding read from the text) with CR LF,
    // then the zero unit.
    void readFrom(IStream& stream);
    // Retained; null for none.
    void setPackage(IUnknown* package);
    IUnknown* package() const { return m_package; }
    const std::u16string& code() const { return m_code; }

    // The framework Script behind an interface, or null.
    static Script* from(IScript* script);

private:
    Url m_path;
    String m_packageId;
    IUnknown* m_package = nullptr;
    std::u16string m_code;
};

// The stack of scripts being run (each held), most recent last.
class ScriptRunStack {
public:
    ScriptRunStack() = default;
    ~ScriptRunStack();
    ScriptRunStack(const ScriptRunStack&) = delete;
    ScriptRunStack& operator=(const ScriptRunStack&) = delete;

    void push(IScript& script);
    void pop();
    // Null when empty.
    IScript* top() const { return m_scripts.empty() ? nullptr : m_scripts.back(); }

private:
    std::vector<IScript*> m_scripts;
};

// Loading shared by the environments; each gives a new script with the
// caller's reference, or null.
namespace ScriptLoading {

// Opened through the framework file system for reading, others may read.
IScript* fromUrl(const IUrl& url, const String& packageId);
// The path under the package's root location when it has one.
IScript* fromStream(IStream& stream, const String& path, const String& packageId, IUnknown* package);
// A path text resolved against the script on top of the run stack: inside
// its package, beside its file, or (with a protocol) as it is; a "resource"
// url whose host names a package gets that package's identifier as host.
// packageIdOf names the packages by name (null: none known).
IScript* importFrom(const ScriptRunStack& stack, const String& path,
                    const std::function<const UID*(const char* name)>& packageIdOf);

}  // namespace ScriptLoading

}  // namespace Zyn
