#pragma once
// A process-wide object of T, created on first use (thread-safe function-local
// initialisation) and destroyed at exit.

namespace Core::Portable {

template <typename T>
class StaticSingleton {
public:
    static T& instance()
    {
        static T object;
        return object;
    }

protected:
    StaticSingleton() = default;
    ~StaticSingleton() = default;
};

}  // namespace Core::Portable
