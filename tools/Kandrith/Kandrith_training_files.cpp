// One training-set run: loading what the run names, gathering and preparing
// the sentences, and writing the main, category and joint training files.
#include <fstream>
#include <sstream>
#include <iterator>
#include <streambuf>
#include <string_view>
#include <unordered_map>

#include "Kandrith.h"
#include "crf/escape.h"
#include "features/CrfFeatureSet.h"
#include "features/MorphologyContext.h"
#include "lemmatizer/lemmatizer_cache.h"
#include "letterseq/Morvanel.h"
#include "letterseq/model_index.h"
#include "lm/LM.h"
#include "lm/Vocab.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/logging_utils.h"
#include "util/safe_xml.h"

namespace quillan {

namespace {

// The sentences of one run with their entries, freed however the run ends.
struct RunSentences {
    Kandrith::SentenceList list;
    RunSentences() = default;
    RunSentences(const RunSentences&) = delete;
    RunSentences& operator=(const RunSentences&) = delete;
    ~RunSentences() { free_corpus_sentences(list); }
};

// A stream buffer that appends to a string, so that the features write a
// token's attributes into one reused buffer.
class AppendBuffer : public std::streambuf {
public:
    explicit AppendBuffer(std::string& text) : m_text(text) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }

private:
    std::string& m_text;
};

// Which sentence context (MorphologyContext) a file carries.
enum class Context {
    none,
    // Rare forms stand in part of the sentences as unknown words (see
    // write_training_files).
    with_unknown_words,
    // Every word with its lexicon entries.
    all_known,
};

struct CategoryFile {
    const char* word;
    std::string (EnglishLexicalEntry::*value)() const;
    Context context;
};

// The context is about the noun phrase (agreement, the governing preposition,
// the verb): the case, gender and number models learn from it; the verbal
// categories and the degree lost more than they gained with it. The gender
// of a word the lexicon does not know is seldom in its ending: that model
// lost with the unknown words in its context, case and number gained.
const CategoryFile kCategories[] = {
    {"mood", &EnglishLexicalEntry::get_mood, Context::none},
    {"number", &EnglishLexicalEntry::get_number, Context::with_unknown_words},
    {"person", &EnglishLexicalEntry::get_person, Context::none},
    {"gender", &EnglishLexicalEntry::get_gender, Context::all_known},
    {"tense", &EnglishLexicalEntry::get_tense, Context::none},
    {"voice", nullptr, Context::none},  // LexicalEntry::get_voice
    {"comparison_degree", &EnglishLexicalEntry::get_comparison_degree, Context::none},
    {"case", &EnglishLexicalEntry::get_case, Context::with_unknown_words},
};

std::string category_value(const CategoryFile& category, const LexicalEntry& token) {
    return category.value != nullptr ? (token.*category.value)() : token.get_voice();
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A training file written in large blocks: the lines of one token are
// about as long as the stream's own buffer, which would then hand each of
// them to the system on its own.
class OutputFile {
public:
    explicit OutputFile(std::string name) : m_name(std::move(name)) {
        std::ostringstream message;
        if (!open_output_file(m_stream, m_name, message))
            throw TrainingSetError(TrainingSetError::Kind::output, first_line(message.str()));
        m_pending.reserve(kBlock + (kBlock >> 2));
    }
    void append(std::string_view text) {
        m_pending += text;
        if (m_pending.size() >= kBlock)
            flush();
    }
    void append(char c) { m_pending += c; }
    // `value` escaped as a field, or NONE when it is empty.
    void append_label(std::string_view value) {
        if (value.empty())
            m_pending += "NONE";
        else
            crf::append_escaped_field(m_pending, value);
    }
    void close() {
        flush();
        std::ostringstream message;
        if (!close_output_file(m_stream, m_name, message))
            throw TrainingSetError(TrainingSetError::Kind::output, first_line(message.str()));
    }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    void flush() {
        m_stream.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
        m_pending.clear();
    }

    std::string m_name;
    std::ofstream m_stream;
    std::string m_pending;
};

}  // namespace

void Kandrith::load_markov_model(const std::string& filename) {
    if (filename.empty() || (m_morvanel && filename == m_markov_filename))
        return;
    if (m_pmain_cat != nullptr)
        m_pmain_cat->info("markov xml filename: " + filename);
    auto header = std::make_unique<MorvanelDataTypeHeader>();
    std::vector<std::unique_ptr<MorvanelDataType>> classes;
    std::vector<MorvanelDataType*> types;
    auto morvanel = std::make_unique<Morvanel>();
    try {
        // As the engine reads it, so that both classify a word alike.
        load_letter_sequence_model(filename, *header, classes, types, *morvanel);
    } catch (const xmlpp::exception& e) {
        throw TrainingSetError(TrainingSetError::Kind::input,
                               "cannot read the letter-sequence model " + filename + ": " + xml_error_text(e.what()));
    }
    m_markov_header = std::move(header);
    m_markov_classes = std::move(classes);
    m_markov_class_pointers.clear();
    for (const auto& type : m_markov_classes)
        m_markov_class_pointers.push_back(type.get());
    m_morvanel = std::move(morvanel);
    m_markov_filename = filename;
}

void Kandrith::create_training_set(const KandrithParams& params) {
    RunSentences sentences;

    if (!params.lemmatizer_hashdirectory.empty())
        fill_lemmatizer_hashmap_allpos(params.lemmatizer_hashdirectory, m_map_lemmatizer, m_pmain_cat);
    load_markov_model(params.xml_markov_filename);
    load_language_model(params);

    CrfFeatureResources resources;
    resources.lexicon = m_pmap_lexicon;
    resources.suffix_trie = &m_letter_trie_node;
    if (m_morvanel) {
        resources.markov_header = m_markov_header.get();
        resources.markov_classes = &m_markov_class_pointers;
        resources.markov = m_morvanel.get();
    }
    resources.attachments = &m_map_attachment;
    resources.create_indices = params.create_indices;
    resources.logger = m_pmain_cat;
    CrfFeatureSet feature_set(resources);
    for (const std::string& warning : feature_set.select(params.features, params.selectors))
        warn_everywhere(m_pmain_cat, warning);

    std::vector<std::string> inputs;
    gather(params, sentences.list, inputs);

    if (m_pmain_cat != nullptr && m_pmain_cat->isDebugEnabled()) {
        for (const Sentence* sentence : sentences.list) {
            for (const LexicalEntry* entry : *sentence) {
                m_pmain_cat->debug("LEXICAL ENTRY: " + entry->get_word_form());
                m_pmain_cat->debug("lemma: " + entry->get_lemma());
                m_pmain_cat->debug(" pos: " + entry->get_pos());
            }
            m_pmain_cat->debug("new sentence");
        }
    }

    replay(params, sentences.list);

    for (const std::string& name : {params.lexicon_filename, params.rule_filename, params.xml_markov_filename,
                                    params.ngram_model_filename, params.ngram_model_lexicon_filename,
                                    params.corpus_statistics_attachment_filename})
        if (!name.empty())
            inputs.push_back(name);
    write_training_files(params, sentences.list, inputs, feature_set);

    if (m_lemmatizer_map_changed && !params.lemmatizer_hashdirectory.empty()) {
        if (!export_lemmatizer_map(m_map_lemmatizer, params.lemmatizer_hashdirectory, m_pmain_cat))
            throw TrainingSetError(TrainingSetError::Kind::output,
                                   "cannot write the lemmatizer cache in " + params.lemmatizer_hashdirectory);
        m_lemmatizer_map_changed = false;
    }
}

void Kandrith::write_training_files(const KandrithParams& params, SentenceList& sentences,
                                    const std::vector<std::string>& inputs, CrfFeatureSet& feature_set) {
    const auto [base, extension] = split_path_extension(params.output_filename);
    std::vector<std::string> names = {params.output_filename};
    for (const CategoryFile& category : kCategories)
        names.push_back(base + "_" + category.word + "." + extension);
    if (params.joint_tagging)
        names.push_back(base + "_jointtagging." + extension);
    OutputPathGuard guard;
    for (const std::string& input : inputs)
        guard.add_input(input);
    for (const std::string& name : names) {
        const std::string problem = guard.claim(name);
        if (!problem.empty())
            throw TrainingSetError(TrainingSetError::Kind::output, problem);
    }

    std::vector<std::unique_ptr<OutputFile>> files;
    for (const std::string& name : names)
        files.push_back(std::make_unique<OutputFile>(name));
    OutputFile& main_file = *files[0];
    OutputFile* joint_file = params.joint_tagging ? files.back().get() : nullptr;

    std::set<std::string> excluded;
    tokenize_arg_set(params.excluded_attributes, ",", excluded);

    std::string attributes;
    AppendBuffer attribute_buffer(attributes);
    std::ostream attribute_stream(&attribute_buffer);
    std::string filtered;
    std::string pos_attribute;
    std::string joint;
    // The category and joint files also carry the sentence context their
    // models read (the engine appends the same to its items).
    MorphologyContext context, known_context;
    std::vector<MorphologyContext::Token> context_tokens, known_tokens;
    AttributeNameList context_attributes;
    std::string context_text, known_text;
    const std::size_t limit = params.max_number_sentences < 0 ? sentences.size()
                                                                : static_cast<std::size_t>(params.max_number_sentences);
    // How often each form stands in the sentences written.
    std::unordered_map<std::string, int> form_counts;
    for (std::size_t s = 0; s < sentences.size() && s < limit; ++s)
        for (const LexicalEntry* token : *sentences[s])
            ++form_counts[token->get_word_form()];
    for (std::size_t s = 0; s < sentences.size() && s < limit; ++s) {
        Sentence* sentence = sentences[s];
        extract_suffixes_from_lexical_entries(&m_letter_trie_node, sentence);
        if (sentence->empty())
            continue;
        feature_set.set_training_sentence(sentence);
        // Every corpus word is in the lexicon, yet the engine meets words the
        // lexicon does not know: a form the corpus holds once stands in the
        // context of every other sentence as such a word (no entries), so
        // that the models learn both.
        const bool hide_rare_forms = s % 2 == 1;
        bool any_hidden = false;
        for (LexicalEntry* token : *sentence) {
            const bool rare = hide_rare_forms && form_counts[token->get_word_form()] == 1;
            any_hidden = any_hidden || rare;
            context_tokens.push_back(
                {token->pos_view(), token->lemma_view(), rare ? nullptr : token->get_referred_lexical_entries()});
            known_tokens.push_back({token->pos_view(), token->lemma_view(), token->get_referred_lexical_entries()});
        }
        context.set_sentence(context_tokens);
        known_context.set_sentence(known_tokens);
        const int length = static_cast<int>(sentence->size());
        for (int i = 0; i < length; ++i) {
            attributes.clear();
            feature_set.write_training_attributes(attribute_stream, i, sentence);
            if (i == 0)
                attributes += "\t__BOS__";
            if (i == length - 1)
                attributes += "\t__EOS__";
            attributes += '\n';
            filter_into(attributes, excluded, filtered);
            const LexicalEntry& token = *(*sentence)[static_cast<std::size_t>(i)];
            // Every file gets the same attributes after its own label: the
            // main file the POS, the others their category and the POS as
            // an attribute, formatted once for all of them.
            pos_attribute.assign("\tpos=");
            crf::append_escaped_field(pos_attribute, token.get_pos());
            pos_attribute += '\t';
            const std::string_view pos(pos_attribute.data() + 5, pos_attribute.size() - 6);
            main_file.append(pos);
            main_file.append('\t');
            main_file.append(filtered);
            const auto write_context = [&](const MorphologyContext& from, std::string& text) {
                context_attributes.clear();
                from.attributes(static_cast<std::size_t>(i), context_attributes);
                text.clear();
                for (std::size_t a = 0; a < context_attributes.size(); ++a) {
                    const std::string& attribute = context_attributes[a];
                    if (!excluded.empty() && starts_with_any(attribute, excluded))
                        continue;
                    crf::append_escaped_field(text, attribute);
                    text += '\t';
                }
            };
            write_context(context, context_text);
            if (any_hidden)
                write_context(known_context, known_text);
            else
                known_text = context_text;
            for (std::size_t c = 0; c < std::size(kCategories); ++c) {
                OutputFile& file = *files[c + 1];
                file.append_label(category_value(kCategories[c], token));
                file.append(pos_attribute);
                if (kCategories[c].context == Context::with_unknown_words)
                    file.append(context_text);
                else if (kCategories[c].context == Context::all_known)
                    file.append(known_text);
                file.append(filtered);
            }
            if (joint_file != nullptr) {
                joint.clear();
                for (const std::string& value : {token.get_case(), token.get_gender(), token.get_number()}) {
                    if (!joint.empty())
                        joint += '_';
                    joint += value.empty() ? std::string_view("NONE") : std::string_view(value);
                }
                joint_file->append_label(joint);
                joint_file->append(pos_attribute);
                joint_file->append(context_text);
                joint_file->append(filtered);
            }
        }
        // The format's own end of a sequence, for any CRF trainer.
        for (auto& file : files)
            file->append('\n');
    }
    for (auto& file : files)
        file->close();
}

}  // namespace quillan
