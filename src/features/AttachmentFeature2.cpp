/*
 * Grades the scores inherited from AttachmentFeature instead of choosing between them. produce
 * takes both maxima from score_readings, drops those that mean no score was found, and turns the
 * rest into attributes whose order depends on the sink and the branch.
 */
#include "features/AttachmentFeature2.h"

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

// Best scores at or below this are "no candidate had a score".
constexpr double kLowestReported = -1000;

// The bounds ascend and each belongs to the band above it: 0 is NO, 0.75 is YES and 1.5323 is
// VERY_STRONG.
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

template <typename Sink, typename Token>
void AttachmentFeature2::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    const Scores scores = score_readings(&sentence, p, !Sink::classification);
    if (scores.branch == Branch::none)
        return;
    // The readings are tested separately: 1.3 for AP with -9000 for ADV yields just
    // ASSOCIATION_AP=STRONG.
    const bool reading = scores.reading > kLowestReported;
    const bool adverb = scores.adverb > kLowestReported;
    const char* reading_name = scores.branch == Branch::preposition ? "AP" : "ADJ";
    // Tagging puts the adverb before the preposition; training does not.
    const bool adverb_first = Sink::classification && scores.branch == Branch::preposition;
    // This condition and the last one exclude each other, so the adverb is added at most once.
    if (adverb && adverb_first)
        sink.add(get_attribute(scores.adverb, "ADV"));
    if (reading)
        sink.add(get_attribute(scores.reading, reading_name));
    if (adverb && !adverb_first)
        sink.add(get_attribute(scores.adverb, "ADV"));
}

template class SinkFeature<AttachmentFeature2, AttachmentFeature>;

}  // namespace quillan
