#pragma once
// Zyn::SystemInformation: what the framework asks of the machine. For now the
// local time alone, read with the C library (its TZ rules). Any thread.

#include "cloud/base/date_time.h"
#include "cloud/base/unknown.h"

namespace Zyn {

inline constexpr Iid kIidSystemInformation = iidFromText("{B301D0F2-6D72-42D3-9234-853F38E30F9B}");

class ISystemInformation : public IUnknown {
public:
    // The current local date and time, milliseconds included.
    virtual void getLocalTime(DateTime& time) = 0;

protected:
    ~ISystemInformation() = default;
};

class SystemInformation final : public ISystemInformation {
public:
    // The process-wide object; not counted, it lives as long as the module.
    static SystemInformation& instance();

    Result queryInterface(const Iid& iid, void** object) override;
    std::uint32_t retain() override { return 1; }
    std::uint32_t release() override { return 1; }

    void getLocalTime(DateTime& time) override;
    // Processors the machine offers; at least 1.
    std::int32_t processorCount() const;

private:
    SystemInformation() = default;
};

}  // namespace Zyn
