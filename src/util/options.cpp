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

}  // namespace quillan
