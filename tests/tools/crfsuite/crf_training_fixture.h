// Two training sequences in the writers' style (trailing TAB, __BOS__/__EOS__,
// empty line), labels and attributes with escapes: what the crfsuite tests
// learn from.
#pragma once

namespace quillan::test {

inline const char* const kCrfTraining =
    "DT\t__BOS__\tw=the\t\n"
    "NN\tw=cat\tsuffix=at\t\n"
    "VB\tw=sat\t__EOS__\t\n"
    "\n"
    "DT\t__BOS__\tw=a\t\n"
    "NN\tw=dog\t\n"
    "\\:\tw=\\:\t__EOS__\t\n"
    "\n";

}  // namespace quillan::test
