#include "treebank_reader.h"

#include <libxml++/libxml++.h>

#include <algorithm>
#include <filesystem>

#include "util/safe_xml.h"

namespace quillan::corpus {

std::string treebank_folder(const std::string& corpora_dir) {
    if (corpora_dir.empty())
        return "";
    const std::string folder = corpora_dir + "/ldt-2.1";
    std::error_code ec;
    return std::filesystem::is_directory(folder, ec) ? folder : std::string();
}

std::vector<std::string> treebank_files(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".tb.xml") == 0)
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<TreebankSentence> read_treebank_file(const std::string& path, std::size_t max_sentences) {
    xmlpp::DomParser parser;
    parse_safe_xml_file(parser, path);
    std::vector<TreebankSentence> sentences;
    for (xmlpp::Node* node : parser.get_document()->get_root_node()->find("//sentence")) {
        if (max_sentences != 0 && sentences.size() == max_sentences)
            break;
        TreebankSentence sentence;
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

}  // namespace quillan::corpus
