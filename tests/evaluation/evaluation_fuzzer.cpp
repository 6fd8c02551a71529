// Arbitrary bytes as a corpus document: each reader takes what it finds, and
// the tokens of one reader measured against those of another are aligned,
// compared and counted without crashing or leaking. The same bytes, split in
// two, are aligned as characters.
#include <libxml++/libxml++.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "evaluation/evaluation_utils.h"
#include "text/Separators.h"
#include "util/safe_xml.h"

namespace {

void release(std::vector<quillan::LexicalEntry*>& entries) {
    for (quillan::LexicalEntry* e : entries)
        delete e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The aligner's trace lines are no concern here.
    static std::ostringstream quiet;
    static std::streambuf* const discarded = std::cout.rdbuf(quiet.rdbuf());
    (void)discarded;
    quiet.str(std::string());

    // Characters: the first bytes only, since the table grows with the square.
    const std::string bytes(reinterpret_cast<const char*>(data), size < 512 ? size : 512);
    LevenshteinAlignerResult characters;
    quillan::LevenshteinAligner().levenshtein_aligner(bytes.substr(0, bytes.size() / 2),
                                                      bytes.substr(bytes.size() / 2), characters);
    if (characters.levenshtein_distance < 0 ||
        static_cast<std::size_t>(characters.levenshtein_distance) > bytes.size())
        std::abort();

    xmlpp::DomParser parser;
    try {
        quillan::parse_safe_xml_memory(parser, std::string(reinterpret_cast<const char*>(data), size), "input");
    } catch (const std::exception&) {
        return 0;
    }
    xmlpp::Element* root = parser.get_document() != nullptr ? parser.get_document()->get_root_node() : nullptr;
    if (root == nullptr)
        return 0;

    std::vector<quillan::LexicalEntry*> tei;
    std::vector<quillan::LexicalEntry*> ldt;
    std::vector<quillan::LexicalEntry*> oanc;
    quillan::parse_xml(root, tei, true);
    quillan::parse_ldt_xml(root, ldt, false);
    quillan::parse_oanc_xml(root, oanc, "Gallia est omnis divisa in partes tres, quarum unam incolunt Belgae.");

    quillan::EvaluationResult result;
    quillan::ConfusionMatrix lemma;
    std::map<std::string, quillan::ConfusionMatrix*> pos;
    std::map<std::string, quillan::ConfusionMatrix*> participle;
    std::ostringstream log;
    const quillan::Lexicon lexicon;
    quillan::evaluate_vectors(ldt, tei, result, lemma, pos, participle, &log, &log, &log, true, true, true, lexicon,
                              false, {}, quillan::SEPARATORS.raw());
    quillan::evaluate_vectors(oanc, ldt, result, lemma, pos, participle, &log, &log, &log, false, false, false,
                              lexicon, false, {}, quillan::SEPARATORS.raw());
    if (result.correct_pos + result.incorrect_pos > static_cast<int>(ldt.size() + oanc.size()))
        std::abort();
    quillan::output_f_measure(pos, log);
    quillan::output_f_measure(participle, log);
    log << result;
    if (log.str().find("nan") != std::string::npos)
        std::abort();

    quillan::delete_confusion_matrices(pos);
    quillan::delete_confusion_matrices(participle);
    release(tei);
    release(ldt);
    release(oanc);
    return 0;
}
