/*
 * Runs libxml2's SAX parser over a file held in memory and collects one entry per n-gram. The
 * callbacks share a Reader, reached through the parser context's _private pointer, which tracks
 * depth, current section and the enclosing entry's context characters. Whatever the callbacks
 * cannot handle calls stop(), and the public function then discards the partial result and returns
 * false.
 */
#include "letterseq/ngram_file_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "util/string_utils.h"

namespace quillan {

namespace {

enum class Section { none, unigrams, bigrams, trigrams, tetragrams };

// State of one parse. `previous` and `history` come from the depth 3 element and are copied into
// each entry made from the depth 4 elements below it, so they rely on document order.
struct Reader {
    xmlParserCtxtPtr context = nullptr;
    // Something the document reader must decide on.
    bool give_up = false;
    // 1 is the root, 2 a section, 3 an entry and 4 a subentry; back to 0 once the root has closed.
    int depth = 0;
    Section section = Section::none;
    gunichar previous = 0;
    std::string history;
    std::string root_name;
    std::vector<NgramFileEntry>* entries = nullptr;

    // The flag is kept besides stopping the parser because start_element tests it and the final
    // verdict depends on it.
    void stop() {
        give_up = true;
        xmlStopParser(context);
    }
};

Reader& reader_of(void* context) {
    return *static_cast<Reader*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

// The text of an attribute value: the parser hands every '&' over as "&#38;"
// when it substitutes no entities (see sax_attribute_text).
std::string value_text(const xmlChar* begin, const xmlChar* end) {
    std::string text(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
    static const char kAmpersand[] = "&#38;";
    std::string::size_type hit = text.find(kAmpersand);
    if (hit == std::string::npos)
        return text;
    std::string out;
    std::string::size_type from = 0;
    // The search resumes behind the five characters just replaced (sizeof counts the final NUL,
    // hence the - 1), so nothing is decoded twice: "&#38;#38;" becomes "&#38;", not "&".
    for (; hit != std::string::npos; hit = text.find(kAmpersand, from)) {
        out.append(text, from, hit - from);
        out += '&';
        from = hit + sizeof(kAmpersand) - 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

gunichar first_char(const std::string& text) {
    return text.empty() ? gunichar(0) : g_utf8_get_char(text.c_str());
}

// The attributes the reader looks at; the first of a name counts (the parser
// refuses repeated ones anyway).
struct Attributes {
    std::string char_value;
    std::string string_value;
    std::string locc_value;
};

// SAX2 passes five pointers per attribute: local name, prefix, URI, value begin and value end. The
// value is not NUL-terminated, so both ends are needed. A false result means that the parse has
// been stopped and `out` must not be used.
bool read_attributes(Reader& reader, int count, int defaulted, const xmlChar** attributes, Attributes& out) {
    if (defaulted != 0) {
        reader.stop();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const xmlChar** attribute = attributes + 5 * i;
        if (attribute[1] != nullptr) {
            reader.stop();
            return false;
        }
        const char* name = reinterpret_cast<const char*>(attribute[0]);
        std::string* target = nullptr;
        if (std::strcmp(name, "char") == 0)
            target = &out.char_value;
        else if (std::strcmp(name, "string") == 0)
            target = &out.string_value;
        else if (std::strcmp(name, "locc") == 0)
            target = &out.locc_value;
        else
            continue;
        *target = value_text(attribute[3], attribute[4]);
    }
    return true;
}

Section section_named(const char* name) {
    if (std::strcmp(name, "unigrams") == 0)
        return Section::unigrams;
    if (std::strcmp(name, "bigrams") == 0)
        return Section::bigrams;
    if (std::strcmp(name, "trigrams") == 0)
        return Section::trigrams;
    if (std::strcmp(name, "tetragrams") == 0)
        return Section::tetragrams;
    return Section::none;
}

void start_element(void* context, const xmlChar* localname, const xmlChar* /*prefix*/, const xmlChar* /*uri*/,
                   int /*namespace_count*/, const xmlChar** /*namespaces*/, int attribute_count, int defaulted,
                   const xmlChar** attributes) {
    Reader& reader = reader_of(context);
    if (reader.give_up)
        return;
    // Counted before any of the returns below, because end_element counts down for every element,
    // including ignored ones.
    const int depth = ++reader.depth;
    const char* name = reinterpret_cast<const char*>(localname);
    if (depth == 1) {
        reader.root_name = name;
        return;
    }
    if (depth == 2) {
        reader.section = section_named(name);
        return;
    }
    // Unigrams are complete at depth 3, while longer n-grams need depth 4. Elements in unknown
    // sections or nested deeper are skipped without giving up, and their attributes are not
    // checked.
    if (reader.section == Section::none || depth > 4 || (reader.section == Section::unigrams && depth == 4))
        return;
    Attributes read;
    if (!read_attributes(reader, attribute_count, defaulted, attributes, read))
        return;
    if (depth == 3 && reader.section != Section::unigrams) {
        // An entry of a longer n-gram: its subentries follow.
        if (reader.section == Section::bigrams)
            reader.previous = first_char(read.char_value);
        else
            reader.history = read.string_value;
        return;
    }
    // For example, a bigram entry with char "a" holding a subentry with char "b" gives order 2,
    // previous 'a', current 'b', with locc taken from the subentry.
    NgramFileEntry entry;
    entry.current = first_char(read.char_value);
    entry.locc = convert_string_to_double(read.locc_value);
    switch (reader.section) {
    case Section::unigrams: entry.order = 1; break;
    case Section::bigrams:
        entry.order = 2;
        entry.previous = reader.previous;
        break;
    case Section::trigrams:
    case Section::tetragrams:
        entry.order = reader.section == Section::trigrams ? 3 : 4;
        entry.history = reader.history;
        break;
    case Section::none: return;
    }
    reader.entries->push_back(std::move(entry));
}

void end_element(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    Reader& reader = reader_of(context);
    // Depth still counts the element being closed, so 2 means that a section ends. Without the
    // reset, the section would rest on the next start tag alone.
    if (reader.depth == 2)
        reader.section = Section::none;
    --reader.depth;
}

void doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { reader_of(context).stop(); }

void entity_declaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    reader_of(context).stop();
}

// Every error and warning of the parser.
void parser_message(void* context, xmlErrorPtr) {
    // The structured handler gets the parser context as its data.
    auto* parser_context = static_cast<xmlParserCtxtPtr>(context);
    // The pointer is tested because a message can only be recorded once a Reader is attached to
    // the context.
    if (parser_context != nullptr && parser_context->_private != nullptr)
        static_cast<Reader*>(parser_context->_private)->stop();
}

// Only regular files: whatever else there is the document reader reports.
bool read_file(const std::string& path, std::string& contents) {
    // With an error_code the check reports a failure as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool read_ngram_file_streaming(const std::string& path, std::string& root_name,
                               std::vector<NgramFileEntry>& entries) {
    entries.clear();
    std::string contents;
    // The size limit keeps the cast to the int length that libxml2 takes from overflowing.
    if (!read_file(path, contents) || contents.empty() || contents.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(contents.data(), static_cast<int>(contents.size()));
    if (context == nullptr)
        return false;
    // No entity substitution, no DTD loading or validation, no network.
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    Reader reader;
    reader.context = context;
    reader.entries = &entries;
    // Must be set before parsing starts, since reader_of dereferences it unchecked. Reader and
    // contents are locals that outlive the parse.
    context->_private = &reader;
    xmlSAXHandler* sax = context->sax;
    // Clearing the table removes the default handlers that would build a document tree; text and
    // comments are simply ignored. The magic number must be put back afterwards, because libxml2
    // uses the namespace-aware element callbacks and the structured error handler only when it is
    // present.
    std::memset(sax, 0, sizeof(*sax));
    sax->initialized = XML_SAX2_MAGIC;
    sax->startElementNs = start_element;
    sax->endElementNs = end_element;
    sax->internalSubset = doctype;
    sax->entityDecl = entity_declaration;
    sax->serror = parser_message;
    // The SAX callbacks get the parser context.
    context->userData = context;
    xmlParseDocument(context);
    // All four conditions are needed: a stopped parse may have delivered plausible entries
    // already, and a nonzero depth means unbalanced elements.
    const bool read = context->wellFormed != 0 && !reader.give_up && reader.depth == 0 && !reader.root_name.empty();
    // xmlFreeParserCtxt does not free a document attached to the context, so it is released first.
    if (context->myDoc != nullptr) {
        xmlFreeDoc(context->myDoc);
        context->myDoc = nullptr;
    }
    xmlFreeParserCtxt(context);
    if (!read) {
        // Entries gathered before the failure are dropped, so the caller cannot mix them with
        // those of a second reading.
        entries.clear();
        return false;
    }
    root_name = reader.root_name;
    return true;
}

}  // namespace quillan
