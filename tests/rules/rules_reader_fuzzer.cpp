// Arbitrary bytes as a rules file: reading must end in a rule set or a
// std::domain_error, and applying whatever was read must neither crash nor
// loop, in both directions and at every position of a small sentence.
#include <libxml++/libxml++.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lexicon/LexicalEntry.h"
#include "lexicon/WordFormContainer.h"
#include "rules/TaggerRules.h"
#include "util/safe_xml.h"

namespace {

struct Sentence {
    Sentence() {
        const char* words[][2] = {{"<s>", ""},   {"bonus", "ADJ"}, {" ", ""},   {"vir", "NN"},
                                  {"\t", ""},    {"ad", "AP"},     {"urbem", "NN"}, {"\n", ""},
                                  {"venit", "V"}, {"</s>", ""}};
        for (const auto& word : words) {
            tokens.push_back(std::make_unique<quillan::WordFormContainer>(word[0]));
            if (word[1][0] != '\0') {
                entries.push_back(std::make_unique<quillan::LexicalEntry>(word[0], word[0], word[1]));
                tokens.back()->push_back_referred_lexical_entry(entries.back().get());
            }
            run.push_back(tokens.back().get());
        }
    }
    std::vector<std::unique_ptr<quillan::WordFormContainer>> tokens;
    std::vector<std::unique_ptr<quillan::LexicalEntry>> entries;
    quillan::TokenRun run;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sentence sentence;
    xmlpp::DomParser parser;
    try {
        quillan::parse_safe_xml_memory(parser, std::string(reinterpret_cast<const char*>(data), size), "input");
    } catch (const std::exception&) {
        return 0;
    }
    xmlpp::Document* document = parser.get_document();
    if (document == nullptr || document->get_root_node() == nullptr)
        return 0;
    quillan::TaggerRules rules;
    try {
        rules.parse(document->get_root_node());
    } catch (const std::domain_error&) {
        // The rules read before the failing one stay usable.
    }
    const int length = static_cast<int>(sentence.run.size());
    for (int i = -1; i <= length; ++i) {
        std::string lemma;
        std::set<std::string> names;
        rules.apply_rules(&sentence.run, i, lemma, names);
        rules.apply_rules_necessary_conditions(&sentence.run, i);
    }
    return 0;
}
