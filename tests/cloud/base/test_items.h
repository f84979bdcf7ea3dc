#pragma once
// Small framework objects for the container, attribute and signal tests: an
// item ordered by rank that counts its destruction, and an observer that
// records what it is told.

#include "cloud/base/message.h"
#include "cloud/base/object.h"

#include <functional>
#include <string>
#include <vector>

namespace cloud_test {

class RankedItem : public Zyn::Object {
public:
    RankedItem(int rank, int* destroyed = nullptr, int tag = 0) : m_rank(rank), m_tag(tag), m_destroyed(destroyed) {}
    ~RankedItem() override
    {
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }
    // Equal ranks compare 0; an object of another class by address.
    int compare(const Zyn::Object& other) const override
    {
        const auto* item = dynamic_cast<const RankedItem*>(&other);
        if (item == nullptr)
            return Zyn::Object::compare(other);
        return m_rank < item->m_rank ? -1 : m_rank > item->m_rank ? 1 : 0;
    }
    bool equals(const Zyn::Object& other) const override
    {
        const auto* item = dynamic_cast<const RankedItem*>(&other);
        return item != nullptr && item->m_rank == m_rank;
    }
    Zyn::Object* clone() const override { return new RankedItem(m_rank, m_destroyed, m_tag); }

    int rank() const { return m_rank; }
    int tag() const { return m_tag; }

private:
    int m_rank;
    int m_tag;
    int* m_destroyed;
};

// Records "identifier" or "identifier:argument" for each notification.
class RecordingObserver : public Zyn::Object {
public:
    void notify(Zyn::ISubject* subject, Zyn::Message* message) override
    {
        std::string entry = message != nullptr ? message->identifier() : "(none)";
        if (message != nullptr && message->argCount() > 0)
            entry += ":" + std::to_string(message->arg(0).intValue());
        calls.push_back(entry);
        subjects.push_back(subject);
        if (hook)
            hook(subject, message);
    }

    std::vector<std::string> calls;
    std::vector<Zyn::ISubject*> subjects;
    std::function<void(Zyn::ISubject*, Zyn::Message*)> hook;
};

// A message that says when it dies.
class TracedMessage : public Zyn::Message {
public:
    TracedMessage(const char* identifier, bool* died) : Zyn::Message(identifier), m_died(died) {}
    ~TracedMessage() override { *m_died = true; }

private:
    bool* m_died;
};

inline Zyn::Message* numbered(const char* identifier, int argument)
{
    Zyn::Variant value;
    value.setInt(argument);
    return new Zyn::Message(identifier, value);
}

}  // namespace cloud_test
