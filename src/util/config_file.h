// Configuration files in libconfig syntax: the per-language files of the
// engine and the programs (found with find_language_config below) and the
// per-user file that the letter-sequence tools read from the home folder. One
// lookup and one reader, so that every program finds the same file, and names
// the files it looked for, the file and the line of a syntax error in the same
// words.
#pragma once

#include <log4cpp/Category.hh>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace libconfig {
class Config;
class ParseException;
class Setting;
}  // namespace libconfig

namespace quillan {

// A configuration file that exists but cannot be read or parsed. The reason
// lets a program word an unreadable file its own way.
class ConfigFileError : public std::runtime_error {
public:
    enum class Reason { unreadable, malformed };
    ConfigFileError(Reason reason, const std::string& message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// "configuration file <file>, line <n>: <what the parser says>": how a file
// that does not parse is reported, by ConfigFile and by the callers of the
// engine's read_config (which passes libconfig's exceptions on).
std::string config_parse_error_text(const std::string& file, const libconfig::ParseException& error);

// A libconfig file read whole. Settings are looked up by their dotted path
// ("general.wordnet_directory").
//
// A setting that is present with a type that does not fit the lookup is
// treated as missing (the value keeps what the caller had), but not
// silently: the first lookup of it warns, once per setting, on standard
// error and in the log "configuration.log":
//   configuration file <path>, line <n>: <setting> is a string, not an
//   integer; it is ignored
// Fitting types: a string for a string; true or false for a boolean; an
// integer in range for an int or a long long (a floating-point number does
// not fit: 8787.5 is no port); an integer or a floating-point number for a
// double.
class ConfigFile {
public:
    // Throws ConfigFileError (malformed) "configuration file <path>, line
    // <n>: <reason>" when the file does not parse, (unreadable)
    // "configuration file <path>: cannot be read" when it cannot be read.
    explicit ConfigFile(const std::string& path);
    // The same, but libconfig's own exceptions (libconfig::ParseException,
    // libconfig::FileIOException) reach the caller: for callers whose own
    // callers handle those.
    struct LibraryErrors {};
    ConfigFile(const std::string& path, LibraryErrors);
    ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Sets `value` and gives true when the setting exists with a fitting
    // type; leaves it unchanged and gives false otherwise (warning as above
    // when it exists with another type).
    bool lookup(const std::string& path, std::string& value) const;
    bool lookup(const std::string& path, double& value) const;
    bool lookup(const std::string& path, int& value) const;
    bool lookup(const std::string& path, long long& value) const;
    bool lookup(const std::string& path, bool& value) const;

    const std::string& path() const { return m_path; }

private:
    // The setting at `path`, or null when there is none.
    const libconfig::Setting* find(const std::string& path) const;
    // Warns (once per setting) that the setting at `path` is not `expected`.
    void warn_type(const std::string& path, const libconfig::Setting& setting, const char* expected) const;

    std::string m_path;
    std::unique_ptr<libconfig::Config> m_config;
    mutable std::set<std::string> m_warned;
};

// The configuration of a language, "quillan_<language>.cfg": the engine and
// every program that reads the engine's settings take the first that exists of
//   $HOME/.quillan_<host>_<language>.cfg     one user's settings for one machine
//   $HOME/.quillan_<language>.cfg
//   $QUILLAN_CONFIG_DIR/quillan_<language>.cfg   (/etc/quillan by default)
// (the two in the home folder only when HOME is set and not empty; <host> as
// gethostname gives it).
struct LanguageConfig {
    std::string language;
    // Every name tried, in that order.
    std::vector<std::string> looked_for;
    // The first of them that exists; "" when none does.
    std::string path;

    bool found() const { return !path.empty(); }
    // What a program says when it needs the file and there is none:
    //   no configuration file for the language "la": looked for
    //   /home/u/.quillan_box_la.cfg, /home/u/.quillan_la.cfg and
    //   /etc/quillan/quillan_la.cfg
    std::string not_found_message() const;
};

// "" when `language` may name a configuration (and log) file: one or more
// ASCII letters, such as "la" or "en". Otherwise why it may not:
//   the language "../la" is not a language code (letters only, such as la or en)
std::string language_code_problem(const std::string& language);

// The configuration of `language`. Throws std::invalid_argument with the text
// of language_code_problem when `language` is not a language code.
LanguageConfig find_language_config(const std::string& language);

// The value of HOME followed by `suffix` (such as "/.tessivane.cfg"); "" when
// HOME is unset or empty, so that callers skip the home file instead of
// looking for it relative to the root or the working directory.
std::string home_file_path(const std::string& suffix);

// The per-user file home_file_path(suffix): logs "Config filename: " and its
// path to `log` at INFO and reads the file when it exists (throwing
// ConfigFileError when it does not parse). Null when HOME is unset or the file
// does not exist.
std::unique_ptr<ConfigFile> read_home_config_file(const std::string& suffix, log4cpp::Category& log);

}  // namespace quillan
