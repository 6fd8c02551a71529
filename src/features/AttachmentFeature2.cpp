#include "features/AttachmentFeature2.h"

#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

// Best scores at or below this are "no candidate had a score".
constexpr double kLowestReported = -1000;

const char* grade(double score) {
    if (score < LOWER_THRESHOLD)
        return "=NEGATIVE";
    if (score < UPPER_THRESHOLD)
        return "=NO";
    if (score < STRONG_THRESHOLD)
        return "=YES";
    if (score < VERY_STRONG_THRESHOLD)
        return "=STRONG";
    return "=VERY_STRONG";
}

}  // namespace

AttachmentFeature2::AttachmentFeature2() = default;

AttachmentFeature2::~AttachmentFeature2() = default;

std::string AttachmentFeature2::get_attribute(double score, const std::string& suffix) {
    return "ASSOCIATION_" + suffix + grade(score);
}

void AttachmentFeature2::write_feature(std::ostream& os, double score, const std::string& suffix) {
    feature_detail::TrainingSink(os).add(get_attribute(score, suffix));
}

void AttachmentFeature2::create_training_feature(std::ostream& os, int current_pos,
                                                 std::vector<LexicalEntry*>* pvec) {
    const Scores scores = score_readings(pvec, current_pos, true);
    if (scores.branch == Branch::none)
        return;
    if (scores.reading > kLowestReported)
        write_feature(os, scores.reading, scores.branch == Branch::preposition ? "AP" : "ADJ");
    if (scores.adverb > kLowestReported)
        write_feature(os, scores.adverb, "ADV");
}

void AttachmentFeature2::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                       std::vector<WordFormContainer*>* pvec) {
    const Scores scores = score_readings(pvec, current_pos, false);
    if (scores.branch == Branch::none)
        return;
    feature_detail::ItemSink sink(item);
    const bool reading = scores.reading > kLowestReported;
    const bool adverb = scores.adverb > kLowestReported;
    if (scores.branch == Branch::preposition) {
        if (adverb)
            sink.add(get_attribute(scores.adverb, "ADV"));
        if (reading)
            sink.add(get_attribute(scores.reading, "AP"));
    } else {
        if (reading)
            sink.add(get_attribute(scores.reading, "ADJ"));
        if (adverb)
            sink.add(get_attribute(scores.adverb, "ADV"));
    }
}

}  // namespace quillan
