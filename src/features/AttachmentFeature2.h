// The attachment feature that grades each reading's best score instead of
// choosing: ASSOCIATION_<reading>=<grade> for every reading (AP, ADJ, ADV)
// whose best score is above -1000, graded
//   s < 0 NEGATIVE, s < 0.75 NO, s < 1.22 YES, s < 1.5323 STRONG, else VERY_STRONG.
// Order: training writes AP before ADV, tagging appends ADV before AP; ADJ
// comes before ADV in both.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "features/AttachmentFeature.h"
#include "features/SinkFeature.h"

namespace quillan {

// Grading bands of AttachmentFeature2.
const double LOWER_THRESHOLD = 0;
const double UPPER_THRESHOLD = 0.75;
const double STRONG_THRESHOLD = 1.22;
const double VERY_STRONG_THRESHOLD = 1.5323;
// Bands for other association measures of the statistics; not in use.
const double LOWER_THRESHOLD_EXT_PMI = 0;
const double UPPER_THRESHOLD_EXT_PMI = 0.75;
const double STRONG_THRESHOLD_EXT_PMI = 1.22;
const double VERY_STRONG_THRESHOLD_EXT_PMI = 1.5323;
const double LOWER_THRESHOLD_PMI = 0;
const double UPPER_THRESHOLD_PMI = 0.95;
const double STRONG_THRESHOLD_PMI = 1.59626;
const double VERY_STRONG_THRESHOLD_PMI = 2.04631;
const double LOWER_THRESHOLD_SIMPLE = 0;
const double UPPER_THRESHOLD_SIMPLE = 6.13214;
const double STRONG_THRESHOLD_SIMPLE = 12.8314;
const double VERY_STRONG_THRESHOLD_SIMPLE = 18.0235;

class AttachmentFeature2 : public SinkFeature<AttachmentFeature2, AttachmentFeature> {
public:
    AttachmentFeature2();
    ~AttachmentFeature2() override;

    // "ASSOCIATION_" + suffix + "=" + the grade of the score.
    std::string get_attribute(double score, const std::string& suffix);
    // A tab and get_attribute(score, suffix).
    void write_feature(std::ostream& os, double score, const std::string& suffix);

private:
    friend class SinkFeature<AttachmentFeature2, AttachmentFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
