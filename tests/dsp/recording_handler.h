#pragma once
// A message receiver for tests: keeps a copy of every record it is given and
// counts its releases.

#include "framework/property_handler.h"

#include <cstdint>
#include <cstring>
#include <vector>

class RecordingHandler : public Core::IPropertyHandler {
public:
    void setProperty(const Core::Property& record) override
    {
        std::vector<std::uint8_t> bytes(record.size);
        std::memcpy(bytes.data(), &record, record.size);
        records.push_back(std::move(bytes));
    }
    void getProperty(Core::Property&) override { ++queries; }
    void release() override { ++releases; }

    std::uint32_t codeAt(std::size_t i) const { return as<Core::Property>(i).code; }
    template <typename T>
    T as(std::size_t i) const
    {
        T record;
        std::memcpy(static_cast<void*>(&record), records.at(i).data(), sizeof(T));
        return record;
    }

    std::vector<std::vector<std::uint8_t>> records;
    int queries = 0;
    int releases = 0;
};
