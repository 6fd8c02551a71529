// Set-up of the creator: logger, lexicon, word-form id map, suffix trie,
// attachment statistics and SVM model; the attribute filter; suffixes.
#include "Kandrith.h"

#include <svm.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "lemmatizer/lemmatizer_cache.h"
#include "letterseq/Morvanel.h"
#include "lexicon/lexicon_loader.h"
#include "lm/LM.h"
#include "lm/Vocab.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"

namespace quillan {

namespace {

// Strings of more bytes do not enter the suffix trie, which bounds its depth.
constexpr std::size_t kMaxTrieStringBytes = 20;

}  // namespace

std::string safe_file_name_part(const std::string& part) { return part.empty() ? part : cache_file_name(part); }

namespace {

void enter_word_form_id(std::map<int, LexicalEntry*>& ids, LexicalEntry* entry) {
    const std::string id = entry->get_word_form_id();
    ids.emplace(static_cast<int>(std::strtol(id.c_str(), nullptr, 10)), entry);
}

}  // namespace

Kandrith::Kandrith() = default;

Kandrith::~Kandrith() {
    free_own_lexicon();
    m_letter_trie_node.delete_tree(nullptr);
}

void Kandrith::free_own_lexicon() {
    if (m_own_lexicon) {
        delete_lexicon_entries(*m_own_lexicon);
        if (m_pmap_lexicon == m_own_lexicon.get())
            m_pmap_lexicon = nullptr;
        m_own_lexicon.reset();
    }
}

void Kandrith::set_lexicon(const Lexicon* lexicon) {
    if (m_own_lexicon && m_own_lexicon.get() != lexicon) {
        // The id map points into the lexicon about to be freed.
        m_map_id_lex_repr.clear();
        free_own_lexicon();
    }
    m_pmap_lexicon = lexicon;
    m_delete_lexicon = false;
}

void Kandrith::init(const KandrithParams& params, const Lexicon* lexicon) {
    if (!params.svm_model_filename.empty()) {
        // A model without probability estimates is refused here: the SVM
        // attribute reads those estimates.
        std::string error;
        m_psvm_model = load_svm_probability_model(params.svm_model_filename, error);
        if (!m_psvm_model)
            throw TrainingSetError(TrainingSetError::Kind::input, error);
        if (!params.svm_model_hashtable_filename.empty()) {
            std::ifstream table(params.svm_model_hashtable_filename);
            if (!table)
                throw TrainingSetError(TrainingSetError::Kind::input,
                                       "cannot read the SVM attribute table " + params.svm_model_hashtable_filename +
                                           ": " + std::strerror(errno));
        }
        read_string_int_hashtable(params.svm_model_hashtable_filename, m_map_svm_attribute_ids);
    }

    // Language and suffix become part of a file name: written so that they
    // cannot leave the log directory.
    std::string log_filename = "ormsgill_" + safe_file_name_part(params.language);
    if (!params.log_suffix.empty())
        log_filename += "_" + safe_file_name_part(params.log_suffix);
    log_filename += ".log";
    m_pmain_cat = &setup_logger(log_filename, "ormsgill");
    m_pmain_cat->setPriority(params.loglevel);
    install_error_handler();
    m_pmain_cat->setPriority(params.loglevel);

    std::set<std::string> words;
    if (lexicon != nullptr) {
        set_lexicon(lexicon);
        m_map_id_lex_repr.clear();
        m_pmain_cat->info("language: " + params.language);
        // Ids of several entries: the entry of the smallest word form wins
        // (then the one filed first), whatever order the table iterates in.
        std::map<int, std::string> id_forms;
        for (const auto& [word_form, entry] : *lexicon) {
            // Only Latin entries carry a word-form id; entries of any other
            // kind in a lent lexicon are passed over.
            if (auto* latin = dynamic_cast<LexicalEntry*>(entry)) {
                const std::string id_text = latin->get_word_form_id();
                const int id = static_cast<int>(std::strtol(id_text.c_str(), nullptr, 10));
                auto known = id_forms.find(id);
                if (known == id_forms.end() || word_form < known->second) {
                    id_forms[id] = word_form;
                    m_map_id_lex_repr[id] = latin;
                }
            }
            if (params.use_trie && entry != nullptr) {
                words.insert(std::string(word_form));
                words.insert(entry->get_lemma());
            }
        }
    } else {
        free_own_lexicon();
        m_map_id_lex_repr.clear();
        m_own_lexicon = std::make_unique<Lexicon>();
        m_pmap_lexicon = m_own_lexicon.get();
        m_delete_lexicon = true;
        m_pmain_cat->info("read lexicon: " + params.lexicon_filename);
        m_pmain_cat->info("language: " + params.language);
        if (params.language == "de") {
            // No German line reader exists: every line gives an empty entry.
            std::vector<std::string> lines;
            read_file_contents_vector_arg(params.lexicon_filename, lines);
            for (const std::string& line : lines) {
                auto* entry = new LexicalEntry();
                entry->parse_german(line);
                add_to_lexicon(*m_own_lexicon, entry->get_word_form(), entry);
                if (params.use_trie) {
                    words.insert(entry->get_word_form());
                    words.insert(entry->get_lemma());
                }
            }
        } else {
            LexiconFormat format = LexiconFormat::generic;
            if (params.language == "la")
                format = params.reduced_morph_lexicon ? LexiconFormat::latin_tagger_reduced
                                                      : LexiconFormat::latin_tagger;
            const bool latin = params.language == "la";
            // Called for every entry in file order, just before it is filed:
            // the first entry of a word-form id is the first line.
            auto take = [&](const BaseLexicalEntry& entry, const std::string& word_form) {
                if (latin)
                    enter_word_form_id(m_map_id_lex_repr,
                                       const_cast<LexicalEntry*>(static_cast<const LexicalEntry*>(&entry)));
                if (params.use_trie) {
                    words.insert(word_form);
                    words.insert(entry.get_lemma());
                }
                return true;
            };
            const LexiconLoadResult loaded = load_lexicon(params.lexicon_filename, format, *m_own_lexicon, take);
            if (!loaded.opened && !params.lexicon_filename.empty())
                m_pmain_cat->warn("cannot read the lexicon " + params.lexicon_filename);
        }
    }
    m_pmain_cat->info("reading lexicon complete");

    if (params.use_trie) {
        for (const std::string& word : words)
            if (word.size() <= kMaxTrieStringBytes)
                m_letter_trie_node.store_string(revert(Glib::ustring(word)), 0);
    }
    parse_attachment_map(params.corpus_statistics_attachment_filename, m_map_attachment);
}

bool Kandrith::report_lemmatizer_failures(std::ostream& messages) const {
    if (m_lemmatizer_runs.failed == 0)
        return true;
    messages << "Kandrith: the outside lemmatizer failed in " << m_lemmatizer_runs.failed << " of "
             << m_lemmatizer_runs.runs
             << " runs, so the words of those runs were written without its lemma candidates; the last: "
             << m_lemmatizer_runs.last_problem << std::endl;
    return false;
}

bool Kandrith::starts_with_any(const std::string& attribute, const std::set<std::string>& excluded) {
    for (const std::string& name : excluded) {
        if (attribute.size() > name.size() && attribute.compare(0, name.size(), name) == 0) {
            const char next = attribute[name.size()];
            if (next == '=' || next == '[' || next == '|')
                return true;
        }
    }
    return false;
}

namespace {

// Whether `text` holds two tabs in a row (an empty attribute), found tab by
// tab rather than through a general substring search.
bool has_two_tabs(const std::string& text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
        if (p == nullptr || p + 1 >= end)
            return false;
        if (p[1] == '\t')
            return true;
        p += 2;  // p[1] is no tab
    }
    return false;
}

}  // namespace

std::string Kandrith::filter(const std::string& buffer, const std::set<std::string>& excluded) {
    std::string out;
    filter_into(buffer, excluded, out);
    return out;
}

void Kandrith::filter_into(const std::string& buffer, const std::set<std::string>& excluded, std::string& out) {
    out.clear();
    out.reserve(buffer.size() + 2);
    // The common case, one line whose attributes are all kept and none
    // empty: the line less its first tab, with a tab before the line feed.
    if (excluded.empty() && buffer.size() > 1 && buffer.front() == '\t' && buffer.back() == '\n' &&
        buffer.find('\n') == buffer.size() - 1 && buffer[buffer.size() - 2] != '\t' &&
        !has_two_tabs(buffer)) {
        out.append(buffer, 1, buffer.size() - 2);
        out += "\t\n";
        return;
    }
    std::string attribute;
    std::size_t line_start = 0;
    while (line_start < buffer.size()) {
        std::size_t line_end = buffer.find('\n', line_start);
        if (line_end == std::string::npos)
            line_end = buffer.size();
        std::size_t piece_start = line_start;
        while (piece_start < line_end) {
            std::size_t piece_end = buffer.find('\t', piece_start);
            if (piece_end == std::string::npos || piece_end > line_end)
                piece_end = line_end;
            if (piece_end > piece_start) {
                const bool keep = excluded.empty() ||
                                  !starts_with_any(attribute.assign(buffer, piece_start, piece_end - piece_start),
                                                   excluded);
                if (keep) {
                    out.append(buffer, piece_start, piece_end - piece_start);
                    out += '\t';
                }
            }
            piece_start = piece_end + 1;
        }
        out += '\n';
        line_start = line_end + 1;
    }
}

std::ostream& Kandrith::write_feature(std::ostream& os, const std::string& value) {
    return os << (value.empty() ? std::string("NONE") : value);
}

void Kandrith::create_suffixes(std::ostream& /*os*/, LetterTrieNode* trie, std::vector<LexicalEntry*>* entries) {
    if (trie == nullptr || entries == nullptr)
        return;
    for (LexicalEntry* entry : *entries) {
        const std::string word_form = entry->get_word_form();
        Glib::ustring marked;
        trie->find_suffix(revert(Glib::ustring(word_form)), 0, marked);
        std::vector<std::string> pieces;
        tokenize_arg(revert(marked).raw(), "|", pieces);
        if (pieces.empty())
            continue;
        const std::size_t n = pieces.size();
        const std::size_t bound = word_form.size() / 2;
        entry->set_suffix1(pieces[n - 1]);
        if (n >= 3) {
            const std::string second = pieces[n - 2] + pieces[n - 1];
            if (second.size() < bound)
                entry->set_suffix2(second);
            if (n >= 4) {
                const std::string third = pieces[n - 3] + second;
                if (third.size() < bound)
                    entry->set_suffix3(third);
            }
        }
    }
}

}  // namespace quillan
