#pragma once
// Zyn::Script: the source text of one script with its location, its
// package's identifier and the package it was read from. The source is kept
// as UTF-16 lines, each ending in CR LF, followed by one zero unit.

#include "cloud/base/object.h"
#include "cloud/io/url.h"
#include "cloud/plugins/script_engine.h"

#include <string>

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

}  // namespace Zyn
