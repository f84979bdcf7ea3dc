#pragma once
// A stand-in locale manager that lives on the stack: it answers no
// interface and its counts do nothing. Tests override what they ask.

#include "cloud/base/translated_string.h"

namespace cloud_test {

class StackLocales : public Zyn::ILocaleManager {
public:
    Zyn::Result queryInterface(const Zyn::Iid&, void** object) override
    {
        *object = nullptr;
        return Zyn::kResultNoInterface;
    }
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }
};

}  // namespace cloud_test
