// The final lemma and part of speech of a token, from the lexicon, the CRF's
// label, the rules and the number recogniser, with a cascade of fall-backs
// for forms the lexicon does not know.
//
// Function tags:
//   rule   the part of speech came from the pattern rules
//   dict   the lexicon knows one part of speech for the form
//   crf    the lexicon knows several and the CRF's label fits one of them
//   sim    the CRF said "NN" and the lexicon offers the proper noun "NP"/"NE"
//   mdict  the lexicon knows several, none fits: the best-ranked one
//   pdict  unknown form; a known prefix was split off, or the predicted
//          lemma is in the lexicon
//   unk    nothing in the lexicon decided
#include <glib.h>
#include <log4cpp/Category.hh>

#include <algorithm>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "engine/PosNode.h"
#include "engine/Quillan.h"
#include "engine/engine_names.h"
#include "letterseq/MorvanelDataType.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/LexicalEntry.h"
#include "lemmatizer/name_lemmas.h"
#include "lexicon/lexicon_utils.h"
#include "lexicon/spelling_variants.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "util/common_utils.h"

namespace quillan {

namespace {

// Whether `lemma` is one of the lemmatizer's candidates (or the lower-cased
// form of one, as the candidate choice compares them).
bool is_predicted(const std::string& lemma, PredictedIterator begin, PredictedIterator end) {
    for (auto it = begin; it != end; ++it) {
        if (it->first == lemma || convert_lowercase(it->first) == lemma)
            return true;
    }
    return false;
}

// The lemmatizer's candidates that the lemma model's vocabulary holds (as
// written or lower-cased, as the candidate choice looks them up): lemmas of
// the lexicon, not strings made by a suffix rule alone.
std::set<std::string> known_candidates(const lm::Vocab* vocab, PredictedIterator begin, PredictedIterator end) {
    std::set<std::string> known;
    if (vocab == nullptr)
        return known;
    for (auto it = begin; it != end; ++it) {
        if (vocab->getIndex(it->first, lm::Vocab_None) != lm::Vocab_None ||
            vocab->getIndex(convert_lowercase(it->first), lm::Vocab_None) != lm::Vocab_None)
            known.insert(it->first);
    }
    return known;
}

bool is_number_pos(const std::string& pos) { return pos == "ORD" || pos == "CARD" || pos == "DIST" || pos == "NUM"; }

bool has_letter_or_digit(const Glib::ustring& s) {
    for (gunichar c : s)
        if (g_unichar_isalnum(c))
            return true;
    return false;
}

// normalize_wf of the trimmed form, without the Unicode machinery for the
// common case of plain ASCII.
std::string clean_word_form(const std::string& form) {
    const bool ascii = std::all_of(form.begin(), form.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x80 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != ' ';
    });
    if (!ascii)
        return Quillan::normalize_wf(utrim(Glib::ustring(form))).raw();
    std::string clean = form;
    for (std::size_t i = 1; i < clean.size(); ++i) {
        if (clean[i] >= 'A' && clean[i] <= 'Z')
            clean[i] = static_cast<char>(clean[i] - 'A' + 'a');
    }
    return clean;
}

// The code points of `s` from `begin` on (to the end, or `count` of them).
Glib::ustring code_points(const Glib::ustring& s, Glib::ustring::size_type begin,
                          Glib::ustring::size_type count = Glib::ustring::npos) {
    return s.substr(begin, count);
}

}  // namespace

void Quillan::initialize_ranking_pos() {
    static const char* const kRanking[] = {"$.",  "$,", "$(", "ADJ", "ADV", "APPR", "ART", "CARD",
                                           "CON", "DET", "ITJ", "KO",  "N",   "NE",   "NN",  "NUM",
                                           "P",   "PRO", "V",   "VPF", "VPP", "VPR",  "FM"};
    int rank = 0;
    for (const char* pos : kRanking)
        m_map_pos_ranking.emplace(pos, rank++);
}

std::string Quillan::get_best_ranked_pos(const std::set<std::string>& set_pos) const {
    int best_rank = -1;
    std::string result;
    for (const std::string& pos : set_pos) {
        auto it = m_map_pos_ranking.find(pos);
        if (it != m_map_pos_ranking.end()) {
            if (best_rank == -1 || it->second < best_rank) {
                result = pos;
                best_rank = it->second;
            }
        } else if (best_rank == -1) {
            result = pos;
        }
    }
    return result;
}

Glib::ustring Quillan::normalize_wf(const Glib::ustring& word) {
    if (word.length() <= 1)
        return word;
    return word.substr(0, 1) + word.substr(1).lowercase();
}

std::string Quillan::pos_contains(const std::string& crf_pos, const std::set<std::string>& lexicon_pos) const {
    const PosNode* node = m_pos_tree.find_node(crf_pos);
    if (node == nullptr)
        return lexicon_pos.count(crf_pos) != 0 ? crf_pos : std::string();
    for (const std::string& pos : lexicon_pos) {
        const PosNode* other = m_pos_tree.find_node(pos);
        if (other != nullptr) {
            if (node->subsumes(other) || other->subsumes(node))
                return pos;
        } else if (pos == crf_pos) {
            return pos;
        }
    }
    return "";
}

void Quillan::select_pos(const std::set<std::string>& possible_pos, const std::string& crf_pos,
                         const std::string& rule_pos, const std::string& number_pos, std::string& output_pos,
                         std::string& output_pos_lexicon, std::string& function, bool ignore_lexicon) const {
    output_pos_lexicon.clear();
    // A rule's part of speech wins over what the lexicon or the model gives.
    auto rule_or = [&](const std::string& pos, const char* source) {
        const bool ruled = !rule_pos.empty();
        output_pos = ruled ? rule_pos : pos;
        function = ruled ? "rule" : source;
    };
    if (possible_pos.empty() || ignore_lexicon) {
        rule_or(crf_pos, "unk");
    } else if (possible_pos.size() == 1) {
        output_pos_lexicon = *possible_pos.begin();
        rule_or(output_pos_lexicon, "dict");
    } else {
        const std::string lexicon_crf_pos = pos_contains(crf_pos, possible_pos);
        if (debug_enabled()) {
            m_pmain_cat->debug("lexicon_crf_pos: " + lexicon_crf_pos);
            m_pmain_cat->debug("lexicon_rule_pos: " + pos_contains(rule_pos, possible_pos));
            m_pmain_cat->debug("lexicon_number_pos: " + pos_contains(number_pos, possible_pos));
        }
        if (!rule_pos.empty()) {
            output_pos = rule_pos;
            output_pos_lexicon = pos_contains(rule_pos, possible_pos);
            function = "rule";
        } else if (!lexicon_crf_pos.empty() || crf_pos == "NUM" || crf_pos == "CARD" || crf_pos == "ORD" ||
                   is_punctuation_tag(crf_pos)) {
            output_pos = crf_pos;
            output_pos_lexicon = lexicon_crf_pos;
            function = "crf";
        } else if (possible_pos.count("NP") != 0 && crf_pos == "NN") {
            output_pos = "NP";
            output_pos_lexicon = "NP";
            function = "sim";
        } else if (possible_pos.count("NE") != 0 && crf_pos == "NN") {
            output_pos = "NE";
            output_pos_lexicon = "NE";
            function = "sim";
        } else {
            output_pos = get_best_ranked_pos(possible_pos);
            output_pos_lexicon = output_pos;
            function = "mdict";
        }
    }
    if (output_pos == "CARD" && m_current_language == "la")
        output_pos = "NUM";
}

void Quillan::select_lemma_pos(const std::set<std::string>& word_forms, const std::string& crf_pos,
                               const std::string& markov_pos, const std::string& rule_pos,
                               const std::string& exclude_pos, const std::string& number_pos,
                               std::set<std::string>& all_pos, std::string& lemma, std::string& pos,
                               std::string& function, bool sentence_beginning,
                               const std::vector<std::string>& previous_lemmas, PredictedIterator predicted_begin,
                               PredictedIterator predicted_end, bool ignore_lexicon) {
    const std::vector<std::string> candidates(word_forms.begin(), word_forms.end());
    Readings readings;
    lookup_candidates(candidates.data(), candidates.data() + candidates.size(), crf_pos, markov_pos, rule_pos,
                      exclude_pos, number_pos, all_pos, lemma, pos, function, sentence_beginning,
                      WordHistory(previous_lemmas, m_pvocab.get(), m_plm.get()), predicted_begin, predicted_end,
                      ignore_lexicon, readings);
}

WordHistory Quillan::lemma_history() const { return WordHistory(m_pvocab.get(), m_plm.get(), debug_enabled()); }

void Quillan::lookup_candidates(const std::string* first, const std::string* last, const std::string& crf_pos,
                                const std::string& markov_pos, const std::string& rule_pos,
                                const std::string& exclude_pos, const std::string& number_pos,
                                std::set<std::string>& all_pos, std::string& lemma, std::string& pos,
                                std::string& function, bool sentence_beginning, const WordHistory& previous_lemmas,
                                PredictedIterator predicted_begin, PredictedIterator predicted_end,
                                bool ignore_lexicon, Readings& readings, const LexiconRange* first_entries) {
    // Part of speech, lemma and corpus count of every entry seen.
    readings.clear();
    auto add_range = [&](const LexiconRange& range, const std::string& candidate) {
        for (auto it = range.first; it != range.second; ++it) {
            const BaseLexicalEntry* entry = it->second;
            std::string entry_pos = entry->get_pos();
            std::string entry_lemma = entry->get_lemma();
            if (entry_lemma == "NUMERAL")
                entry_lemma = candidate;
            auto mapped = m_map_pos_mapping.find(entry_pos);
            if (mapped != m_map_pos_mapping.end())
                entry_pos = mapped->second;
            all_pos.insert(entry_pos);
            const LexicalEntry* latin = as_latin_entry(entry);
            readings.push_back({std::move(entry_pos), std::move(entry_lemma), latin ? latin->corpus_count() : 0});
        }
    };
    auto add_entries = [&](const std::string& key, const std::string& candidate) {
        add_range(m_map_lexicon.equal_range(key), candidate);
    };
    for (const std::string* candidate_it = first; candidate_it != last; ++candidate_it) {
        const std::string& candidate = *candidate_it;
        if (candidate_it == first && first_entries != nullptr)
            add_range(*first_entries, candidate);
        else
            add_entries(candidate, candidate);
        if (sentence_beginning && !candidate.empty()) {
            const gunichar first = g_utf8_get_char_validated(candidate.data(), static_cast<gssize>(candidate.size()));
            if (first < 0x110000 && g_unichar_isupper(first))
                add_entries(Glib::ustring(candidate).lowercase().raw(), candidate);
        }
    }

    std::string selected_lexicon_pos;
    if (all_pos.size() >= 2 && !exclude_pos.empty() && all_pos.count(exclude_pos) != 0) {
        std::set<std::string> possible_pos = all_pos;
        possible_pos.erase(exclude_pos);
        select_pos(possible_pos, crf_pos, rule_pos, number_pos, pos, selected_lexicon_pos, function, ignore_lexicon);
    } else {
        select_pos(all_pos, crf_pos, rule_pos, number_pos, pos, selected_lexicon_pos, function, ignore_lexicon);
    }
    if (debug_enabled()) {
        m_pmain_cat->debug("pos: " + pos);
        m_pmain_cat->debug("crfpos: " + crf_pos);
        m_pmain_cat->debug("number_pos: " + number_pos);
        m_pmain_cat->debug("selected lexicon pos: " + selected_lexicon_pos);
    }
    if (pos.empty())
        pos = markov_pos;

    // The lemmas recorded under the selected lexicon part of speech; with one
    // of them and nothing predicted there is nothing to weigh.
    const std::string* only_lemma = nullptr;
    bool several = false;
    if (!selected_lexicon_pos.empty()) {
        for (const auto& reading : readings) {
            if (reading.pos != selected_lexicon_pos)
                continue;
            if (only_lemma == nullptr)
                only_lemma = &reading.lemma;
            else if (*only_lemma != reading.lemma)
                several = true;
        }
    }
    // A number is its own lemma ("12", "XIV") unless the lexicon lemmatizes
    // it: the recogniser also takes number words ("unum" of "unus", "milibus"
    // of "mille") and words that read as Roman numerals ("di" of "deus", "vi"
    // of "vis") for numbers, and their form is no lemma.
    if (is_number_pos(number_pos) && only_lemma == nullptr) {
        lemma = first == last ? std::string() : *(last - 1);
        return;
    }
    if (!several && predicted_begin == predicted_end && !debug_enabled()) {
        lemma = only_lemma != nullptr ? *only_lemma : std::string();
        return;
    }
    std::set<std::string> lexicon_lemmas;
    std::map<std::string, long long> form_counts;
    if (!selected_lexicon_pos.empty()) {
        for (const auto& reading : readings) {
            if (reading.pos == selected_lexicon_pos) {
                lexicon_lemmas.insert(reading.lemma);
                form_counts[reading.lemma] += reading.corpus_count;
            }
        }
    }
    // Where the training corpus shows which lemma the form stands for, that one.
    if (several) {
        lemma = lemma_by_form_counts(form_counts);
        if (!lemma.empty())
            return;
    }
    lemma = select_lemma(previous_lemmas, lexicon_lemmas, predicted_begin, predicted_end, m_pvocab.get(), m_plm.get(),
                         m_current_language, m_pmain_cat);
}

// What the lexicon lookups of one token's cascade (get_lemma_pos) share: the
// token, the rules' and the number recogniser's marks, the sentence's lemmas
// so far, the lemmatizer's candidates, and the lexicon parts of speech the
// lookups have seen.
struct Quillan::LemmaLookup {
    LemmaLookup(Quillan& engine, WTag& wtag, bool sentence_beginning, const std::string& rule_pos,
                const std::string& exclude_pos, const std::string& number_pos, const std::string& rule_lemma,
                const WordHistory& previous_lemmas, PredictedIterator predicted_begin,
                PredictedIterator predicted_end, bool ignore_lexicon)
        : engine(engine),
          wtag(wtag),
          sentence_beginning(sentence_beginning),
          rule_pos(rule_pos),
          exclude_pos(exclude_pos),
          number_pos(number_pos),
          rule_lemma(rule_lemma),
          previous_lemmas(previous_lemmas),
          predicted_begin(predicted_begin),
          predicted_end(predicted_end),
          ignore_lexicon(ignore_lexicon) {}

    // One lookup of `candidate`, its part of speech and function tag into
    // the token; true when the lexicon decided.
    // `entries`, when given, are the lexicon's entries of `candidate`.
    bool lookup(const std::string& candidate, std::string& lemma, const LexiconRange* entries = nullptr) {
        engine.lookup_candidates(&candidate, &candidate + 1, wtag.crf_pos, "", rule_pos, exclude_pos, number_pos,
                                 running_pos, lemma, wtag.pos, wtag.function, sentence_beginning, previous_lemmas,
                                 predicted_begin, predicted_end, ignore_lexicon, readings, entries);
        return wtag.function != "unk";
    }
    // The rules' lemma, where they give one, replaces the token's.
    void apply_rule_lemma() const {
        if (!rule_lemma.empty())
            wtag.lemma = rule_lemma;
    }

    Quillan& engine;
    WTag& wtag;
    const bool sentence_beginning;
    const std::string& rule_pos;
    const std::string& exclude_pos;
    const std::string& number_pos;
    const std::string& rule_lemma;
    const WordHistory& previous_lemmas;
    const PredictedIterator predicted_begin;
    const PredictedIterator predicted_end;
    const bool ignore_lexicon;
    // The lexicon parts of speech seen, as the token's lexicon_pos gives them.
    std::set<std::string> running_pos;
    // The entries of the current lookup (reused by the token's lookups).
    Readings readings;
};

void Quillan::get_lemma_pos(WTag& wtag, bool sentence_beginning, const std::string& rule_pos,
                            const std::string& exclude_pos, const std::string& number_pos,
                            const std::string& rule_lemma, const std::vector<std::string>& previous_lemmas,
                            PredictedIterator predicted_begin, PredictedIterator predicted_end,
                            const std::string& predicted_lemma, bool ignore_lexicon) {
    get_lemma_pos(wtag, sentence_beginning, rule_pos, exclude_pos, number_pos, rule_lemma,
                  WordHistory(previous_lemmas, m_pvocab.get(), m_plm.get()), predicted_begin, predicted_end,
                  predicted_lemma, ignore_lexicon);
}

void Quillan::get_lemma_pos(WTag& wtag, bool sentence_beginning, const std::string& rule_pos,
                            const std::string& exclude_pos, const std::string& number_pos,
                            const std::string& rule_lemma, const WordHistory& previous_lemmas,
                            PredictedIterator predicted_begin, PredictedIterator predicted_end,
                            const std::string& predicted_lemma, bool ignore_lexicon) {
    if (debug_enabled())
        m_pmain_cat->debug("word form: " + wtag.word_form);
    const std::string clean_form = clean_word_form(wtag.word_form);
    LemmaLookup lookup(*this, wtag, sentence_beginning, rule_pos, exclude_pos, number_pos, rule_lemma,
                       previous_lemmas, predicted_begin, predicted_end, ignore_lexicon);

    // 1. The form as it stands (a number exactly as written, a word normalised).
    bool found = lookup.lookup(number_pos.empty() ? clean_form : wtag.word_form, wtag.lemma);
    const std::string first_lemma = wtag.lemma;
    lookup.apply_rule_lemma();
    if (found) {
        wtag.lexicon_pos = joined(lookup.running_pos, ",");
        return;
    }

    // 2. Lower case (ASCII letters).
    std::string lower = clean_form;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    found = lookup.lookup(lower, wtag.lemma);
    lookup.apply_rule_lemma();
    wtag.lexicon_pos = joined(lookup.running_pos, ",");
    if (found)
        return;

    // 2a. Another spelling of the form ("tanquam" as "tamquam"), lower-cased
    // (a name keeps its capital: "Volcanus" as "Vulcanus"); the first the
    // lexicon knows decides, and the lemma is the lexicon's, in its spelling.
    if (number_pos.empty()) {
        const bool capital = clean_form[0] >= 'A' && clean_form[0] <= 'Z';
        for (std::string variant : latin_spelling_variants(lower)) {
            LexiconRange entries = m_map_lexicon.equal_range(variant);
            if (capital && variant[0] >= 'a' && variant[0] <= 'z' && entries.first == entries.second) {
                variant[0] = static_cast<char>(variant[0] - 'a' + 'A');
                entries = m_map_lexicon.equal_range(variant);
            }
            if (entries.first == entries.second)
                continue;
            found = lookup.lookup(variant, wtag.lemma, &entries);
            lookup.apply_rule_lemma();
            wtag.lexicon_pos = joined(lookup.running_pos, ",");
            if (found)
                return;
        }
    }

    // The later stages work on code points.
    const Glib::ustring raw(wtag.word_form);

    // The later stages but the last take the lemma from other forms. A number
    // the lexicon does not know ("XIV") is its own lemma: a similar form
    // ("XII") would give it another number's.
    if (!is_number_pos(number_pos)) {
        // 3.-5. The last part of a hyphenated form, the final part of a
        // compound, the form without a known prefix.
        if (lemma_of_hyphen_tail(lookup, clean_form) ||
            (!engine_detail::is_overlong_word(wtag.word_form) && lemma_of_compound(lookup, raw)) ||
            lemma_of_prefixed_form(lookup, raw))
            return;
        // 6. The lemma the outside lemmatizer predicted, when the lexicon knows it.
        if (!predicted_lemma.empty()) {
            std::string unused;
            if (lookup.lookup(predicted_lemma, unused)) {
                wtag.function = "pdict";
                return;
            }
        }
        // 7. Similar forms of the lexicon.
        if (!engine_detail::is_overlong_word(wtag.word_form) && lemma_pos_of_similar_forms(lookup, raw))
            return;
    }

    // 8. The letter-sequence class of the form; the lemma of the first
    // lookup, or the form itself.
    const std::string class_name = letter_sequence_class(raw);
    if (wtag.pos.empty())
        wtag.pos = class_name;
    wtag.lemma = !first_lemma.empty() ? first_lemma : clean_form;
    wtag.function = "unk";
    wtag.markov_pos = class_name;
}

// 3. A hyphenated form by its last part: "ex-consul" as "ex-" and the lemma
// of "consul". The bound is the raw form's length in bytes, so a trailing
// hyphen after a letter of several bytes still runs the stage, with an empty
// last part.
bool Quillan::lemma_of_hyphen_tail(LemmaLookup& lookup, const std::string& clean_form) {
    if (clean_form.find('-') == std::string::npos)
        return false;
    WTag& wtag = lookup.wtag;
    const Glib::ustring clean(clean_form);
    const Glib::ustring::size_type hyphen = clean.find('-');
    if (hyphen + 1 >= wtag.word_form.size())
        return false;
    lookup.running_pos.clear();
    std::string tail_lemma;
    const bool found = lookup.lookup(code_points(clean, hyphen + 1).raw(), tail_lemma);
    lookup.apply_rule_lemma();
    wtag.lexicon_pos = joined(lookup.running_pos, ",");
    if (found)
        wtag.lemma = code_points(clean, 0, hyphen).raw() + "-" + tail_lemma;
    return found;
}

// 4. A compound of known words, by its final part: the parts before it
// followed by the final part's lemma.
bool Quillan::lemma_of_compound(LemmaLookup& lookup, const Glib::ustring& raw) {
    SegmentationList* segmentations = m_letter_trie_node.segment_sorted(revert(raw), 0);
    bool found = false;
    if (segmentations != nullptr && !segmentations->empty() && !segmentations->front()->empty()) {
        const std::vector<Glib::ustring>& parts = *segmentations->front();
        std::string part_lemma;
        found = lookup.lookup(revert(parts.front()).raw(), part_lemma);
        lookup.apply_rule_lemma();
        if (found) {
            Glib::ustring rest;
            for (std::size_t i = 1; i < parts.size(); ++i)
                rest += parts[i];
            lookup.wtag.lemma = revert(rest).raw() + part_lemma;
        }
    }
    LetterTrieNode::delete_segment_result(segmentations);
    return found;
}

// 5. A known prefix split off: the prefix followed by the remainder's lemma.
bool Quillan::lemma_of_prefixed_form(LemmaLookup& lookup, const Glib::ustring& raw) {
    const int prefix_length = m_prefix_node.lookup_string_prefix(raw, 0);
    if (prefix_length == -1)
        return false;
    const auto length = static_cast<Glib::ustring::size_type>(prefix_length);
    std::string remainder_lemma;
    if (!lookup.lookup(code_points(raw, length).raw(), remainder_lemma))
        return false;
    lookup.wtag.lemma = code_points(raw, 0, length).raw() + remainder_lemma;
    lookup.wtag.function = "pdict";
    return true;
}

// 7. Similar forms of the lexicon (one edit away). A token without a letter
// or digit has no similar words: it would take the entries of some
// one-letter word.
bool Quillan::lemma_pos_of_similar_forms(LemmaLookup& lookup, const Glib::ustring& raw) {
    if (!has_letter_or_digit(raw))
        return false;
    WTag& wtag = lookup.wtag;
    const bool debug = debug_enabled();
    if (debug)
        m_pmain_cat->debug("looking for " + wtag.word_form);
    FuzzyMatchSet matches;
    m_letter_trie_node.lookup_string_fuzzy(revert(raw), 0, 1.0, matches, 0, 1.0);
    std::set<std::string> forms;
    for (const FuzzyMatch* match : matches)
        forms.insert(revert(match->second).raw());
    LetterTrieNode::delete_mem(&matches);
    if (forms.empty())
        return false;
    if (debug) {
        for (const std::string& form : forms)
            m_pmain_cat->debug("found: " + form);
    }
    const PredictedIterator predicted_begin = lookup.predicted_begin;
    const PredictedIterator predicted_end = lookup.predicted_end;
    std::set<std::string> similar_pos;
    const std::vector<std::string> candidates(forms.begin(), forms.end());
    lookup_candidates(candidates.data(), candidates.data() + candidates.size(), wtag.crf_pos, "", lookup.rule_pos,
                      lookup.exclude_pos, lookup.number_pos, similar_pos, wtag.lemma, wtag.pos, wtag.function,
                      lookup.sentence_beginning, lookup.previous_lemmas, predicted_begin, predicted_end,
                      m_tagger_params.ignore_lexicon, lookup.readings);
    wtag.lexicon_pos = joined(similar_pos, ",");
    // The similar forms tell the part of speech; their lemmas are those of
    // other words. Where the lemmatizer offered none of them, but offered
    // lemmas the lemma model knows, the choice is made among those
    // ("videmus": "video", not the "vito" of "vitemus"); its guesses made by
    // suffix rules alone do not outweigh the similar forms.
    if (!is_predicted(wtag.lemma, predicted_begin, predicted_end)) {
        const std::set<std::string> known = known_candidates(m_pvocab.get(), predicted_begin, predicted_end);
        if (!known.empty())
            wtag.lemma = select_lemma(lookup.previous_lemmas, known, predicted_begin, predicted_end, m_pvocab.get(),
                                      m_plm.get(), m_current_language, m_pmain_cat);
    }
    return true;
}

// The name of the letter-sequence class of the form, or "" without the
// letter-sequence model or a class.
std::string Quillan::letter_sequence_class(const Glib::ustring& raw) {
    std::string class_name;
    if (!m_tagger_params.xml_training_filename.empty() && !m_vec_morvanel_data_type.empty()) {
        // The classifier upper-cases the form itself, as it reads it.
        const int index = m_morvanel.classify_lemma_generic(raw, false, m_vec_morvanel_data_type);
        if (index >= 0 && static_cast<std::size_t>(index) < m_vec_morvanel_data_type.size())
            class_name = m_vec_morvanel_data_type[static_cast<std::size_t>(index)]->name;
    }
    return class_name;
}

// A word the lexicon does not know in any case, written with a capital and
// then a small letter, not at the beginning of a sentence, is a name: a noun
// ("NN") unless the rules or the number recogniser said otherwise, with the
// nominative its declension ending gives ("Trimalchionis" -> "Trimalchio",
// name_lemma), or else the guessed lemma with the capital back where it has
// the same first letter in lower case.
void Quillan::keep_name_capital(WTag& wtag, bool sentence_beginning) const {
    const std::string& form = wtag.word_form;
    std::string& lemma = wtag.lemma;
    if (sentence_beginning || form.size() < 2)
        return;
    // g_utf8_get_char_validated answers (gunichar)-1 or -2 for a broken or
    // cut sequence; the second character is read only after a whole first one.
    const gunichar first = g_utf8_get_char_validated(form.data(), static_cast<gssize>(form.size()));
    if (first >= 0x110000 || !g_unichar_isupper(first))
        return;
    const char* const second_at = g_utf8_next_char(form.data());
    const gunichar second =
        g_utf8_get_char_validated(second_at, static_cast<gssize>(form.data() + form.size() - second_at));
    if (second >= 0x110000 || !g_unichar_islower(second) || knows_form(form))
        return;
    // A name: a noun, unless the rules or the number recogniser said
    // otherwise, with the nominative its declension ending gives.
    if (wtag.function != "rule" && !is_number_pos(wtag.pos))
        wtag.pos = "NN";
    const std::string nominative = name_lemma(form);
    if (!nominative.empty()) {
        lemma = nominative;
        return;
    }
    const gunichar lemma_first = lemma.empty() ? static_cast<gunichar>(-1)
                                               : g_utf8_get_char_validated(lemma.data(), static_cast<gssize>(lemma.size()));
    if (lemma_first >= 0x110000 || lemma_first != g_unichar_tolower(first))
        return;
    char capital[6];
    const int length = g_unichar_to_utf8(first, capital);
    const auto lemma_first_bytes = static_cast<std::size_t>(g_utf8_next_char(lemma.data()) - lemma.data());
    lemma.replace(0, lemma_first_bytes, capital, static_cast<std::size_t>(length));
}

void reduce_number(const std::set<std::string>& possible_pos, std::set<std::string>& new_possible_pos) {
    const bool number = possible_pos.count("NUM") != 0;
    for (const std::string& pos : possible_pos) {
        if (!number || pos != "NN")
            new_possible_pos.insert(pos);
    }
}

}  // namespace quillan
