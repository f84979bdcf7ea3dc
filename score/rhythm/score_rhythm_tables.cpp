// Score_rhythm_tables: a measure entry's tables, kept ones shared.
#include "score/rhythm/score_rhythm_table.h"

#include <stdexcept>
#include <utility>

// Copy-on-write for the slots, where m_own alone decides whether a table may be changed in place.
// push_back and own() set it together with a freshly made table, so an own slot is never null and
// the copy loop can dereference it. share() and shared() clear it, and the next mutable access
// then goes through own(), which swaps in a copy.
Score_rhythm_tables::Score_rhythm_tables(const Score_rhythm_tables& other) : m_slots(other.m_slots)
{
    // Own tables are copied, shared ones stay shared.
    for (Slot& slot : m_slots)
        if (slot.m_own)
            slot.m_table = std::make_shared<Score_rhythm_table>(*slot.m_table);
}

Score_rhythm_tables& Score_rhythm_tables::operator=(const Score_rhythm_tables& other)
{
    // Self-assignment would replace the own tables by copies and invalidate element references.
    // Copying before the move leaves this container unchanged if the copy throws.
    if (this != &other) {
        Score_rhythm_tables copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Score_rhythm_tables::push_back(const Score_rhythm_table& table)
{
    m_slots.push_back(Slot{std::make_shared<Score_rhythm_table>(table), true});
}

void Score_rhythm_tables::push_back(Score_rhythm_table&& table)
{
    m_slots.push_back(Slot{std::make_shared<Score_rhythm_table>(std::move(table)), true});
}

void Score_rhythm_tables::share(std::size_t index, std::shared_ptr<const Score_rhythm_table> table)
{
    Slot& slot = m_slots.at(index);
    slot.m_table = std::move(table);
    slot.m_own = false;
}

std::shared_ptr<const Score_rhythm_table> Score_rhythm_tables::shared(std::size_t index)
{
    Slot& slot = m_slots.at(index);
    // A slot from resize() is still null; the caller gets a real empty table instead.
    if (slot.m_table == nullptr)
        slot.m_table = std::make_shared<Score_rhythm_table>();
    // From now on own() copies even if the caller has dropped the pointer, as no use count is
    // consulted.
    slot.m_own = false;
    return slot.m_table;
}

const Score_rhythm_table& Score_rhythm_tables::emptyTable()
{
    static const Score_rhythm_table kEmpty;
    return kEmpty;
}

std::size_t Score_rhythm_tables::checked(std::size_t index) const
{
    if (index >= m_slots.size())
        throw std::out_of_range("Score_rhythm_tables::at");
    return index;
}

Score_rhythm_table& Score_rhythm_tables::own(std::size_t index)
{
    Slot& slot = m_slots[index];
    if (!slot.m_own) {
        // Only this slot's pointer changes, so other holders keep the old table; references taken
        // from this slot before still point to that one.
        slot.m_table = slot.m_table != nullptr ? std::make_shared<Score_rhythm_table>(*slot.m_table)
                                               : std::make_shared<Score_rhythm_table>();
        slot.m_own = true;
    }
    // An own table was made here as a mutable one.
    return const_cast<Score_rhythm_table&>(*slot.m_table);
}
