/*
 * Turns a table of option rows into getopt_long's two formats and runs each row's action as its
 * option is read. The store functions make actions that write through a captured reference, so the
 * target variables must outlive the reading. Values left empty afterwards are what check_options
 * reports.
 */
#include "util/options.h"

#include <getopt.h>

#include <iostream>
#include <utility>

#include "util/common_utils.h"
#include "util/library_output.h"

namespace quillan {

CommandOption value_option(char letter, const std::string& long_name, std::function<void(const char* value)> apply) {
    return {letter, long_name, true, std::move(apply), true};
}

CommandOption flag_option(char letter, const std::string& long_name, std::function<void()> apply) {
    // Stays empty when no action was given: wrapping an empty function would yield a non-empty one
    // that throws when called.
    std::function<void(const char*)> on_flag;
    if (apply)
        on_flag = [apply = std::move(apply)](const char*) { apply(); };
    return {letter, long_name, false, std::move(on_flag), true};
}

CommandOption long_only(CommandOption option) {
    option.short_form = false;
    return option;
}

std::function<void(const char*)> store(std::string& field) {
    return [&field](const char* value) { field = value; };
}

std::function<void(const char*)> store_int(int& field) {
    return [&field](const char* value) { field = parse_int_saturating(value); };
}

std::function<void(const char*)> store_double(double& field) {
    return [&field](const char* value) { field = convert_string_to_double(value); };
}

std::function<void()> store_true(bool& field) {
    return [&field] { field = true; };
}

bool read_command_line(int argc, char** argv, const std::vector<CommandOption>& options, const std::string& usage) {
    std::string short_options;
    std::vector<struct option> long_options;
    for (const CommandOption& o : options) {
        // A letter enters the short string once, so rows may share one. For example, a value
        // option 'o' followed by a flag 'v' gives "o:v".
        if (o.short_form && short_options.find(o.letter) == std::string::npos) {
            short_options += o.letter;
            if (o.takes_value)
                short_options += ':';
        }
        if (!o.long_name.empty())
            long_options.push_back({o.long_name.c_str(), o.takes_value ? required_argument : no_argument, nullptr,
                                    static_cast<unsigned char>(o.letter)});
    }
    // getopt_long finds the end of the table by this all-zero row.
    long_options.push_back({nullptr, 0, nullptr, 0});
    // getopt keeps its position in globals: 0 starts afresh.
    optind = 0;
    int c;
    while ((c = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr)) != -1) {
        // Options before 'h' have already been applied; those after it are not read.
        if (c == 'h') {
            library_output() << usage;
            return false;
        }
        // The first row with the letter wins, even when a later row's long name was given. The '?'
        // that getopt returns for an error normally matches no row.
        for (const CommandOption& o : options) {
            if (static_cast<unsigned char>(o.letter) == c) {
                if (o.apply)
                    o.apply(optarg);
                break;
            }
        }
    }
    return true;
}

bool check_options(std::string (*options)[2]) {
    OptionRows rows;
    for (int i = 0; !options[i][0].empty(); ++i)
        rows.emplace_back(options[i][0], options[i][1]);
    return check_options(rows);
}

bool check_options(const OptionRows& options) {
    for (const auto& option : options) {
        if (option.second.empty()) {
            std::cerr << "Option " << option.first << " is missing!" << std::endl;
            return false;
        }
    }
    return true;
}

}  // namespace quillan
