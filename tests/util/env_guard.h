// Sets (or unsets) an environment variable for the lifetime of the object and
// puts the old value back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quillan::test {

class EnvGuard {
public:
    EnvGuard(const std::string& name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name.c_str()))
            m_old = std::string(old);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ~EnvGuard() {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace quillan::test
