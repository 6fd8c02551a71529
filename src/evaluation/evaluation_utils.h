// The evaluation library in one include: counting records and reports, corpus
// readers, the aligner and the comparison of tagged with gold tokens.
#pragma once

#include "evaluation/ConfusionMatrix.h"
#include "evaluation/EvaluationResult.h"
#include "evaluation/LevenshteinAligner.h"
#include "evaluation/corpus_readers.h"
#include "evaluation/token_comparison.h"
