// Where the file names of a letter-sequence model index lead: a relative name
// is looked for in the working folder, then beside the index, so that an
// index may name its files relative to its own folder and a program may run
// from any folder.
#include <gtest/gtest.h>
#include <libxml++/libxml++.h>

#include <filesystem>
#include <string>

#include "letter_ngrams.h"
#include "letterseq/model_index.h"
#include "support/test_support.h"

namespace quillan {
namespace {

// Runs the test in `folder` and goes back to where it was at its end.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& folder) : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

TEST(ModelIndexNames, TheWorkingFolderFirstThenBesideTheIndex) {
    test::TempDir dir;
    dir.write("run/here.xml", "");
    dir.write("run/sub/.keep", "");
    dir.write("model/here.xml", "");
    dir.write("model/nn.xml", "");
    dir.write("model/index.xml", "");
    WorkingFolder run(dir.file("run"));
    const struct {
        std::string index, name, path;
    } cases[] = {
        {"../model/index.xml", "here.xml", "here.xml"},            // in the working folder: kept
        {"../model/index.xml", "nn.xml", "../model/nn.xml"},       // beside the index only
        {"../model/index.xml", "new.xml", "../model/new.xml"},     // to be written: beside the index
        {"../model/index.xml", "sub/new.xml", "sub/new.xml"},      // no "sub" beside the index
        {dir.file("model/index.xml"), "nn.xml", dir.file("model/nn.xml")},
        {"../model/index.xml", "/elsewhere/nn.xml", "/elsewhere/nn.xml"},
        {"../model/index.xml", "", ""},
        {"index.xml", "nn.xml", "nn.xml"},                           // an index in the working folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(class_file_path(c.index, c.name), c.path) << c.index << " " << c.name;
}

TEST(ModelIndexNames, AModelLoadsFromAnyFolderAndAMissingFileIsNamed) {
    test::TempDir dir;
    test::LetterNgramCounts nouns;
    for (const char* w : {"dominus", "servus", "amicus"})
        nouns.count(w);
    dir.write("model/nn.ngrams.xml", nouns.to_xml());
    dir.write("model/nn.words.txt", "dominus\n");
    const std::string index = dir.write(
        "model/index.xml",
        "<markov><class name=\"NN\" filename=\"nn.ngrams.xml\" source_filename=\"nn.words.txt\"/></markov>");
    dir.write("elsewhere/.keep", "");
    WorkingFolder elsewhere(dir.file("elsewhere"));

    testing::internal::CaptureStdout();
    const LetterSequenceModel model(index);
    const ModelIndex tools_index(index);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(model.classes.size(), 1u);
    EXPECT_FALSE(model.classes[0]->map_unigrams.empty());
    EXPECT_EQ(model.classes[0]->filename, dir.file("model/nn.ngrams.xml"));
    EXPECT_EQ(tools_index.types()[0]->source_filename, dir.file("model/nn.words.txt"));
    EXPECT_NO_THROW(tools_index.require_sources());

    // A file the index names that is nowhere: an error naming it, and the
    // caller's model as it was.
    dir.write("model/broken.xml", "<markov><class name=\"NN\" filename=\"nn.ngrams.xml\"/>"
                                  "<class name=\"V\" filename=\"v.ngrams.xml\"/></markov>");
    MorvanelDataTypeHeader header;
    std::vector<std::unique_ptr<MorvanelDataType>> owned;
    std::vector<MorvanelDataType*> classes;
    Morvanel classifier;
    testing::internal::CaptureStdout();
    try {
        load_letter_sequence_model(dir.file("model/broken.xml"), header, owned, classes, classifier);
        ADD_FAILURE() << "a missing n-gram file was not reported";
    } catch (const xmlpp::exception& e) {
        EXPECT_NE(std::string(e.what()).find(dir.file("model/v.ngrams.xml")), std::string::npos) << e.what();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(owned.empty());
    EXPECT_TRUE(classes.empty());
}

}  // namespace
}  // namespace quillan
