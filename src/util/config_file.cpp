#include "util/config_file.h"

#include <libconfig.h++>

#include <cstdlib>

#include "util/file_utils.h"

namespace quillan {

ConfigFileError::ConfigFileError(Reason reason, const std::string& message)
    : std::runtime_error(message), m_reason(reason) {}

std::string config_parse_error_text(const std::string& file, const libconfig::ParseException& error) {
    return "configuration file " + file + ", line " + std::to_string(error.getLine()) + ": " + error.getError();
}

ConfigFile::ConfigFile(const std::string& path) : m_config(std::make_unique<libconfig::Config>()) {
    m_config->setAutoConvert(true);
    try {
        m_config->readFile(path.c_str());
    } catch (const libconfig::ParseException& e) {
        throw ConfigFileError(ConfigFileError::Reason::malformed, config_parse_error_text(path, e));
    } catch (const libconfig::FileIOException&) {
        throw ConfigFileError(ConfigFileError::Reason::unreadable, "configuration file " + path + ": cannot be read");
    }
}

ConfigFile::~ConfigFile() = default;

bool ConfigFile::lookup(const std::string& path, std::string& value) const {
    return m_config->lookupValue(path, value);
}

bool ConfigFile::lookup(const std::string& path, double& value) const { return m_config->lookupValue(path, value); }

bool ConfigFile::lookup(const std::string& path, int& value) const { return m_config->lookupValue(path, value); }

bool ConfigFile::lookup(const std::string& path, long long& value) const {
    return m_config->lookupValue(path, value);
}

bool ConfigFile::lookup(const std::string& path, bool& value) const { return m_config->lookupValue(path, value); }

std::string home_file_path(const std::string& suffix) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0')
        return std::string();
    return std::string(home) + suffix;
}

std::unique_ptr<ConfigFile> read_home_config_file(const std::string& suffix, log4cpp::Category& log) {
    const std::string path = home_file_path(suffix);
    if (path.empty())
        return nullptr;
    log.info("Config filename: " + path);
    if (!file_exists(path))
        return nullptr;
    return std::make_unique<ConfigFile>(path);
}

}  // namespace quillan
