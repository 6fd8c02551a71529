// The settings common to all classes of a letter-sequence model index, read
// from the attributes of the index's root element.
#pragma once

namespace quillan {

struct MorvanelDataTypeHeader {
    // Words are upper-cased before their letters are counted.
    bool upper_char = true;
    // Only letters (and the marks '^', '$', '-') are counted.
    bool only_alphabetic = true;
    // Relative score difference under which the classifier reports two classes.
    double tolerance = 0.01;

    MorvanelDataTypeHeader() = default;
};

}  // namespace quillan
