// What one evaluation of tagged tokens against gold tokens takes and gives
// (evaluate_vectors), owned: the tokens and the confusion matrices are
// deleted with the holder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "evaluation/ConfusionMatrix.h"
#include "evaluation/EvaluationResult.h"
#include "lexicon/LexicalEntry.h"

namespace quillan::test {

struct EvaluationData {
    EvaluationData() = default;
    EvaluationData(const EvaluationData&) = delete;
    EvaluationData& operator=(const EvaluationData&) = delete;
    ~EvaluationData() {
        for (LexicalEntry* e : gold)
            delete e;
        for (LexicalEntry* e : tagged)
            delete e;
        delete_confusion_matrices(pos);
        delete_confusion_matrices(participle);
    }

    std::vector<LexicalEntry*> gold;
    std::vector<LexicalEntry*> tagged;
    EvaluationResult result;
    ConfusionMatrix lemma;
    std::map<std::string, ConfusionMatrix*> pos;
    std::map<std::string, ConfusionMatrix*> participle;
};

}  // namespace quillan::test
