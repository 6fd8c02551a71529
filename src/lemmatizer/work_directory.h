// The private directory in which the drivers of the outside programs put the
// files they hand over.
#pragma once

#include <string>

namespace quillan {

// A private directory (mode 0700, made with mkdtemp) inside the configured
// temporary directory `temp_directory` ($TMPDIR or /tmp when it is empty),
// made on first use and reused for the rest of the process (made anew when it
// has been removed meanwhile); removed when the process exits. "" when it
// cannot be made.
std::string private_work_directory(const std::string& temp_directory);

}  // namespace quillan
