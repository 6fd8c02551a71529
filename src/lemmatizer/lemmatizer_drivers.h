// Drivers of the outside lemmatizer and the OCR post-correction decoder: they
// pick the word forms that still need the program, write them to a file in a
// private work directory, run the program, and hang the candidates it prints
// (candidate_lines.h) on the request's containers, keeping what they learn in
// the caches (lemmatizer_cache.h).
//
// Command lines, every argument quoted as one shell word:
//   LEMMATIZER WORKDIR/lemmas.txt LEMMA_MODEL SEGMENTATION_MODEL 2 5 WORKDIR/Lemmatizer
//   OCR_DIRECTORY/decode.sh WORKDIR/ocr.txt OCR_MODEL OCR_SEGMENTATION_MODEL 2 5 WORKDIR/ocr
// The input files hold one lower-cased word form per line, in sorted order.
// WORKDIR is private_work_directory(temp_directory). A program that cannot be
// started or ends with a non-zero status gives no candidates: one warning on
// the log, and nothing of its output is read or cached. An empty LEMMATIZER
// runs nothing (the cached lines are still used); the engine says so once,
// when it starts.
#pragma once

#include "lemmatizer/candidate_lines.h"
#include "lemmatizer/lemmatizer_cache.h"

#include <log4cpp/Category.hh>

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace quillan {

// Per-request grouping by part of speech (owned sets and container maps).
using PosWordForms = std::map<std::string, std::set<std::string>*>;
using PosContainers = std::map<std::string, ContainerMap*>;

// What became of the lemmatizer runs of the calls below that were given it:
// how many were made, how many gave nothing because the program could not be
// started, failed or could not be given its input, and the last such problem.
struct LemmatizerRuns {
    std::size_t runs = 0;
    std::size_t failed = 0;
    std::string last_problem;
};

// The model of part of speech `pos` for the model path `model`: "DIR/POS.NAME"
// for "DIR/NAME", "POS.NAME" for a path without '/', POS being the tag as the
// lemmatizer cache names its files (cache_file_name: "NN" stays "NN", "$."
// becomes "$%2E", "../x" "%2E%2E%2Fx"), so that no tag leaves DIR.
std::string pos_model_name(const std::string& pos, const std::string& model);

// The lemmatizer's output read ahead of a request's chunks: per part of
// speech, lower-cased word form -> the lines the program printed for it, each
// ended by a line feed ("" when it printed none).
using LemmatizerOutputs = std::map<std::string, std::map<std::string, std::string>>;

// Runs the lemmatizer once per part of speech of `pos_set` (sorted order) over
// every word form not yet in that part of speech's cache table, with that part
// of speech's models, and merges the candidates of all parts of speech (cached
// lines included) into the containers, one entry per lemma with its highest
// score. New lines go into the cache. The program is not run for a part of
// speech that has no form left to run; forms that `outputs` (may be null)
// holds take its lines as the program's output.
void call_lemmatizer_all_pos(std::string temp_directory, log4cpp::Category* log,
                             const std::set<std::string>& word_forms, const std::string& lemmatizer_path,
                             const std::string& lemma_model, const std::string& lemma_segmentation_model,
                             ContainerMap& containers, LemmatizerCache* cache, const std::set<std::string>& pos_set,
                             bool& modified, LemmatizerRuns* runs = nullptr,
                             const LemmatizerOutputs* outputs = nullptr);

// What call_lemmatizer_all_pos would run the program over, run ahead of time:
// once per part of speech over the forms (lower-cased) that neither its cache
// table nor `outputs` holds, every line of the output filed in `outputs` under
// the form it begins with (and "" for a form without a line). Nothing is
// cached or given to containers: a later call_lemmatizer_all_pos with
// `outputs` does that, as if it had run the program itself.
void read_ahead_lemmatizer_all_pos(const std::string& temp_directory, log4cpp::Category* log,
                                   const std::set<std::string>& word_forms, const std::string& lemmatizer_path,
                                   const std::string& lemma_model, const std::string& lemma_segmentation_model,
                                   LemmatizerCache* cache, const std::set<std::string>& pos_set,
                                   LemmatizerOutputs& outputs);

// Runs the lemmatizer per part of speech only over the word forms grouped under
// it; cached lines first, then the program's, are appended to the containers
// of that part of speech.
void call_lemmatizer_pos(std::string temp_directory, log4cpp::Category* log, const PosWordForms& word_forms,
                         const std::string& lemmatizer_path, const std::string& lemma_model,
                         const std::string& lemma_segmentation_model, PosContainers& containers,
                         LemmatizerCache* cache, bool& modified, LemmatizerRuns* runs = nullptr);

// One run with the models as named. Cached lines of `cache` (may be null) are
// used and not re-run; nothing is recorded in it.
void call_lemmatizer(std::string temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
                     const std::string& lemmatizer_path, const std::string& lemma_model,
                     const std::string& lemma_segmentation_model, ContainerMap& containers, CandidateTable* cache);

// OCR candidates for the word forms: lines of the table (may be null) for the
// forms it holds; the decoder, only when `ocr_model` is not empty, for the
// others. An empty program directory means "decode.sh" found on PATH.
void call_ocr(std::string temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
              const std::string& ocr_program_directory, const std::string& ocr_model,
              const std::string& ocr_segmentation_model, ContainerMap& containers, CandidateTable* ocr_table,
              bool& modified);

// Building and freeing the per-request grouping.
void add_pos_wf_to_hash(PosWordForms& groups, const std::string& pos, const std::string& word_form);
void add_pos_wf_to_wfc(PosContainers& groups, const std::string& pos, const std::string& word_form,
                       WordFormContainer* container);
void free_pos_wf_to_hash(PosWordForms& groups);
void free_wfc_hash(PosContainers& groups);

}  // namespace quillan
