/*
 * Cross-validates a letter n-gram classifier that assigns words to classes. cross_validate checks
 * the fold count, resets m_result and turns exceptions from run_folds into a message and false.
 * run_folds deals the shuffled words into partitions; for each fold it counts the n-grams of the
 * other partitions with Tallowick, exports one file per class, loads these into a Morvanel and
 * classifies the words held out. Class indexes follow the order of the model index throughout,
 * which is what lets an answer be compared with the gold class.
 */
#include "Drevanth.h"

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "Tallowick/Tallowick.h"
#include "letterseq/model_index.h"
#include "letterseq/Morvanel.h"
#include "letterseq/MorvanelDataType.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

// NaN keeps "nothing to score", as for a class without a held-out word in a fold, apart from 0,
// which means that every answer was wrong.
double DrevanthCount::accuracy() const {
    if (total == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(correct) / static_cast<double>(total);
}

namespace {

std::string describe(const DrevanthCount& count) {
    return convert_to_string(count.accuracy()) + " (" + std::to_string(count.correct) + "/" +
           std::to_string(count.total) + ")";
}

// The folder for the fold files: the one asked for (made when missing), or a
// private temporary one that `temporary` owns.
std::string fold_directory(const std::string& requested, std::unique_ptr<PrivateTempDir>& temporary) {
    if (requested.empty()) {
        temporary = std::make_unique<PrivateTempDir>();
        if (!temporary->valid())
            throw std::runtime_error("cannot make a temporary directory for the fold files");
        return temporary->path();
    }
    std::error_code error;
    std::filesystem::create_directories(requested, error);
    // Decides by the outcome, not by the error of create_directories, so a folder that already
    // exists is accepted.
    if (!std::filesystem::is_directory(requested, error))
        throw std::runtime_error("cannot make the directory " + requested + " for the fold files");
    return requested;
}

}  // namespace

bool Drevanth::cross_validate(DrevanthParams params, std::ostream& out, std::ostream& messages) {
    m_result = DrevanthResult();
    // Must come before run_folds, which casts the number to an unsigned type and takes a remainder
    // by it: -1 would become huge and 0 would divide by zero.
    if (params.num_partitions < 1) {
        messages << "Drevanth: the number of partitions (-n) must be at least 1" << std::endl;
        return false;
    }
    try {
        run_folds(params, out);
    } catch (const std::exception& e) {
        messages << "Drevanth: " << e.what() << std::endl;
        return false;
    }
    return true;
}

void Drevanth::run_folds(const DrevanthParams& params, std::ostream& out) {
    const auto num_partitions = static_cast<std::size_t>(params.num_partitions);
    const ModelIndex index(params.xml_markov_filename);
    index.require_sources();
    const auto& types = index.types();

    // Refers to the member, so folds finished before an exception stay in m_result.
    DrevanthResult& result = m_result;
    for (const auto& type : types)
        result.class_names.push_back(type->name);

    // Every word once, with the class it was first read for.
    std::map<std::string, std::size_t> class_of;
    for (std::size_t i = 0; i < types.size(); ++i) {
        for (const std::string& word : read_class_words(*types[i]))
            class_of.emplace(word, i);
    }

    // A partition without a word makes a fold that holds nothing out, and a
    // count far beyond the words would write a fold's files again and again.
    if (num_partitions > class_of.size())
        throw std::runtime_error("the number of partitions (-n " + std::to_string(num_partitions) +
                                 ") is larger than the number of words (" + std::to_string(class_of.size()) +
                                 ")");

    std::vector<std::string> shuffled;
    shuffled.reserve(class_of.size());
    for (const auto& entry : class_of)
        shuffled.push_back(entry.first);
    // The fixed seed, together with the sorted order in which the map hands out the words, gives
    // the same partitions on each run with the same C library.
    std::srand(1);
    for (std::size_t i = 1; i < shuffled.size(); ++i) {
        // j lies in 0 to i, i itself included, so a word may also stay in place; for i = 3 it is
        // one of 0, 1, 2, 3.
        const std::size_t j = static_cast<std::size_t>(std::rand()) % (i + 1);
        if (i != j)
            std::swap(shuffled[i], shuffled[j]);
    }
    result.partitions.resize(num_partitions);
    // Dealing in turn keeps the sizes within one of each other: 10 words in 3 partitions give 4, 3
    // and 3. The check above on the number of words ensures that none is empty.
    for (std::size_t i = 0; i < shuffled.size(); ++i)
        result.partitions[i % num_partitions].insert(shuffled[i]);

    std::unique_ptr<PrivateTempDir> temporary;
    const std::string directory = fold_directory(params.cross_eval_directory, temporary);

    Tallowick counter;
    for (std::size_t k = 0; k < num_partitions; ++k) {
        // The types are shared by all folds. Counts left from the fold before would include words
        // of partition k, and the model would be tested on words it was trained on.
        for (const auto& type : types)
            counter.delete_all_generic(type.get());
        for (std::size_t p = 0; p < num_partitions; ++p) {
            if (p == k)
                continue;
            for (const std::string& word : result.partitions[p])
                counter.count_ngrams_generic(Glib::ustring(word), true, index.header().only_alphabetic,
                                             types[class_of[word]].get());
        }

        // The fold's model: the n-gram files just counted, loaded as the
        // classifier loads any model.
        std::vector<std::unique_ptr<MorvanelDataType>> fold_types;
        // Plain pointers to the objects that fold_types owns, in the order of types; both vectors
        // must live until the fold's last word is classified.
        std::vector<MorvanelDataType*> fold_classes;
        for (std::size_t i = 0; i < types.size(); ++i) {
            const std::string filename =
                directory + "/fold" + std::to_string(k) + ".class" + std::to_string(i) + ".ngrams.xml";
            counter.export_file(filename, types[i].get());
            auto fold_type = std::make_unique<MorvanelDataType>();
            fold_type->name = types[i]->name;
            fold_type->filename = filename;
            fold_classes.push_back(fold_type.get());
            fold_types.push_back(std::move(fold_type));
        }
        Morvanel morvanel;
        morvanel.init_ngrams_generic(fold_classes);

        DrevanthFold fold;
        fold.classes.resize(types.size());
        for (const std::string& word : result.partitions[k]) {
            const std::size_t gold = class_of[word];
            Glib::ustring stem;
            const int answer = morvanel.classify_lemma_generic(Glib::ustring(word), false, fold_classes, stem);
            // A negative answer names no class and counts as wrong; it is tested before the cast
            // to unsigned.
            const bool right = answer >= 0 && static_cast<std::size_t>(answer) == gold;
            // Counted under the gold class, so a class's accuracy is the share of its own words
            // that were recognised; foreign words wrongly given to it do not lower it.
            ++fold.classes[gold].total;
            ++fold.all.total;
            if (right) {
                ++fold.classes[gold].correct;
                ++fold.all.correct;
            }
        }
        out << "fold " << k << " accuracy: " << describe(fold.all) << "\n";
        for (std::size_t i = 0; i < types.size(); ++i)
            out << "fold " << k << " class " << types[i]->name << ": " << describe(fold.classes[i]) << "\n";
        // Adding counts weighs each word alike: folds of 3/4 and 1/2 give 4/6, about 0.67, where
        // the mean of their accuracies would be 0.625.
        result.all.correct += fold.all.correct;
        result.all.total += fold.all.total;
        result.folds.push_back(std::move(fold));
    }
    out << "all folds accuracy: " << describe(result.all) << std::endl;
}

}  // namespace quillan
