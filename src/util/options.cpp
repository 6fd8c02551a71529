#include "util/options.h"

#include <iostream>

namespace quillan {

bool check_options(std::string (*options)[2]) {
    for (int i = 0; !options[i][0].empty(); ++i) {
        if (options[i][1].empty()) {
            std::cerr << "Option " << options[i][0] << " is missing!" << std::endl;
            return false;
        }
    }
    return true;
}

bool is_valid_language_code(const std::string& language) {
    if (language.empty())
        return false;
    for (const char c : language) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '_' && c != '-')
            return false;
    }
    return true;
}

}  // namespace quillan
