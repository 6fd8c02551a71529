/*
 * Finds the files of the treebank and reads each into sentences of plain words. A missing corpus
 * passes through quietly: treebank_folder gives "", which treebank_files turns into an empty list.
 * read_treebank_file lets the XML reader drive a SentenceCollector, whose stack of open sentences
 * links each word to the sentence it belongs to.
 */
#include "treebank_reader.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "util/treebank_xml.h"

namespace quillan::corpus {

std::string treebank_folder(const std::string& corpora_dir) {
    if (corpora_dir.empty())
        return "";
    const std::string folder = corpora_dir + "/ldt-2.1";
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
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
        // The length test keeps the subtraction from wrapping below zero and leaves out a file
        // named just ".tb.xml".
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".tb.xml") == 0)
            files.push_back(entry.path().string());
    }
    // Directory iteration has no specified order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// Every "sentence" wherever it stands, in the order the sentences start, with
// the words that stand directly in it, less the artificial ones; at most
// `max_sentences` of them (0 for all).
class SentenceCollector : public TreebankHandler {
public:
    explicit SentenceCollector(std::size_t max_sentences) : m_max_sentences(max_sentences) {}

    void treebank_sentence_start(const TreebankPlace& /*place*/) override {
        if (m_max_sentences != 0 && sentences.size() == m_max_sentences) {
            // A sentence over the limit is still pushed, because its end event pops one entry
            // regardless.
            m_open.push_back(kNotKept);
            return;
        }
        // An index stays valid when `sentences` grows and reallocates, as a pointer to the element
        // would not.
        m_open.push_back(sentences.size());
        sentences.emplace_back();
    }
    void treebank_sentence_end(const TreebankPlace& /*place*/) override { m_open.pop_back(); }
    void treebank_word(const TreebankWordAttributes& word, const TreebankPlace& place) override {
        if (!place.parent_is_sentence || word.artificial || m_open.back() == kNotKept)
            return;
        sentences[m_open.back()].push_back({word.form, word.lemma, word.postag});
    }

    std::vector<TreebankSentence> sentences;

private:
    static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
    std::size_t m_max_sentences;
    std::vector<std::size_t> m_open;  // the index of each open sentence, or kNotKept
};

}  // namespace

std::vector<TreebankSentence> read_treebank_file(const std::string& path, std::size_t max_sentences) {
    SentenceCollector collector(max_sentences);
    read_treebank_xml_file(path, collector);
    // A member of a local is not moved implicitly on return; without std::move the sentences would
    // be copied.
    return std::move(collector.sentences);
}

}  // namespace quillan::corpus
