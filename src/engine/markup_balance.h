// Which markup tokens of a text can be copied into an XML document as markup.
//
// Text may hold things that look like tags but are not (editorial brackets
// such as "<et>" in a critical edition, "a < b > c", a stray "</p>"). Copied
// as they stand they would make the written document malformed; written as
// text they are harmless.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

// True when `token` is one well-formed XML start tag, end tag or empty-element
// tag on its own: names by XML's Name rule (letters of any script) in the
// shape namespaces allow (a name, or a prefix, ':' and a name: "hi",
// "t:hi", "xml:id", "über"), attributes quoted, each once, no '<' in a value
// and every '&' beginning a well-formed reference. Comments, processing
// instructions and declarations do not count.
bool is_well_formed_tag(const std::string& token);

// Where the prefixes of copied tags are bound.
enum class PrefixScope {
    // The tokens go into a document of their own: a prefix must be declared
    // (xmlns:p="...") on the tag itself or on a copied element around it;
    // "xml" is always bound.
    tokens,
    // The tokens go inside an element of another document, whose
    // declarations are in scope: every prefix counts as bound.
    enclosing_document,
};

// For each token (empty strings stand for non-markup tokens): true for a
// well-formed empty-element tag, and for a well-formed start tag and end tag
// of the same name that enclose only elements closed between them, where the
// prefixes of their names and attributes are bound (see PrefixScope). A start
// tag without its end tag, and an end tag without its start tag, are false.
std::vector<bool> markup_in_balance(const std::vector<std::string>& tokens,
                                    PrefixScope scope = PrefixScope::tokens);

// markup_in_balance over a stream that arrives a token at a time, for streams
// too long to hold: add() the markup tokens (those that begin with '<' and
// are longer than that) in order; decisions() then gives, for the i-th token
// added, what markup_in_balance gives it in the whole stream. Keeps the open
// start tags, a few bytes per token, and the prefixes of the tags that use or
// declare one.
class MarkupBalance {
public:
    explicit MarkupBalance(PrefixScope scope = PrefixScope::tokens);
    void add(const std::string& token);
    // One decision per token added; a start tag still open counts as text.
    std::vector<bool> decisions() const;

private:
    struct PrefixUse {
        std::vector<std::string> prefixes;
        std::vector<std::string> declared;
    };
    PrefixScope m_scope;
    std::vector<bool> m_balanced;
    std::vector<unsigned char> m_kinds;
    std::vector<std::size_t> m_end_of;  // of a start tag in balance: its end tag
    std::vector<std::pair<std::string, std::size_t>> m_open;  // name, index of the start tag
    std::map<std::size_t, PrefixUse> m_prefixed;
};

}  // namespace quillan
