// SVM training data from a CRF training file: the tokens labelled "ADV" or
// "AP" become the two classes of a LIBSVM training set, and every attribute
// met on them gets a number in an attribute table.
//
// SVM data file, one line per kept token:
//   "0 " for ADV or "1 " for AP, then "<number>:1 " for every distinct
//   attribute number of the token in ascending order (a blank after every
//   pair, the last one included), then a line feed.
// Attribute table, written once the whole input is read:
//   "<attribute>=<number>" lines in ascending byte order of the attribute
//   text, exactly as it stood in the training file (escaped; it may hold "=",
//   so readers split at the last one). Numbers run from 1 in order of first
//   sight, without gaps.
// Numbers hold only within one run: the data file and the table of the same
// run belong together.
//
// Input lines are "label TAB attribute TAB ... TAB" (a CR before the line
// feed is dropped); a line without a tab or with another label is passed
// over, and so is every attribute of it.
#pragma once

#include <iostream>
#include <ostream>
#include <string>
#include <string_view>

#include "crf/dictionary.h"

namespace quillan {

const std::string OPTION_HASH_OUTPUT_FILENAME = "hash_output_filename";

struct CaldrovenParams {
    std::string input_filename;        // -i: the CRF training file
    std::string output_filename;       // -o: the SVM data file
    std::string hash_output_filename;  // -E: the attribute table
    int loglevel = 0;                  // -v: accepted; nothing reads it
};

class Caldroven {
public:
    virtual ~Caldroven();

    // Prints "input filename: <name>" and writes both files. The input is
    // checked and the outputs claimed (never the input, never both the same
    // file) and opened before anything is written. Gives whether everything
    // was read and written; what was not is said on `messages`, naming the
    // file and the reason.
    bool create_training_set(CaldrovenParams& params, std::ostream& messages = std::cerr);

    // Finds "quillan_<language>.cfg" as the other programs find their
    // configuration (find_language_config), prints "reading config from: "
    // and its path, and reads the file; it sets nothing, since no key of that
    // file concerns this program. False, said on `messages`, when the
    // language is no language code or the file is missing (naming the files
    // looked for) or cannot be read or parsed.
    static bool read_config(CaldrovenParams& params, const std::string& language, std::ostream& messages = std::cerr);

    // The number of `attribute`, which is added with the next free number
    // (the table's size plus one) when it is new. The table is the CRF
    // library's string dictionary: attributes are numbered a few hundred
    // times per kept token, and a training file of a treebank has hundreds
    // of thousands of them, so the table is a flat hash over one text block.
    static int lookup_hashtable(crf::Dictionary& table, std::string_view attribute);
};

}  // namespace quillan
