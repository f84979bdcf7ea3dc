#pragma once
// UI_preferences: the interface preferences, named flags and named integers
// kept by id. An id that is not in a map reads as false or 0. The toolkit's
// controls bound to a preference id read and write them.
// No lock: each copy belongs to one thread (the process-wide copy is guarded
// by its owner).

#include <cstdint>
#include <map>

class UI_preferences {
public:
    bool flag(std::int32_t id) const;
    // Inserts or replaces.
    void setFlag(std::int32_t id, bool value);
    std::int32_t integer(std::int32_t id) const;
    void setInteger(std::int32_t id, std::int32_t value);

    // Empties both maps.
    void clear();
    const std::map<std::int32_t, bool>& flags() const { return m_flags; }
    const std::map<std::int32_t, std::int32_t>& integers() const { return m_integers; }

    bool operator==(const UI_preferences&) const = default;

private:
    std::map<std::int32_t, bool> m_flags;
    std::map<std::int32_t, std::int32_t> m_integers;
};
