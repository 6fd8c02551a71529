// The JSON road: a pre-tokenised request is looked up in the lexicon, handed
// to the stemmer and the lemmatizer where they are configured, labelled by the
// main CRF model, and every token gets a lemma and a part of speech, written
// back into the request document. No tokenizer, sentence detector, rules,
// number recogniser, OCR correction, iterations or morphology.
#include <glib.h>
#include <json/json.h>
#include <log4cpp/Category.hh>

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "engine/JsonLexicalEntry.h"
#include "engine/Quillan.h"
#include "engine/engine_names.h"
#include "engine/tagging_request.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lemmatizer/lemmatizer_forms.h"
#include "lexicon/BaseLexicalEntry.h"
#include "lexicon/spelling_variants.h"
#include "lm/Ngram.h"
#include "lm/Vocab.h"
#include "text/enclitics.h"
#include "text/utf8_input.h"
#include "util/common_utils.h"

namespace quillan {

JsonLexicalEntry::JsonLexicalEntry() = default;

JsonLexicalEntry::~JsonLexicalEntry() = default;

std::string JsonLexicalEntry::get_word_form() const { return m_word_form.str(); }

void JsonLexicalEntry::set_word_form(const std::string& word_form) { m_word_form = word_form; }

namespace {

using engine_detail::passes_choice_filter;
using engine_detail::passes_lookup_filter;

const char kParseFailure[] = "Error: parse failure";

// JSON that is no request of this road: a text for the client.
class InvalidRequest : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Reads one JSON value from [begin, end) and nothing beyond; anything but
// white space and comments after it is a failure, so that a second value is
// never dropped unseen.
bool parse_json_text(const char* begin, const char* end, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["allowComments"] = true;
    builder["strictRoot"] = false;
    builder["failIfExtra"] = true;
    builder["stackLimit"] = 1000;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(begin, end, &root, &errors);
}

// A form that may be written as one line of a word list for the outside
// lemmatizer or stemmer (and so become a key of the lemmatizer cache): not
// empty, no white space, no control character. (Forms of this road come from
// the client as they are; the tokenizer never makes such forms.)
bool fit_for_outside_programs(const std::string& form) {
    if (form.empty())
        return false;
    gunichar c = 0;
    for (std::size_t i = 0; i < form.size();) {
        i = text_detail::next_char(form, i, c);
        if (g_unichar_isspace(c) || g_unichar_iscntrl(c))
            return false;
    }
    return true;
}

// The member `name` of an element as a string: absent or null reads as "".
std::string string_member(const Json::Value& element, const char* name) {
    const Json::Value& value = element[name];
    if (value.isNull())
        return "";
    if (!value.isString())
        throw InvalidRequest(std::string("\"") + name + "\" is not a string");
    return value.asString();
}

// The strings of the array member `name` into `target`: absent or null adds nothing.
void string_array_member(const Json::Value& element, const char* name, std::set<std::string>& target) {
    const Json::Value& value = element[name];
    if (value.isNull())
        return;
    if (!value.isArray())
        throw InvalidRequest(std::string("\"") + name + "\" is not an array");
    for (const Json::Value& item : value) {
        if (!item.isString())
            throw InvalidRequest(std::string("\"") + name + "\" holds a value that is not a string");
        target.insert(item.asString());
    }
}

// Frees the records of a request however the request ends, and gives the
// items back to the feature set that made them.
class RecordsOwner {
public:
    RecordsOwner(Quillan& engine, CrfFeatureSet& features, std::vector<std::vector<WordFormContainer*>*>& sentences,
                 std::vector<JsonLexicalEntry*>& entries, CRFSuite::ItemSequence& items)
        : m_engine(engine), m_features(features), m_sentences(sentences), m_entries(entries), m_items(items) {}
    ~RecordsOwner() {
        m_features.recycle(m_items);
        m_engine.delete_json_entries(m_entries);
        m_engine.delete_word_form_container(m_sentences);
    }
    RecordsOwner(const RecordsOwner&) = delete;
    RecordsOwner& operator=(const RecordsOwner&) = delete;

private:
    Quillan& m_engine;
    CrfFeatureSet& m_features;
    std::vector<std::vector<WordFormContainer*>*>& m_sentences;
    std::vector<JsonLexicalEntry*>& m_entries;
    CRFSuite::ItemSequence& m_items;
};

// The request in `text`: one JSON object, bare or as the one element of an
// array ("[{...}]", white space around it allowed). False, after a line on standard error, when the text is
// no JSON; throws std::invalid_argument for text that is not UTF-8 and
// InvalidRequest for JSON that is no request.
bool read_json_request(const std::string& text, Json::Value& root) {
    const std::size_t bad = text_detail::invalid_utf8_offset(text);
    if (bad != std::string::npos)
        throw std::invalid_argument("the request " + text_detail::invalid_text_reason(text, bad));

    const char* begin = text.data();
    const char* end = begin + text.size();
    // The brackets may stand inside white space ("[{...}]\n", as a file
    // ends), which the server counts as a JSON request too.
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    const std::size_t last = text.find_last_not_of(" \t\n\r");
    const bool bracketed = first != std::string::npos && last > first && text[first] == '[' && text[last] == ']';
    if (bracketed) {
        begin += first + 1;
        end = text.data() + last;
    }
    if (!parse_json_text(begin, end, root)) {
        std::cerr << "Failed to parse " << text_excerpt(text) << "\n";
        Json::Value whole;
        if (bracketed && parse_json_text(text.data(), text.data() + text.size(), whole) && whole.isArray())
            throw InvalidRequest("a JSON array is no request; send one object");
        return false;
    }
    if (root.isArray())
        throw InvalidRequest("a JSON array is no request; send one object");
    if (!root.isObject())
        throw InvalidRequest("the root is not a JSON object");

    // Read, not used: the engine tags in its own language. An absent
    // member is thereby added, and comes back as null.
    root["lang"];
    return true;
}

// Gives every element of the request whose word form is a host with an
// enclitic ("minimeque", where the lexicon knows "minime" but not the whole
// form) as two: the element itself with the host as its word form, and after
// it a new element with the enclitic, the same "id" and "tag_name". What is no
// well-formed part of a request is left for the reader to report.
void split_json_enclitics(Json::Value& root, const KnownForm& known) {
    if (!root.isObject() || !root.isMember("sentences") || !root["sentences"].isArray())
        return;
    for (Json::Value& sentence : root["sentences"]) {
        if (!sentence.isObject() || !sentence.isMember("elements") || !sentence["elements"].isArray())
            continue;
        Json::Value& elements = sentence["elements"];
        std::vector<std::size_t> hosts(elements.size(), 0);
        bool any = false;
        for (Json::ArrayIndex k = 0; k < elements.size(); ++k) {
            const Json::Value& element = elements[k];
            if (!element.isObject() || !element.isMember("word_form") || !element["word_form"].isString())
                continue;
            hosts[k] = enclitic_host_length(element["word_form"].asString(), known);
            any = any || hosts[k] > 0;
        }
        if (!any)
            continue;
        Json::Value split(Json::arrayValue);
        for (Json::ArrayIndex k = 0; k < elements.size(); ++k) {
            Json::Value& element = split.append(elements[k]);
            if (hosts[k] == 0)
                continue;
            const std::string form = element["word_form"].asString();
            element["word_form"] = form.substr(0, hosts[k]);
            Json::Value enclitic(Json::objectValue);
            enclitic["word_form"] = form.substr(hosts[k]);
            for (const char* member : {"id", "tag_name"}) {
                if (element.isMember(member))
                    enclitic[member] = element[member];
            }
            split.append(enclitic);
        }
        elements.swapPayload(split);
    }
}

}  // namespace

std::string Quillan::tag_json(const Glib::ustring& json, bool use_lemmatizer, bool lemmatize_only_unknowns) {
    try {
        return tag_json_request(json.raw(), use_lemmatizer, lemmatize_only_unknowns);
    } catch (const InvalidRequest& e) {
        return std::string("Error: invalid request: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("Error: ") + e.what();
    } catch (...) {
        return "Error: the request could not be tagged";
    }
}

CRFSuite::StringList Quillan::tag_majority_vote(CRFSuite::ItemSequence, std::vector<int>,
                                                std::vector<JsonLexicalEntry*>&, std::map<int, int>) {
    return CRFSuite::StringList();
}

std::string Quillan::tag_json_request(const std::string& text, bool use_lemmatizer, bool lemmatize_only_unknowns) {
    if (!m_initialized)
        throw std::logic_error("the engine has not been started (Quillan::init)");
    m_pmain_cat->info(std::string("use lemmatizer: ") + (use_lemmatizer ? "true" : "false"));
    m_pmain_cat->info(std::string("lemmatize only unknowns: ") + (lemmatize_only_unknowns ? "true" : "false"));
    Json::Value root;
    if (!read_json_request(text, root))
        return kParseFailure;
    if (splits_enclitics())
        split_json_enclitics(root, [this](const std::string& form) {
            return known_in_some_spelling(form, [this](const std::string& spelling) { return knows_form(spelling); });
        });

    const RequestStateLease state(*this);
    std::vector<std::vector<WordFormContainer*>*> sentences;
    std::vector<JsonLexicalEntry*> entries;
    CRFSuite::ItemSequence items;
    const RecordsOwner owner(*this, *state->features, sentences, entries, items);
    parse_json_sequence(root, sentences, entries);

    std::set<std::string> lemmatizer_forms;
    std::set<std::string> stemmer_forms;
    ContainerMap form_to_records;
    collect_json_candidates(entries, use_lemmatizer, lemmatize_only_unknowns, lemmatizer_forms, stemmer_forms,
                            form_to_records);
    const bool modified =
        lemmatize_json_candidates(entries, use_lemmatizer, lemmatizer_forms, stemmer_forms, form_to_records);
    const CRFSuite::StringList labels = label_json_items(*state->features, items, sentences, entries.size());
    write_json_lemma_pos(sentences, labels);

    if (modified)
        save_lemmatizer_cache();

    return Json::StyledWriter().write(root);
}

void Quillan::collect_json_candidates(const std::vector<JsonLexicalEntry*>& entries, bool use_lemmatizer,
                                      bool lemmatize_only_unknowns, std::set<std::string>& lemmatizer_forms,
                                      std::set<std::string>& stemmer_forms, ContainerMap& form_to_records) {
    const bool debug = debug_enabled();
    const bool lemma_model = !m_lemma_model.empty();
    std::vector<BaseLexicalEntry*> found;
    std::set<std::string> lemmas;
    for (JsonLexicalEntry* record : entries) {
        const std::string w = record->get_word_form();
        if (!passes_lookup_filter(w))
            continue;
        found.clear();
        getLexicalEntriesFromLexicon(w, found);
        const bool outside = fit_for_outside_programs(w);
        const FormLemmatizing decision = form_lemmatizing(found, lemma_model);
        if (decision == FormLemmatizing::unknown) {
            if (outside) {
                if (use_lemmatizer)
                    lemmatizer_forms.insert(w);
                stemmer_forms.insert(w);
                form_to_records.emplace(w, record);
            }
            continue;
        }
        for (BaseLexicalEntry* e : found)
            record->push_back_referred_lexical_entry(e);
        if (debug) {
            lemmas.clear();
            for (BaseLexicalEntry* e : found)
                lemmas.insert(e->get_lemma());
            m_pmain_cat->debug("lemmas: ");
            for (const std::string& lemma : lemmas)
                m_pmain_cat->debug(lemma);
        }
        if (!outside)
            continue;
        if (decision == FormLemmatizing::ambiguous) {
            if (use_lemmatizer && !lemmatize_only_unknowns)
                lemmatizer_forms.insert(w);
            stemmer_forms.insert(w);
        }
        if (has_open_class_entry(decision)) {
            stemmer_forms.insert(w);
            form_to_records.emplace(w, record);
        }
    }
    if (debug) {
        m_pmain_cat->debug("lookup word form");
        for (const std::string& w : lemmatizer_forms)
            m_pmain_cat->debug(w);
    }
}

bool Quillan::lemmatize_json_candidates(const std::vector<JsonLexicalEntry*>& entries, bool use_lemmatizer,
                                        const std::set<std::string>& lemmatizer_forms,
                                        const std::set<std::string>& stemmer_forms, ContainerMap& form_to_records) {
    if (!m_stemming_model_filename.empty())
        call_stemmer(m_temp_directory, m_pmain_cat, stemmer_forms, m_stemmer, m_stemming_model_filename,
                     form_to_records);

    m_pmain_cat->info("start lemmatizer");
    bool modified = false;
    if (!m_lemma_model.empty() && use_lemmatizer) {
        {
            const auto cache = m_map_lemmatizer.access();
            call_lemmatizer_all_pos(m_temp_directory, m_pmain_cat, lemmatizer_forms, m_lemmatizer_path, m_lemma_model,
                                    m_lemma_seg_model, form_to_records, &*cache, lemmatizer_parts_of_speech(),
                                    modified);
            note_lemmatizer_cache_use(*cache, lemmatizer_forms, {});
            bound_lemmatizer_cache(*cache, modified);
        }
        std::set<std::string> lexicon_lemmas;
        for (JsonLexicalEntry* record : entries)
            choose_lemma(*record, lexicon_lemmas);
    }
    m_pmain_cat->info("end lemmatizer");
    return modified;
}

CRFSuite::StringList Quillan::label_json_items(CrfFeatureSet& features, CRFSuite::ItemSequence& items,
                                               SentenceGroups& sentences, std::size_t records) {
    ConstraintMap constraints;
    create_crf_sequence_for_sentences(features, items, sentences, constraints);
    if (debug_enabled()) {
        std::ostringstream os;
        display_item_sequence(items, os);
        m_pmain_cat->debug("crf sequence: " + os.str());
    }
    CRFSuite::StringList labels;
    if (!items.empty()) {
        if (!m_ptagger)
            throw std::runtime_error("no main CRF model is loaded");
        // A label stream of the request's own: the model is only read, so
        // requests on other threads may label with it at the same time.
        CRFSuite::TaggerStream stream(*m_ptagger);
        stream.push(items);
        stream.finish();
        stream.take(items.size(), labels);
    }
    if (labels.size() < records)
        throw std::runtime_error("the CRF model gave fewer labels than the request has tokens");
    return labels;
}

void Quillan::write_json_lemma_pos(const SentenceGroups& sentences, const CRFSuite::StringList& labels) {
    const bool debug = debug_enabled();
    const std::map<std::string, std::string>* separator_pos = m_current_language == "la"   ? &m_map_separator_pos_stts
                                                              : m_current_language == "en" ? &m_map_separator_pos_brown
                                                                                           : nullptr;
    const bool ignore_lexicon = m_tagger_params.ignore_lexicon;
    WTag wtag;
    std::size_t next_label = 0;
    WordHistory sentence_lemmas = lemma_history();
    for (std::vector<WordFormContainer*>* sentence : sentences) {
        sentence_lemmas.clear();
        bool sentence_beginning = true;
        for (WordFormContainer* container : *sentence) {
            auto* record = static_cast<JsonLexicalEntry*>(container);
            wtag.reset();
            wtag.word_form = record->get_word_form();
            wtag.crf_pos = labels[next_label++];
            wtag.pvec_referred_lexical_entries = record->get_referred_lexical_entries();
            if (debug) {
                m_pmain_cat->debug("word form: " + wtag.word_form);
                m_pmain_cat->debug("crf pos: " + wtag.crf_pos);
            }
            const WordFormContainer& cc = *record;
            // The lemma the lemmatizer's candidates gave (choose_lemma), as
            // on the text road: without it an unknown word whose guessed
            // lemma the lexicon knows goes on to the lemmas of similar forms.
            get_lemma_pos(wtag, sentence_beginning, "", "", "", "", sentence_lemmas, cc.begin_predicted_lemmas(),
                          cc.end_predicted_lemmas(), record->get_best_lemma(), ignore_lexicon);
            keep_name_capital(wtag, sentence_beginning);
            sentence_beginning = false;
            sentence_lemmas.push_back(wtag.lemma);

            const std::string& w = wtag.word_form;
            if (separator_pos != nullptr) {
                const auto it = separator_pos->find(w);
                if (it != separator_pos->end() && !it->second.empty())
                    wtag.pos = it->second;
            }
            if (!w.empty() && g_utf8_next_char(w.data()) == w.data() + w.size() &&
                !g_unichar_isalnum(g_utf8_get_char(w.data())))
                wtag.lemma = w;
            Json::Value& element = *record->m_passociated_value;
            element["lemma"] = wtag.lemma;
            element["pos"] = wtag.pos;
        }
    }
    wtag.pvec_referred_lexical_entries = nullptr;
}

void Quillan::parse_json_sequence(Json::Value& root, std::vector<std::vector<WordFormContainer*>*>& sentences,
                                  std::vector<JsonLexicalEntry*>& entries) {
    if (!root.isObject())
        throw InvalidRequest("the root is not a JSON object");
    Json::Value& all = root["sentences"];
    if (all.isNull())
        return;
    if (!all.isArray())
        throw InvalidRequest("\"sentences\" is not an array");
    for (Json::ArrayIndex i = 0; i < all.size(); ++i) {
        const std::string where = "sentences[" + std::to_string(i) + "]";
        Json::Value& sentence = all[i];
        if (!sentence.isObject())
            throw InvalidRequest(where + " is not an object");
        sentences.push_back(nullptr);
        sentences.back() = new std::vector<WordFormContainer*>();
        std::vector<WordFormContainer*>& group = *sentences.back();
        Json::Value& elements = sentence["elements"];
        if (elements.isNull())
            continue;
        if (!elements.isArray())
            throw InvalidRequest(where + ".elements is not an array");
        group.reserve(elements.size());
        for (Json::ArrayIndex k = 0; k < elements.size(); ++k) {
            Json::Value& element = elements[k];
            auto record = std::make_unique<JsonLexicalEntry>();
            record->m_passociated_value = &element;
            try {
                parse_json(element, *record);
            } catch (const InvalidRequest& e) {
                throw InvalidRequest(where + ".elements[" + std::to_string(k) + "]: " + e.what());
            }
            entries.push_back(record.get());
            group.push_back(record.release());
        }
    }
}

void Quillan::parse_json(const Json::Value& element, JsonLexicalEntry& entry) {
    if (!element.isObject())
        throw InvalidRequest("not an object");
    const std::string form = string_member(element, "word_form");
    const std::size_t bad = text_detail::invalid_utf8_offset(form);
    if (bad != std::string::npos)
        throw InvalidRequest("\"word_form\" " + text_detail::invalid_text_reason(form, bad));
    entry.set_word_form(form);
    entry.m_tag_name = string_member(element, "tag_name");
    string_array_member(element, "pos", entry.m_pos);
    string_array_member(element, "lemma", entry.m_lemmas);
    const Json::Value& id = element["id"];
    if (id.isNull())
        entry.m_id = 0;
    else if (id.isInt())
        entry.m_id = id.asInt();
    else
        throw InvalidRequest("\"id\" is not an integer");
}

void Quillan::delete_json_entries(std::vector<JsonLexicalEntry*>& entries) {
    for (JsonLexicalEntry* entry : entries)
        delete entry;
    entries.clear();
}

void Quillan::delete_word_form_container(std::vector<std::vector<WordFormContainer*>*>& sentences) {
    for (std::vector<WordFormContainer*>* sentence : sentences)
        delete sentence;
    sentences.clear();
}

}  // namespace quillan
