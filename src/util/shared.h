// A value that several threads change on purpose (a cache the requests of one
// engine share), kept behind its own lock: it is reached only through
// access(), which holds the lock for as long as the handle lives.
#pragma once

#include <mutex>
#include <utility>

namespace quillan {

template <typename T>
class Shared {
public:
    Shared() = default;
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // The value, locked until the handle goes.
    class Access {
    public:
        T& operator*() const { return *m_value; }
        T* operator->() const { return m_value; }

    private:
        friend class Shared;
        Access(std::mutex& mutex, T& value) : m_lock(mutex), m_value(&value) {}
        std::unique_lock<std::mutex> m_lock;
        T* m_value;
    };
    class ConstAccess {
    public:
        const T& operator*() const { return *m_value; }
        const T* operator->() const { return m_value; }

    private:
        friend class Shared;
        ConstAccess(std::mutex& mutex, const T& value) : m_lock(mutex), m_value(&value) {}
        std::unique_lock<std::mutex> m_lock;
        const T* m_value;
    };

    Access access() { return Access(m_mutex, m_value); }
    ConstAccess access() const { return ConstAccess(m_mutex, m_value); }

private:
    mutable std::mutex m_mutex;
    T m_value;
};

}  // namespace quillan
