// The Latin Dependency Treebank of the shared corpora, read once for every
// test that needs real Latin sentences: its files and, per file, its
// sentences as (form, lemma, postag) words in document order.
#pragma once

#include <libxml++/libxml++.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "util/safe_xml.h"

namespace quillan::test {

struct LdtWord {
    std::string form;
    std::string lemma;
    std::string postag;
};
using LdtSentence = std::vector<LdtWord>;

// The treebank file `name` (such as "phi0448.phi001.perseus-lat1.tb.xml");
// "" when the corpora are absent.
inline std::string ldt_file(const std::string& name) {
    return corpora_dir().empty() ? std::string() : corpora_dir() + "/ldt-2.1/" + name;
}

// The treebank files, sorted; empty when the corpora are absent.
inline std::vector<std::string> ldt_files() {
    std::vector<std::string> files;
    if (corpora_dir().empty())
        return files;
    const std::filesystem::path folder = std::filesystem::path(corpora_dir()) / "ldt-2.1";
    if (!std::filesystem::is_directory(folder))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".tb.xml") == 0)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The sentences of a treebank file in document order (at most
// `max_sentences`, 0 for all), without the artificial (elliptic) words that
// the annotators inserted.
inline std::vector<LdtSentence> read_ldt_sentences(const std::string& path, std::size_t max_sentences = 0) {
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, path);
    std::vector<LdtSentence> sentences;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//sentence")) {
        if (max_sentences != 0 && sentences.size() == max_sentences)
            break;
        LdtSentence sentence;
        for (xmlpp::Node* child : node->get_children("word")) {
            auto* word = dynamic_cast<xmlpp::Element*>(child);
            if (word == nullptr || word->get_attribute("artificial") != nullptr)
                continue;
            sentence.push_back({word->get_attribute_value("form").raw(), word->get_attribute_value("lemma").raw(),
                                word->get_attribute_value("postag").raw()});
        }
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

}  // namespace quillan::test
