/*
 * Reads TEI XML into a list of sentences, built from w elements (words) and c elements
 * (punctuation) inside s elements. Start events reset the text buffer, character events fill it,
 * and end events turn it into a token for the current sentence; a word's part of speech comes from
 * the entry map, by the id in its lemma annotation. The whole-document parse methods run through
 * one guarded routine that resets state, catches XML library errors and drops an unfinished
 * sentence. The depth counter tells whether the current sentence is still open or already in the
 * list, and so who may free it.
 */
#include "training/CrfTrainingTeiSaxParser.h"

#include <libxml/SAX2.h>

#include <iostream>

#include "util/safe_xml.h"

namespace quillan {

// The entry map is borrowed: it is searched but not freed here, so it must outlive the parses.
// With a null map, w elements give no token.
CrfTrainingTeiSaxParser::CrfTrainingTeiSaxParser(log4cpp::Category* pmain_cat,
                                                 const std::map<int, LexicalEntry*>* plex_entry)
    : SafeSaxParser(false), m_pmain_cat(pmain_cat), m_pmap_plex_entry(plex_entry) {}

CrfTrainingTeiSaxParser::~CrfTrainingTeiSaxParser() { discard_open_sentence(); }

CrfTrainingTeiSaxParser::SentenceList* CrfTrainingTeiSaxParser::get_entry_representations() {
    return &m_vec_pvec_lexical_entry_representation;
}

void CrfTrainingTeiSaxParser::clear_lexical_entries() {
    discard_open_sentence();
    // Deletes the vectors but not the entries they point to, which stay with whoever holds them.
    for (Sentence* sentence : m_vec_pvec_lexical_entry_representation)
        delete sentence;
    m_vec_pvec_lexical_entry_representation.clear();
    // The pointer may still refer to the last listed sentence, which has just been deleted.
    m_pvec_plexical_entry_representation = nullptr;
}

void CrfTrainingTeiSaxParser::discard_open_sentence() {
    // At depth 0 the current pointer is null or refers to a sentence already listed; deleting that
    // one here would leave a dangling pointer in the list.
    if (m_sentence_depth == 0)
        return;
    if (m_pvec_plexical_entry_representation != nullptr) {
        for (LexicalEntry* entry : *m_pvec_plexical_entry_representation)
            delete entry;
        delete m_pvec_plexical_entry_representation;
        m_pvec_plexical_entry_representation = nullptr;
    }
    m_sentence_depth = 0;
}

void CrfTrainingTeiSaxParser::report(const std::string& message) {
    std::cerr << message << std::endl;
    if (m_pmain_cat != nullptr)
        m_pmain_cat->error(message);
}

// Runs one whole-document parse, given as a callable so that file, memory and stream input share
// the same preparation and checks. XML library exceptions end here: the caller sees a failure
// through the fatal error flag, and the sentences completed before it stay listed.
template <typename Parse>
void CrfTrainingTeiSaxParser::guarded_parse(const std::string& source, Parse parse) {
    m_source = source;
    m_fatal_error_in_parse = false;
    m_plain_lemmas = 0;
    // Emptied here as well as at the start of the document: a file that
    // cannot even be opened never starts one, and must not hand out the
    // previous document's sentences a second time.
    m_vec_pvec_lexical_entry_representation.clear();
    discard_open_sentence();
    m_pvec_plexical_entry_representation = nullptr;
    configure_safe_xml_parser(*this);
    try {
        parse();
    } catch (const xmlpp::exception& e) {
        // The library can throw without having called on_fatal_error, for example when a file
        // cannot be opened. Calling it here sets the flags in that case too, and the test avoids
        // logging the same error twice.
        if (!m_fatal_error_in_parse)
            on_fatal_error(e.what());
        std::cerr << "Fatal error while reading TEI file " << source << ": " << e.what() << std::endl;
    }
    if (m_plain_lemmas > 0)
        report("TEI file " + source + ": " + std::to_string(m_plain_lemmas) +
               " words carry a plain lemma, not a lemma annotation ({'ls':[{'name':...,'wfs':[{'id':...}]}]}); "
               "they give no token");
    if (m_sentence_depth > 0) {
        report("TEI file " + source + " ends inside a sentence; the unfinished sentence is dropped");
        discard_open_sentence();
    }
    // A document's last sentence must not collect the words of the next one.
    m_pvec_plexical_entry_representation = nullptr;
}

void CrfTrainingTeiSaxParser::parse_file(const Glib::ustring& filename) {
    // The call goes straight to the library's base class; the safe settings were already applied
    // by guarded_parse.
    guarded_parse(filename.raw(), [&] { xmlpp::SaxParser::parse_file(filename); });
}

void CrfTrainingTeiSaxParser::parse_memory(const Glib::ustring& contents) {
    guarded_parse("(text in memory)", [&] { xmlpp::SaxParser::parse_memory(contents); });
}

void CrfTrainingTeiSaxParser::parse_memory_raw(const unsigned char* contents, size_type bytes_count) {
    guarded_parse("(text in memory)", [&] { xmlpp::SaxParser::parse_memory_raw(contents, bytes_count); });
}

// Works without guarded_parse, so an open sentence lives on from one chunk to the next and library
// exceptions reach the caller.
void CrfTrainingTeiSaxParser::parse_chunk(const Glib::ustring& chunk) {
    configure_safe_xml_parser(*this);
    xmlpp::SaxParser::parse_chunk(chunk);
}

void CrfTrainingTeiSaxParser::parse_stream(std::istream& in) {
    guarded_parse("(input stream)", [&] { xmlpp::SaxParser::parse_stream(in); });
}

void CrfTrainingTeiSaxParser::on_start_document() {
    m_is_word_node = false;
    m_vec_pvec_lexical_entry_representation.clear();
    // Must come before the pointer is set to null, since it frees the open sentence through that
    // pointer.
    discard_open_sentence();
    m_pvec_plexical_entry_representation = nullptr;
}

void CrfTrainingTeiSaxParser::on_start_element(const Glib::ustring& name, const AttributeList& attributes) {
    if (name == "w" || name == "c") {
        m_is_word_node = true;
        m_chars.clear();
        // Without this, a w element that has no lemma attribute would be read with the annotation
        // of the word before it.
        m_lemma_json.clear();
        for (const auto& attribute : attributes) {
            if (attribute.name == "lemma")
                m_lemma_json = attribute.value.raw();
            else if (attribute.name == "type")
                m_pos = attribute.value.raw();
        }
    } else if (name == "s") {
        if (m_sentence_depth > 0) {
            // Listing the same sentence twice would hand it out twice; the
            // inner element's words stay in the enclosing sentence instead.
            ++m_sentence_depth;
            const int line = context_ != nullptr ? xmlSAX2GetLineNumber(context_) : 0;
            report("TEI file " + m_source + ", line " + std::to_string(line) +
                   ": nested s element; its words stay in the enclosing sentence");
            return;
        }
        m_pvec_plexical_entry_representation = new Sentence();
        m_sentence_depth = 1;
    }
}

void CrfTrainingTeiSaxParser::on_characters(const Glib::ustring& characters) {
    // SAX may deliver the text of one element in several pieces, so they are joined until the end
    // tag.
    if (m_is_word_node)
        m_chars += characters.raw();
}

void CrfTrainingTeiSaxParser::on_end_element(const Glib::ustring& name) {
    if (name == "w") {
        // Uses the collected text, so it has to run before the buffer is cleared.
        end_word();
        m_is_word_node = false;
        m_chars.clear();
    } else if (name == "c") {
        end_punctuation();
        m_chars.clear();
        m_is_word_node = false;
    } else if (name == "s") {
        // For an s inside an s the depth runs 1, 2, 1, 0, and the sentence is listed once, at the
        // outer end tag.
        if (m_sentence_depth > 1) {
            --m_sentence_depth;
        } else if (m_sentence_depth == 1) {
            // Listed now; it stays current, so that words between this
            // sentence and the next one join it.
            m_vec_pvec_lexical_entry_representation.push_back(m_pvec_plexical_entry_representation);
            m_sentence_depth = 0;
        }
    }
}

// Takes ownership of the entry: it goes into the current sentence, or is deleted when there is
// none.
void CrfTrainingTeiSaxParser::append_token(LexicalEntry* entry) {
    if (m_pvec_plexical_entry_representation == nullptr) {
        delete entry;
        return;
    }
    m_pvec_plexical_entry_representation->push_back(entry);
}

void CrfTrainingTeiSaxParser::end_word() {
    // The size test also protects the subtraction below, which would wrap around for a lemma of
    // fewer than two characters.
    if (m_lemma_json.size() <= 1 || m_pvec_plexical_entry_representation == nullptr ||
        m_pmap_plex_entry == nullptr)
        return;
    // Drops the first and last character, which enclose the annotation: "[{'ls':[]}]" becomes
    // "{'ls':[]}". A plain lemma such as "arma" becomes "rm", starts with neither bracket and is
    // counted as plain.
    std::string json = m_lemma_json.substr(1, m_lemma_json.size() - 2);
    // Tagged TEI names the lemma itself: no annotation to parse, and no
    // message for every word of it.
    if (json.empty() || (json[0] != '{' && json[0] != '[')) {
        ++m_plain_lemmas;
        return;
    }
    // JSON strings need double quotes, while the annotation is written with single ones.
    for (char& c : json) {
        if (c == '\'')
            c = '"';
    }
    Json::Value parsed;
    if (!m_json_reader.parse(json, parsed, false)) {
        std::cerr << "Failed to parse " << json << std::endl;
        return;
    }
    // Annotations of another shape than expected give no token. Read through a
    // const reference: the non-const operator[] would insert missing members.
    const Json::Value& root = parsed;
    if (!root.isObject())
        return;
    const Json::Value& lemmas = root["ls"];
    if (!lemmas.isArray() || lemmas.empty())
        return;
    // Only the first lemma and its first word form count: with
    // {'ls':[{'name':'arma','wfs':[{'id':7},{'id':9}]}]} the entry of id 7 is looked up and 9 is
    // ignored.
    const Json::Value& first_lemma = lemmas[0u];
    if (!first_lemma.isObject())
        return;
    const Json::Value& name = first_lemma["name"];
    const Json::Value& word_forms = first_lemma["wfs"];
    // A missing member reads as null. That is accepted for the name, which then gives an empty
    // lemma, but not for the word forms, which must be a non-empty array.
    if (!(name.isString() || name.isNull()) || !word_forms.isArray() || word_forms.empty())
        return;
    const Json::Value& first_word_form = word_forms[0u];
    if (!first_word_form.isObject())
        return;
    const Json::Value& id = first_word_form["id"];
    // asInt throws on a value it cannot convert, so the type is checked first.
    if (!id.isInt())
        return;
    auto found = m_pmap_plex_entry->find(id.asInt());
    if (found == m_pmap_plex_entry->end() || found->second == nullptr)
        return;
    std::string pos = found->second->get_pos();
    // For a noun, the part of speech stored for the lemma replaces the general one.
    if (pos == "Noun")
        pos = found->second->get_lemma_pos();
    const std::string lemma = name.isString() ? name.asString() : std::string();
    // Allocated after all the checks, so none of the early returns has an entry to free.
    append_token(new LexicalEntry(lemma, m_chars, pos));
}

// The element's text must match a listed mark exactly; another one, such as ";", gives no token.
// The mark serves as both lemma and form.
void CrfTrainingTeiSaxParser::end_punctuation() {
    if (m_pvec_plexical_entry_representation == nullptr)
        return;
    const char* pos = nullptr;
    if (m_chars == ",")
        pos = "$,";
    else if (m_chars == ".")
        pos = "$.";
    else if (m_chars == "(" || m_chars == ")" || m_chars == "[" || m_chars == "]" || m_chars == "\"" ||
             m_chars == "'")
        pos = "$(";
    if (pos != nullptr)
        append_token(new LexicalEntry(m_chars, m_chars, pos));
}

void CrfTrainingTeiSaxParser::on_error(const Glib::ustring& text) {
    log_sax_error(m_pmain_cat, text);
}

void CrfTrainingTeiSaxParser::on_fatal_error(const Glib::ustring& text) {
    log_sax_fatal_error(m_pmain_cat, text);
    m_fatal_error_occurred = true;
    // Tells guarded_parse that this error has been logged, should the library throw it as well.
    m_fatal_error_in_parse = true;
}

}  // namespace quillan
