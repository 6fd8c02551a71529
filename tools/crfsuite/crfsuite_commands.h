// The work of the crfsuite program's two commands, for settings read from its
// command line (crfsuite_command_line.h). Each writes what the program prints
// to `out` (standard output in the program) and its refusals, one line
// "crfsuite: ..." each, to `messages`.
#pragma once

#include <ostream>

#include "crfsuite_command_line.h"

namespace quillan {

// `crfsuite learn`: reads the training file, trains with L-BFGS (OWL-QN with
// c1 > 0), printing the data's size, the parameters, a line per iteration
// and the outcome, and writes the model. Refused, with no model written: an
// unreadable or empty training file, a model path that is the training file,
// is no regular file or new name, or lies in a folder that cannot be written,
// a line the reader refuses, and a training that fails.
class CrfLearnCommand {
public:
    // True when the model was written.
    bool run(const CrfLearnSettings& settings, std::ostream& out, std::ostream& messages) const;
};

// `crfsuite tag`: prints one label per item (escaped to one line), an empty
// line after each sequence, and with -t the item accuracy. Refused: a model
// that does not open, an unreadable input, a line the reader refuses, and
// output that cannot be written.
class CrfTagCommand {
public:
    // True when every label was written.
    bool run(const CrfTagSettings& settings, std::ostream& out, std::ostream& messages) const;
};

}  // namespace quillan
