// Reader of annotated TEI training corpora: turns each sentence ("s") of a
// document into a vector of new LexicalEntry objects carrying the token's
// word form, its annotated lemma and its part of speech.
//
// The input as read (unprefixed element names; everything else is ignored):
//
//   <s>
//     <w lemma="X{'ls':[{'name':'rosa','wfs':[{'id':1234}]}]}X" type="...">rosam</w>
//     <c>,</c>
//   </s>
//
// - "w": a word. Its text (all character data inside it, untrimmed) is the
//   word form. Its "lemma" attribute holds JSON with single quotes in place of
//   double quotes and one extra byte before and after it: member "ls", an
//   array whose first element gives "name" (the lemma) and "wfs", an array
//   whose first element gives "id", the word-form id in the Latin lexicon. The
//   part of speech is that of the lexicon entry with that id (its lemma part
//   of speech when its own is "Noun"). Words without a usable annotation or
//   with an id absent from the map give no token. An annotation that is not
//   valid JSON is reported word by word ("Failed to parse ..."); a lemma
//   attribute that holds no JSON object or array at all, as in the TEI the
//   engine writes (lemma="amo"), is a plain lemma: such words are counted and
//   reported once for the document.
// - "c": punctuation. "," gives "$,", "." gives "$.", a round or square
//   bracket, a double quote or an apostrophe gives "$("; anything else no token.
//
// Documents are parsed without entity substitution, DTD loading or network
// access, whatever the parser's settings say, and a document whose DTD
// declares an entity is refused as a fatal error (util/safe_xml.h). Sentences never carry over from
// one document to the next. A nested "s" is reported and its words stay in the
// enclosing sentence. A fatal parse error is reported (log and standard error,
// naming the file), sets fatal_error_occurred(), and keeps the sentences read
// before it; an unfinished sentence is dropped.
#pragma once

#include <json/json.h>
#include <libxml++/libxml++.h>
#include <log4cpp/Category.hh>

#include <map>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "util/safe_xml.h"

namespace quillan {

class CrfTrainingTeiSaxParser : public SafeSaxParser {
public:
    using Sentence = std::vector<LexicalEntry*>;
    using SentenceList = std::vector<Sentence*>;

    // `pmain_cat` may be null (parser errors are then not logged); the id map
    // stays the caller's.
    CrfTrainingTeiSaxParser(log4cpp::Category* pmain_cat, const std::map<int, LexicalEntry*>* plex_entry);
    // Frees only the reader's own storage: the sentences handed out through
    // get_entry_representations belong to the caller.
    ~CrfTrainingTeiSaxParser() override;

    // The sentences of the last document, in document order. The caller takes
    // them (vectors and entries) before the next parse, which empties the list
    // without freeing anything.
    SentenceList* get_entry_representations();

    // Deletes every sentence vector of the list (not the entries in them) and
    // empties the list.
    void clear_lexical_entries();

    // True once a fatal parse error has occurred in any document.
    bool fatal_error_occurred() const { return m_fatal_error_occurred; }
    // True when the last document read (or attempted) ended in a fatal error,
    // so that a caller reading many files can leave that one out.
    bool fatal_error_in_last_parse() const { return m_fatal_error_in_parse; }

    void parse_file(const Glib::ustring& filename) override;
    void parse_memory(const Glib::ustring& contents) override;
    void parse_memory_raw(const unsigned char* contents, size_type bytes_count);
    void parse_stream(std::istream& in) override;
    // Chunked reading keeps the safe settings too; its errors are the base's.
    void parse_chunk(const Glib::ustring& chunk) override;

protected:
    void on_start_document() override;
    void on_start_element(const Glib::ustring& name, const AttributeList& attributes) override;
    void on_end_element(const Glib::ustring& name) override;
    void on_characters(const Glib::ustring& characters) override;
    void on_error(const Glib::ustring& text) override;
    void on_fatal_error(const Glib::ustring& text) override;

private:
    template <typename Parse>
    void guarded_parse(const std::string& source, Parse parse);
    void end_word();
    void end_punctuation();
    void append_token(LexicalEntry* entry);
    // Frees a sentence that was started but never ended (and so never listed).
    void discard_open_sentence();
    void report(const std::string& message);

    bool m_is_word_node = false;
    std::string m_lemma_json;
    std::string m_chars;
    std::string m_pos;
    log4cpp::Category* m_pmain_cat;
    bool m_fatal_error_occurred = false;
    Json::Reader m_json_reader;
    const std::map<int, LexicalEntry*>* m_pmap_plex_entry;
    Sentence* m_pvec_plexical_entry_representation = nullptr;
    SentenceList m_vec_pvec_lexical_entry_representation;

    // Depth of open "s" elements: 0 outside a sentence, above 1 when nested.
    int m_sentence_depth = 0;
    // Whether the current parse has reported its fatal error already.
    bool m_fatal_error_in_parse = false;
    // The document being read, for messages.
    std::string m_source;
    // Words of the document whose lemma attribute is a lemma, not an annotation.
    std::size_t m_plain_lemmas = 0;
};

}  // namespace quillan
