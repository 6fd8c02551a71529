/*
 * Turns a plain text into a JSON list of sentences and their words. create_json checks the paths,
 * then loads the abbreviation trie for the tokenizer and the lexicon for the sentence detector.
 * The detector's marked stream goes to token_list, which drops marks, blanks and tags and looks
 * the remaining words up in the same lexicon. Entries are reached through pointers, so the lexicon
 * must live until the JSON is built. The output file is opened last, after the steps that can
 * reject an input.
 */
#include "Hollivex.h"

#include <json/json.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "lexicon/LetterTrieNode.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_loader.h"
#include "text/SentenceDetector.h"
#include "text/Tokenizer.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

// Owners of what create_json loads, so that every way out releases it.
struct OwnedTrie {
    LetterTrieNode root;
    ~OwnedTrie() { root.delete_tree(nullptr); }
};

struct OwnedLexicon {
    Lexicon lexicon;
    ~OwnedLexicon() { delete_lexicon_entries(lexicon); }
};

// The tokenizer writes words through xml_escape for the engine's XML output;
// a JSON request carries the text itself.
std::string token_text(const Glib::ustring& token) {
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    const std::string& raw = token.raw();
    if (raw.find('&') == std::string::npos)
        return raw;
    // A single pass that never looks at its own output again: "&amp;lt;" gives "&" for the first
    // five bytes, then copies "lt;", so the result is "&lt;" and not "<".
    std::string text;
    for (std::size_t i = 0; i < raw.size();) {
        bool replaced = false;
        if (raw[i] == '&') {
            for (const auto& [reference, character] : kReferences) {
                const std::size_t length = std::strlen(reference);
                if (raw.compare(i, length, reference) == 0) {
                    text += character;
                    i += length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            text += raw[i++];
    }
    return text;
}

// An empty token counts as blank too, since the search finds nothing in it.
bool is_blank_token(const std::string& token) {
    return token.find_first_not_of(" \t\n\r") == std::string::npos;
}

// The size test comes first because front() and back() are undefined on an empty string.
bool is_tag_token(const std::string& token) {
    return token.size() >= 2 && token.front() == '<' && token.back() == '>';
}

// The distinct values of `values` in first-seen order, as a JSON array.
Json::Value distinct_array(const std::vector<std::string>& values) {
    Json::Value array(Json::arrayValue);
    std::vector<std::string> seen;
    for (const std::string& value : values) {
        bool known = false;
        for (const std::string& s : seen)
            known = known || s == value;
        // Empty values are dropped along with repeats: "N", "V", "N", "" becomes ["N", "V"].
        if (!known && !value.empty()) {
            seen.push_back(value);
            array.append(value);
        }
    }
    return array;
}

Json::Value token_list(const std::vector<Glib::ustring>& stream, const Lexicon& lexicon,
                       const std::string& language) {
    Json::Value root(Json::objectValue);
    root["lang"] = language;
    Json::Value& sentences = root["sentences"] = Json::Value(Json::arrayValue);
    Json::Value* elements = nullptr;  // of the open sentence
    int id = 0;
    for (const Glib::ustring& token : stream) {
        const std::string& raw = token.raw();
        if (raw == "<s>" || raw == "</s>") {
            // A mark only closes the open sentence; the next one is created by its first element,
            // so neighbouring marks with nothing between them leave no empty sentence.
            elements = nullptr;
            continue;
        }
        // Both tests need the raw token, before token_text restores the brackets: the escaped word
        // "&lt;x&gt;" is no tag here and is written as "<x>".
        if (is_blank_token(raw) || is_tag_token(raw))
            continue;
        if (elements == nullptr) {
            Json::Value sentence(Json::objectValue);
            sentence["elements"] = Json::Value(Json::arrayValue);
            elements = &sentences.append(sentence)["elements"];
        }
        const std::string form = token_text(token);
        std::vector<std::string> lemmas;
        std::vector<std::string> parts_of_speech;
        // The restored text is the key, not the raw token: "R&amp;D" is looked up as "R&D".
        auto range = lexicon.equal_range(form);
        for (auto it = range.first; it != range.second; ++it) {
            lemmas.push_back(it->second->get_lemma());
            parts_of_speech.push_back(it->second->get_pos());
        }
        Json::Value element(Json::objectValue);
        // Counts on across sentences and skips dropped tokens: sentences of three and two elements
        // get 1 to 3 and 4 to 5.
        element["id"] = ++id;
        element["word_form"] = form;
        // Lemmas and parts of speech are reduced separately, so their positions do not pair up:
        // entries (a, N) and (a, V) give one lemma and two parts of speech.
        element["lemma"] = distinct_array(lemmas);
        element["pos"] = distinct_array(parts_of_speech);
        elements->append(element);
    }
    return root;
}

}  // namespace

Hollivex::Hollivex() = default;

Hollivex::~Hollivex() = default;

bool Hollivex::create_json(const HollivexParams& params, std::ostream& messages) {
    OutputPathGuard guard;
    for (const std::string* input :
         {&params.input_filename, &params.lexicon_filename, &params.abbreviation_lexicon_filename}) {
        if (input->empty())
            continue;
        if (!check_readable(*input, messages))
            return false;
        // Every input must be known to the guard before the output is claimed below, or an output
        // path naming an input would go unnoticed.
        guard.add_input(*input);
    }
    if (!guard.claim_or_report(params.output_filename, messages))
        return false;

    const Glib::ustring text = read_ufile_contents(params.input_filename.c_str());

    OwnedTrie abbreviations;
    std::vector<std::string> lines;
    read_file_contents_vector_arg(params.abbreviation_lexicon_filename, lines);
    for (const std::string& line : lines) {
        // Without a tab find returns npos and substr keeps the whole line.
        const std::string abbreviation = line.substr(0, line.find('\t'));
        if (!abbreviation.empty() && abbreviation.back() == '.')
            abbreviations.root.store_string(Glib::ustring(abbreviation), 0);
    }

    OwnedLexicon owned;
    if (!params.lexicon_filename.empty()) {
        const LexiconFormat format = params.language == "la" ? LexiconFormat::latin_tagger : LexiconFormat::generic;
        // The filter decides per word form whether the entry is filed: "dog's", "dogs'" and "ad
        // hoc" each fail one of its three tests.
        const LexiconLoadResult loaded = load_lexicon(
            params.lexicon_filename, format, owned.lexicon,
            [](const BaseLexicalEntry&, const std::string& form) {
                return !vends_with(form, "'s") && !vends_with(form, "'") && form.find(' ') == std::string::npos;
            });
        if (!loaded.opened) {
            messages << params.lexicon_filename << ": lexicon cannot be read\n";
            return false;
        }
    }

    std::vector<Glib::ustring> tokens;
    std::vector<Glib::ustring> stream;
    try {
        Tokenizer().tokenize(text, &abbreviations.root, tokens);
        SentenceDetector().detect_sentence_boundaries(tokens, stream, owned.lexicon, SEPARATORS);
    } catch (const std::invalid_argument& e) {
        messages << params.input_filename << ": " << e.what() << '\n';
        return false;
    }

    std::ofstream out;
    if (!open_output_file(out, params.output_filename, messages))
        return false;
    out << Json::StyledWriter().write(token_list(stream, owned.lexicon, params.language));
    // The result of closing is the result of the call, so a failure reported at that point still
    // gives false.
    return close_output_file(out, params.output_filename, messages);
}

}  // namespace quillan
