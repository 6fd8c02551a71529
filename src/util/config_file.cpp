/*
 * Loads libconfig files, answers typed lookups by dotted path and works out which file configures
 * a language. A lookup goes through find, checks the setting's type and then either converts the
 * value or leaves the caller's variable alone and reports through warn_type. Integers take a
 * detour through integer_of, which may read the source line again, so the file is still needed
 * after it has been parsed. For a language, the code is checked first, then candidate names are
 * built and tried in order; the caller constructs the ConfigFile from the path found.
 */
#include "util/config_file.h"

#include <libconfig.h++>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <limits>

#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"

namespace quillan {

ConfigFileError::ConfigFileError(Reason reason, const std::string& message)
    : std::runtime_error(message), m_reason(reason) {}

std::string config_parse_error_text(const std::string& file, const libconfig::ParseException& error) {
    return "configuration file " + file + ", line " + std::to_string(error.getLine()) + ": " + error.getError();
}

namespace {

// The log of configuration problems, opened at its first message.
log4cpp::Category& configuration_log() {
    static log4cpp::Category& category = setup_deferred_logger("configuration.log", "configuration");
    return category;
}

// Each text carries its article because warn_type sets it between "is" and ", not".
const char* type_text(const libconfig::Setting& setting) {
    switch (setting.getType()) {
    case libconfig::Setting::TypeInt:
    case libconfig::Setting::TypeInt64:
        return "an integer";
    case libconfig::Setting::TypeFloat:
        return "a floating-point number";
    case libconfig::Setting::TypeString:
        return "a string";
    case libconfig::Setting::TypeBoolean:
        return "a boolean";
    case libconfig::Setting::TypeGroup:
        return "a group";
    case libconfig::Setting::TypeArray:
        return "an array";
    case libconfig::Setting::TypeList:
        return "a list";
    default:
        return "a setting of no known type";
    }
}

bool is_integer(const libconfig::Setting& setting) {
    return setting.getType() == libconfig::Setting::TypeInt || setting.getType() == libconfig::Setting::TypeInt64;
}

// The integer written for a plain int setting, read again from its line of
// the file: libconfig 1.5 keeps only the low 32 bits of a number written
// without "L" (99999999999 becomes 1215752191), so the value it gives cannot
// be trusted to be the one written. Beyond the range of long long the value
// saturates. False when the line does not show the setting's number.
bool written_integer(const libconfig::Setting& setting, long long& value) {
    const char* file = setting.getSourceFile();
    const char* name = setting.getName();
    const unsigned line_number = setting.getSourceLine();
    // An element of an array or list has no name to search for, so integer_of falls back on
    // libconfig's value.
    if (file == nullptr || name == nullptr || line_number == 0)
        return false;
    std::ifstream in(file);
    std::string line;
    for (unsigned n = 0; n < line_number && std::getline(in, line); ++n) {
    }
    // The stream has failed when the file no longer opens or has fewer lines than the setting's
    // line number; a last line without a newline still passes.
    if (!in)
        return false;
    const std::string key = name;
    for (std::size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
        // Skips a match that ends a longer name: for "port" in "http_port = 8080; port = 80", the
        // first match follows "_" and the search goes on to the second.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_'))
            continue;
        std::size_t i = at + key.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Only a name followed by "=" or ":" is an assignment. This passes over "ports = 1" when
        // the key is "port", since "s" follows the match.
        if (i >= line.size() || (line[i] != '=' && line[i] != ':'))
            continue;
        ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // Decimal unless written in hex, as libconfig reads it: "010" is ten.
        const char* number = line.c_str() + i;
        // The sign is stepped over only to detect the hex prefix; strtoll gets the text with its
        // sign, so "-0x1F" is read in base 16 as -31.
        const char* digits = number + (*number == '-' || *number == '+' ? 1 : 0);
        const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
        errno = 0;
        char* end = nullptr;
        const long long written = std::strtoll(number, &end, hex ? 16 : 10);
        if (end == number)
            return false;
        value = written;
        return true;
    }
    return false;
}

// Expects a setting that passed is_integer, as libconfig throws on converting other types. The
// number in the file wins over a differing plain int: for 99999999999 the long long lookup gives
// that number, while the int lookup finds it out of range and warns. A 64-bit setting is taken
// from libconfig directly.
long long integer_of(const libconfig::Setting& setting) {
    if (setting.getType() == libconfig::Setting::TypeInt) {
        const int kept = static_cast<int>(setting);
        long long written = 0;
        if (written_integer(setting, written) && written != kept)
            return written;
        return kept;
    }
    return static_cast<long long>(setting);
}

}  // namespace

ConfigFile::ConfigFile(const std::string& path) : m_path(path), m_config(std::make_unique<libconfig::Config>()) {
    try {
        m_config->readFile(path.c_str());
    } catch (const libconfig::ParseException& e) {
        throw ConfigFileError(ConfigFileError::Reason::malformed, config_parse_error_text(path, e));
    } catch (const libconfig::FileIOException&) {
        throw ConfigFileError(ConfigFileError::Reason::unreadable, "configuration file " + path + ": cannot be read");
    }
}

ConfigFile::ConfigFile(const std::string& path, LibraryErrors)
    : m_path(path), m_config(std::make_unique<libconfig::Config>()) {
    m_config->readFile(path.c_str());
}

// Defined here, where libconfig::Config is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
ConfigFile::~ConfigFile() = default;

// Asks exists first because libconfig's lookup throws for a missing path. The pointer refers into
// the tree owned by m_config, so it must not outlive this object.
const libconfig::Setting* ConfigFile::find(const std::string& path) const {
    if (!m_config->exists(path))
        return nullptr;
    return &m_config->lookup(path);
}

void ConfigFile::warn_type(const std::string& path, const libconfig::Setting& setting, const char* expected) const {
    // The path alone is the key, so a setting looked up as an integer and later as a boolean warns
    // only for the first mismatch.
    if (!m_warned.insert(path).second)
        return;
    warn_everywhere(&configuration_log(), "configuration file " + m_path + ", line " +
                                              std::to_string(setting.getSourceLine()) + ": " + path + " is " +
                                              type_text(setting) + ", not " + expected + "; it is ignored");
}

bool ConfigFile::lookup(const std::string& path, std::string& value) const {
    const libconfig::Setting* setting = find(path);
    if (setting == nullptr)
        return false;
    if (setting->getType() != libconfig::Setting::TypeString) {
        warn_type(path, *setting, "a string");
        return false;
    }
    // The characters belong to the libconfig setting; assigning them to the string makes a copy
    // that can outlive this object.
    value = static_cast<const char*>(*setting);
    return true;
}

bool ConfigFile::lookup(const std::string& path, double& value) const {
    const libconfig::Setting* setting = find(path);
    if (setting == nullptr)
        return false;
    if (setting->getType() == libconfig::Setting::TypeFloat) {
        value = static_cast<double>(*setting);
        return true;
    }
    // Integers go through integer_of here too, so that 99999999999 becomes that number as a double
    // and not its low 32 bits.
    if (is_integer(*setting)) {
        value = static_cast<double>(integer_of(*setting));
        return true;
    }
    warn_type(path, *setting, "a number");
    return false;
}

bool ConfigFile::lookup(const std::string& path, int& value) const {
    const libconfig::Setting* setting = find(path);
    if (setting == nullptr)
        return false;
    if (is_integer(*setting)) {
        const long long integer = integer_of(*setting);
        // The range is tested on the long long, before narrowing: 3000000000 is refused with a
        // warning instead of wrapping to a negative int.
        if (integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max()) {
            value = static_cast<int>(integer);
            return true;
        }
        warn_type(path, *setting, "an integer from -2147483648 to 2147483647");
        return false;
    }
    warn_type(path, *setting, "an integer");
    return false;
}

bool ConfigFile::lookup(const std::string& path, long long& value) const {
    const libconfig::Setting* setting = find(path);
    if (setting == nullptr)
        return false;
    if (!is_integer(*setting)) {
        warn_type(path, *setting, "an integer");
        return false;
    }
    value = integer_of(*setting);
    return true;
}

bool ConfigFile::lookup(const std::string& path, bool& value) const {
    const libconfig::Setting* setting = find(path);
    if (setting == nullptr)
        return false;
    if (setting->getType() != libconfig::Setting::TypeBoolean) {
        warn_type(path, *setting, "a boolean (true or false)");
        return false;
    }
    value = static_cast<bool>(*setting);
    return true;
}

namespace {

std::string host_name() {
    char buffer[256] = {0};
    // One byte is held back from gethostname, which need not terminate a truncated name; the
    // zeroed last byte then ends the string.
    if (::gethostname(buffer, sizeof(buffer) - 1) != 0)
        return "";
    return buffer;
}

}  // namespace

std::string LanguageConfig::not_found_message() const {
    std::string message = "no configuration file for the language \"" + language + "\": looked for ";
    for (std::size_t i = 0; i < looked_for.size(); ++i) {
        // The last name is joined with " and ", earlier ones with a comma: three names read "A, B
        // and C", two read "A and B".
        if (i > 0)
            message += i + 1 == looked_for.size() ? " and " : ", ";
        message += looked_for[i];
    }
    // With an empty suffix the result is HOME itself, so this tests whether HOME is unset or
    // empty.
    if (home_file_path("").empty())
        message += " (HOME is not set, so none in a home folder)";
    return message;
}

std::string language_code_problem(const std::string& language) {
    // Tested apart, since the loop below finds nothing wrong in an empty string.
    if (language.empty())
        return "no language is given";
    for (const char c : language) {
        // Explicit ranges keep the test independent of the locale and exclude "/" and ".", so the
        // code cannot change the folder of the file name built from it.
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return "the language \"" + language + "\" is not a language code (letters only, such as la or en)";
    }
    return "";
}

LanguageConfig find_language_config(const std::string& language) {
    // Must precede any use of the language in a file name.
    const std::string problem = language_code_problem(language);
    if (!problem.empty())
        throw std::invalid_argument(problem);
    LanguageConfig config;
    config.language = language;
    const std::string host = host_name();
    // Without a host name the second name is passed as "", so that no "quillan__la.cfg" is built.
    config.looked_for = config_file_candidates("quillan_" + language + ".cfg",
                                               host.empty() ? "" : "quillan_" + host + "_" + language + ".cfg");
    // The order of the candidates is their priority. When none exists, path stays empty and
    // nothing is thrown; callers test found().
    for (const std::string& candidate : config.looked_for) {
        if (file_exists(candidate)) {
            config.path = candidate;
            break;
        }
    }
    return config;
}

// Nothing is put between the two parts, so the suffix must bring its own slash.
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
    // Logged before the existence test, so the log names the path even when there is no file.
    log.info("Config filename: " + path);
    // A missing file is a normal case here and gives null; without this test the constructor would
    // throw it as unreadable.
    if (!file_exists(path))
        return nullptr;
    return std::make_unique<ConfigFile>(path);
}

}  // namespace quillan
