/*
 * Turns the XML events of a corpus into sentence counts of words and word pairs. Character data is
 * gathered into a token, end_word maps its form to a numeric id with roles and handles
 * prepositions, and end_sentence finds the other pairs and adds the sentence to the totals.
 * Counting works on ids and packed pairs of ids; the getters translate them back into texts on
 * request. Totals, form table and pending preposition live as long as the parser, so files parsed
 * one after another add up.
 */
#include "SempravelSaxParser.h"

#include <algorithm>

namespace quillan {

namespace {

// Sorting brings equal values together, which std::unique needs in order to drop all repeats.
template <typename T>
void sort_unique(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

}  // namespace

SempravelSaxParser::SempravelSaxParser(log4cpp::Category* logger, const PosLexicon* lexicon)
    : SafeSaxParser(false), m_logger(logger), m_lexicon(lexicon) {}

SempravelSaxParser::~SempravelSaxParser() = default;

void SempravelSaxParser::get_possible_pos(const std::string& word_form, std::set<std::string>& pos) const {
    if (m_lexicon == nullptr)
        return;
    auto range = m_lexicon->equal_range(word_form);
    for (auto it = range.first; it != range.second; ++it)
        pos.insert(it->second);
}

void SempravelSaxParser::increase_hashvalue(PairCounts& counts, const std::pair<std::string, std::string>& pair) {
    ++counts[pair];
}

void SempravelSaxParser::delete_token_list() { m_tokens.clear(); }

// Tags are compared exactly, and one not listed here gives 0, so it adds no role to the form.
std::uint8_t SempravelSaxParser::roles_of(const std::string& pos) {
    if (pos == "Noun" || pos == "NN" || pos == "NP" || pos == "NE")
        return content | noun;
    if (pos == "AP")
        return content | preposition;
    if (pos == "ADJ")
        return content | adjective;
    if (pos == "ADV")
        return content | adverb;
    if (pos == "V")
        return content | verb;
    return 0;
}

// Returns the id of a form, adding the form when it is new. The id is the size of the text table
// before the insertion, so the three vectors must grow together here to stay aligned.
std::uint32_t SempravelSaxParser::form_id(const std::string& form) {
    auto found = m_form_ids.find(form);
    if (found != m_form_ids.end())
        return found->second;
    const auto id = static_cast<std::uint32_t>(m_form_texts.size());
    auto inserted = m_form_ids.emplace(form, id).first;
    std::set<std::string> parts_of_speech;
    get_possible_pos(form, parts_of_speech);
    std::uint8_t roles = 0;
    // The roles of all parts of speech are combined: a form listed as both "NN" and "V" gets 1 + 2
    // + 32 = 35 and acts as noun and as verb.
    for (const std::string& pos : parts_of_speech)
        roles |= roles_of(pos);
    // The pointer to the key stays valid because rehashing an unordered_map does not move its
    // elements.
    m_form_texts.push_back(&inserted->first);
    m_form_roles.push_back(roles);
    m_word_counts.push_back(0);
    return id;
}

// Only the token flag is reset, in case the last file broke off inside a token.
void SempravelSaxParser::on_start_document() { m_inside_token = false; }

void SempravelSaxParser::on_start_element(const Glib::ustring& name, const AttributeList&) {
    const std::string& tag = name.raw();
    if (tag == "w" || tag == "c") {
        m_inside_token = true;
        m_token_text.clear();
    } else if (tag == "s") {
        // m_tokens is not cleared here, so words read since the last sentence end still take
        // positions in this sentence.
        m_sentence_words.clear();
        m_sentence_pairs.clear();
    }
}

void SempravelSaxParser::on_characters(const Glib::ustring& characters) {
    // The parser may deliver the text of one element in several pieces, hence the appending.
    if (m_inside_token)
        m_token_text += characters.raw();
}

void SempravelSaxParser::on_end_element(const Glib::ustring& name) {
    const std::string& tag = name.raw();
    if (tag == "w")
        end_word();
    else if (tag == "s")
        end_sentence();
}

void SempravelSaxParser::end_word() {
    const std::uint32_t id = form_id(m_token_text);
    const std::uint8_t roles = m_form_roles[id];
    m_tokens.push_back(Token{id, roles});
    if (roles & content) {
        m_sentence_words.push_back(id);
        // The preposition test comes first, so a form that is both preposition and noun becomes
        // the pending preposition and does not pair with the earlier one. For a preposition, an
        // adjective and a noun in a row, the adjective leaves the preposition pending and the noun
        // pairs with it. Words without a content role change nothing.
        if (roles & preposition) {
            m_pending_preposition = id;
            m_preposition_pending = true;
        } else if (m_preposition_pending) {
            if (roles & noun)
                m_sentence_pairs.push_back(pair_key(m_pending_preposition, id));
            else if (!(roles & adjective))
                m_preposition_pending = false;
        }
    }
    m_inside_token = false;
    m_token_text.clear();
}

// Collects the remaining pairs, removes repeats and adds 1 for each distinct word and pair. The
// removal must come before the counting, or a word used twice would count as two sentences.
void SempravelSaxParser::end_sentence() {
    ++m_number_sentences;
    const std::size_t n = m_tokens.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (!(m_tokens[k].roles & noun))
            continue;
        // The positions are unsigned, so the start is tested before subtracting. For k = 1 in a
        // sentence of 10 tokens the window is 0 to 4. With no tokens the loop does not run, and n
        // - 1 is never computed.
        const std::size_t first = k >= 3 ? k - 3 : 0;
        const std::size_t last = std::min(k + 3, n - 1);
        for (std::size_t i = first; i <= last; ++i)
            if (i != k && (m_tokens[i].roles & adjective))
                m_sentence_pairs.push_back(pair_key(m_tokens[i].form, m_tokens[k].form));
    }
    // Every adverb with every verb: distinct forms first, so that a long
    // stretch without sentence marks costs its vocabulary, not its length squared.
    m_adverbs.clear();
    m_verbs.clear();
    for (const Token& token : m_tokens) {
        if (token.roles & adverb)
            m_adverbs.push_back(token.form);
        if (token.roles & verb)
            m_verbs.push_back(token.form);
    }
    sort_unique(m_adverbs);
    sort_unique(m_verbs);
    // Three distinct adverbs and two distinct verbs give six pairs, however often each occurs.
    for (std::uint32_t a : m_adverbs)
        for (std::uint32_t v : m_verbs)
            m_sentence_pairs.push_back(pair_key(a, v));

    sort_unique(m_sentence_words);
    for (std::uint32_t id : m_sentence_words)
        ++m_word_counts[id];
    sort_unique(m_sentence_pairs);
    for (PairKey key : m_sentence_pairs)
        ++m_pair_counts[key];
    // The pending preposition is not reset here, so it can pair with a noun of the next sentence.
    delete_token_list();
    m_sentence_words.clear();
    m_sentence_pairs.clear();
}

const SempravelSaxParser::WordCounts* SempravelSaxParser::get_occurring_words() {
    // The marker starts at -1, so the first call builds the map even before any sentence. Later
    // calls rebuild it only if sentences were added, which replaces the contents behind a pointer
    // returned earlier.
    if (m_words_built_at != m_number_sentences) {
        m_occurring_words.clear();
        for (std::size_t id = 0; id < m_word_counts.size(); ++id)
            if (m_word_counts[id] > 0)
                m_occurring_words.emplace(*m_form_texts[id], m_word_counts[id]);
        m_words_built_at = m_number_sentences;
    }
    return &m_occurring_words;
}

const SempravelSaxParser::PairCounts* SempravelSaxParser::get_occurring_pairs() {
    if (m_pairs_built_at != m_number_sentences) {
        m_occurring_pairs.clear();
        // The upper 32 bits index the first form and the lower 32 the second: ids 3 and 5 are
        // stored as 3 * 2^32 + 5. The ordered map then sorts the pairs by text instead of by id.
        for (const auto& [key, count] : m_pair_counts)
            m_occurring_pairs.emplace(
                std::make_pair(*m_form_texts[key >> 32], *m_form_texts[key & 0xFFFFFFFFu]), count);
        m_pairs_built_at = m_number_sentences;
    }
    return &m_occurring_pairs;
}

void SempravelSaxParser::on_error(const Glib::ustring& text) {
    log_sax_error(m_logger, text);
}

void SempravelSaxParser::on_fatal_error(const Glib::ustring& text) {
    log_sax_fatal_error(m_logger, text);
}

}  // namespace quillan
