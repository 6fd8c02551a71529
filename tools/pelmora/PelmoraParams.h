// Settings of the tagging server program: every engine setting first, then
// the server's own; the command line and the configuration file that fill
// them.
//
// Configuration file: the language's engine file, "quillan_<language>.cfg",
// found as the engine finds it (find_language_config, util/config_file.h).
// The server's keys, all optional:
//
//   pelmora: {
//     port_number = 9000;                 # replaces -r
//     internet_address = "127.0.0.1";     # used only without -i
//     max_request_bytes = 16777216;       # longest request accepted (16 MiB)
//     request_deadline_seconds = 60.0;    # time for a whole request, and for a whole reply
//     max_connections = 32;               # connections held open at once
//   };
//
// The engine's own keys are read from the engine's file by Quillan::read_config.
#pragma once

#include <string>

#include "PelmoraServerSettings.h"
#include "engine/QuillanParams.h"

namespace quillan {

// The long names of -i and -r: empty, so those two options have no long form.
const std::string OPTION_INTERNET_ADDRESS = "";
const std::string OPTION_PORT = "";

struct PelmoraParams : QuillanParams, PelmoraServerSettings {
    // The text given with -r, "" without -r.
    std::string port_option;
    // The configuration file read_config read.
    std::string config_path;
    // True when its pelmora.port_number set port_number (over -r).
    bool port_from_config = false;
};

// What the server says on standard error before it loads the engine: the
// address and port it serves on, and, when the configuration file's
// pelmora.port_number replaced the port -r asked for, that it did:
//   pelmora: serving on 127.0.0.1 port 8788 once the engine has loaded
//   pelmora: option -r 8787 is overridden by pelmora.port_number = 8788 of /home/u/.quillan_la.cfg
std::string listening_message(const PelmoraParams& params);

// "" when -r was not given or gives a port (its leading digits) of 1-65535;
// otherwise the message for it. A bad -r ends the program whatever the
// configuration file says.
std::string check_port_option(const PelmoraParams& params);

}  // namespace quillan

// Reads the command line into the settings. False after -h (the usage has
// been printed to standard output); true otherwise. Unknown options draw
// getopt's complaint and are skipped.
bool read_cmd(quillan::PelmoraParams& params, int argc, char** argv);

// Reads the server's keys from the language's configuration file (printing
// "reading config from: " and its path). Throws std::runtime_error naming the
// files looked for when there is none, naming the file, and the line for a
// syntax error, when it cannot be read or does not parse, and
// std::invalid_argument when `language` is not a language code.
void read_config(quillan::PelmoraParams& params, const std::string& language);
