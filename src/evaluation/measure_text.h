// How the evaluation reports write a measure. A measure that has no cases to
// be computed from (an accuracy of nothing, the precision of a class never
// predicted) is NaN in the records; written as the stream would write it, it
// comes out as "nan" or "-nan" depending on how it arose, so every report
// writes it as "n/a" instead. Any other value is written with the stream's
// current formatting.
#pragma once

#include <cmath>
#include <ostream>

namespace quillan {

inline constexpr const char* kMeasureNotAvailable = "n/a";

inline void write_measure(std::ostream& os, double value) {
    if (std::isnan(value))
        os << kMeasureNotAvailable;
    else
        os << value;
}

}  // namespace quillan
