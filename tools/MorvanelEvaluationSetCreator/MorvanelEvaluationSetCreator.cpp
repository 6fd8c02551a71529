/*
 * Draws random word lists, one per class, in which no word belongs to the candidates of another
 * class. The two public operations run their private counterparts through a wrapper that turns
 * exceptions into a message and a false result. Each counterpart gathers the candidates of all
 * classes, seeds rand() and passes the sets to one shared loop, which selects and writes class by
 * class. The sets must be complete before the first draw, because each drawn word is looked up in
 * all the others.
 */
#include "MorvanelEvaluationSetCreator.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <stdexcept>

#include "letterseq/model_index.h"
#include "lexicon/lexicon_utils.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"

namespace quillan {

log4cpp::Category& MorvanelEvaluationSetCreator::m_main_cat =
    setup_logger("morvanel_evaluation_set_creator.log", "logs/morvanel_evaluation_set_creator.log");

namespace {

// The positions 0 .. n-1 of a list from which entries are taken out one at a
// time. A Fenwick tree over "still there" flags finds the k-th remaining
// position and takes it out in O(log n), where erasing from the list itself
// would move every entry behind it.
class RemainingPositions {
public:
    // Builds the tree in linear time: each slot adds its own flag and hands its finished sum to
    // its parent once. For n = 4 the slots 1 to 4 end as 1, 2, 1, 4.
    explicit RemainingPositions(std::size_t n) : m_tree(n + 1, 0), m_size(n), m_remaining(n) {
        for (std::size_t i = 1; i <= n; ++i) {
            ++m_tree[i];
            const std::size_t parent = i + lowest_bit(i);
            if (parent <= n)
                m_tree[parent] += m_tree[i];
        }
        while (m_top * 2 <= n)
            m_top *= 2;
    }

    std::size_t size() const { return m_remaining; }

    // Takes out the k-th remaining position (from 0; k < size()) and gives it.
    std::size_t take(std::size_t k) {
        // Descends in halving steps, skipping each block that holds fewer than rank remaining
        // positions. With n = 4 and nothing taken, k = 2 gives rank 3: step 4 is refused (4 is not
        // below 3), step 2 is taken and leaves rank 1, step 1 is refused, so the result is 2. A
        // second take(2) then gives 3.
        std::size_t position = 0;
        std::size_t rank = k + 1;
        for (std::size_t step = m_top; step > 0; step /= 2) {
            if (position + step <= m_size && m_tree[position + step] < rank) {
                position += step;
                rank -= m_tree[position];
            }
        }
        // The position found is slot position + 1 in the tree; every slot whose block covers it
        // loses one. For position 2 of 4 these are slots 3 and 4.
        for (std::size_t i = position + 1; i <= m_size; i += lowest_bit(i))
            --m_tree[i];
        --m_remaining;
        return position;
    }

private:
    // In unsigned arithmetic ~i + 1 is the negation of i, so the AND keeps only the lowest set
    // bit: 12 gives 4.
    static std::size_t lowest_bit(std::size_t i) { return i & (~i + 1); }

    // Slot i counts what remains among the lowest_bit(i) positions that end at position i - 1;
    // slot 0 stays unused.
    std::vector<std::size_t> m_tree;  // 1-based
    std::size_t m_size;
    std::size_t m_remaining;
    std::size_t m_top = 1;  // the highest power of two not above m_size
};

// Draws for each set in turn, excluding the words of every other set, and
// writes each draw to its file.
void draw_exclusive_lists(MorvanelEvaluationSetCreator& creator, int n, std::vector<std::set<std::string>>& sets,
                          const std::vector<std::string>& filenames, bool print_counts) {
    std::set<std::string> selected;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // The set's own address must stay out of this list, or select would reject every
        // candidate.
        std::vector<std::set<std::string>*> others;
        for (std::size_t j = 0; j < sets.size(); ++j) {
            if (j != i)
                others.push_back(&sets[j]);
        }
        // Words already in the set count towards n in select, so leftovers of the previous class
        // would shorten this draw and end up in its file.
        selected.clear();
        if (print_counts)
            std::cout << n << std::endl;
        creator.select(n, sets[i], selected, others);
        // Written before the next class is drawn, so a later failure leaves the earlier lists on
        // disk.
        creator.export_set(filenames[i], selected);
    }
}

}  // namespace

namespace {

// Runs the work and turns a std::exception into one message line and false; anything else thrown
// passes through.
template <typename Work>
bool reported(std::ostream& messages, Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        messages << "MorvanelEvaluationSetCreator: " << e.what() << std::endl;
        return false;
    }
    return true;
}

}  // namespace

bool MorvanelEvaluationSetCreator::create_evaluation_set_generic(const MorvanelEvaluationSetCreatorParams& params,
                                                                 std::ostream& messages) {
    return reported(messages, [&] { draw_class_lists(params); });
}

bool MorvanelEvaluationSetCreator::create_evaluation_set(const MorvanelEvaluationSetCreatorParams& params,
                                                         std::ostream& messages) {
    return reported(messages, [&] { draw_wordnet_lists(params); });
}

void MorvanelEvaluationSetCreator::draw_class_lists(const MorvanelEvaluationSetCreatorParams& params) {
    const ModelIndex index(params.xml_markov_filename);
    index.require_sources();
    const auto& types = index.types();

    OutputPathGuard guard;
    guard.add_input(params.xml_markov_filename);
    // All sources are registered before the first claim, so a list that would overwrite the source
    // of a later class is refused too.
    for (const auto& type : types)
        guard.add_input(type->source_filename);
    std::vector<std::string> outputs;
    for (const auto& type : types) {
        if (type->eval_filename.empty())
            throw std::runtime_error("class " + type->name + " names no evaluation list (eval_filename)");
        const std::string refusal = guard.claim(type->eval_filename, "class " + type->name);
        if (!refusal.empty())
            throw std::runtime_error(refusal);
        outputs.push_back(type->eval_filename);
    }

    // The sets drop duplicate words and fix an ascending order, so a drawn position means the same
    // word whatever the order in the source.
    std::vector<std::set<std::string>> candidates;
    for (const auto& type : types) {
        const std::vector<std::string> words = read_class_words(*type);
        candidates.emplace_back(words.begin(), words.end());
    }
    std::srand(1);
    draw_exclusive_lists(*this, params.number_examples, candidates, outputs, true);
}

void MorvanelEvaluationSetCreator::draw_wordnet_lists(const MorvanelEvaluationSetCreatorParams& params) {
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    std::vector<std::set<std::string>> sets(4);
    // Both arrays and the sets share one index, so their orders must match.
    const char* const sources[] = {"/data.noun", "/data.verb", "/data.adj", "/data.adv"};
    const char* const lists[] = {"/noun.txt", "/verb.txt", "/adj.txt", "/adv.txt"};
    std::vector<std::string> filenames;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string source = params.wordnet_directory + sources[i];
        // All four sources are checked and parsed before the drawing starts, so an unreadable one
        // leaves no new list behind.
        const std::string problem = file_read_problem(source);
        if (!problem.empty())
            throw std::runtime_error("WordNet data file " + source + ": " + problem);
        parse_wordnet_file(source, sets[i], nullptr);
        filenames.push_back(params.output_directory + lists[i]);
    }
    draw_exclusive_lists(*this, params.number_examples, sets, filenames, false);
}

void MorvanelEvaluationSetCreator::select(int n, const std::set<std::string>& candidates,
                                          std::set<std::string>& selected,
                                          const std::vector<std::set<std::string>*>& others) {
    // Points into the candidates instead of copying the words; the set must not change while the
    // draw runs.
    std::vector<const std::string*> list;
    list.reserve(candidates.size());
    for (const std::string& word : candidates)
        list.push_back(&word);
    RemainingPositions remaining(list.size());
    // The signed comparison makes a negative n draw nothing; as an unsigned number it would be
    // huge.
    while (static_cast<long long>(selected.size()) < n && remaining.size() > 0) {
        const std::size_t j = static_cast<std::size_t>(std::rand()) % remaining.size();
        const std::string& word = *list[remaining.take(j)];
        const bool elsewhere = std::any_of(others.begin(), others.end(), [&word](const std::set<std::string>* other) {
            return other != nullptr && other->count(word) != 0;
        });
        // A rejected word has left the list as well, so the loop ends after at most one round per
        // candidate. With candidates a, b, c, n = 3 and b in another set, the result holds only a
        // and c.
        if (!elsewhere)
            selected.insert(word);
    }
}

void MorvanelEvaluationSetCreator::export_set(const std::string& filename, const std::set<std::string>& words) {
    write_output_file_or_throw(filename, [&](std::ostream& out) {
        for (const std::string& word : words)
            out << word << "\n";
    });
}

}  // namespace quillan
