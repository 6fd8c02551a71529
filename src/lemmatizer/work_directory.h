// The private directory in which the drivers of the outside programs put the
// files they hand over.
#pragma once

#include <mutex>
#include <string>

namespace quillan {

// A private directory (mode 0700, made with mkdtemp) inside the configured
// temporary directory `temp_directory` ($TMPDIR or /tmp when it is empty),
// made on first use and reused for the rest of the process (made anew when it
// has been removed meanwhile); removed when the process exits. "" when it
// cannot be made.
std::string private_work_directory(const std::string& temp_directory);

// The files of the private directory have the same names for every caller
// of the process ("lemmas.txt", "ocr.txt", ...): a driver holds this lock
// from writing its program's input file to reading what the program gave.
std::unique_lock<std::mutex> lock_private_work_directory();

}  // namespace quillan
