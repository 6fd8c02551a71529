// The replay of the tagging preparation: which words reach the outside
// lemmatizer, and corpus tags that must neither leave their folders nor run
// anything on their way to the lemmatizer and its cache.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "kandrith_fixtures.h"
#include "lemmatizer/lemmatizer_cache.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;

// Sets an environment variable for the lifetime of the object.
class EnvSetting {
public:
    EnvSetting(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvSetting() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

std::string models_dir() { return test::test_data_dir() + "/lemmatizer/models"; }

std::string conll(const std::vector<std::pair<std::string, std::string>>& tokens) {
    std::string text;
    int i = 1;
    for (const auto& [form, tag] : tokens)
        text += std::to_string(i++) + "\t" + form + "\t_\t_\t" + tag + "\t_\t_\n";
    return text + "\n";
}

// "amor": one lemma; "amat": two lemmas of an open class; "et": two lemmas of
// a closed class.
std::string ambiguity_lexicon() {
    return test::latin_lexicon({{"amor", "amor", "NN", "1"},
                                {"amat", "amo", "V", "2"},
                                {"amat", "amatus", "ADJ", "3"},
                                {"et", "et", "CON", "4"},
                                {"et", "etiam", "CON", "5"}});
}

// A lemmatizer that appends "model <its model>" and the words of each call
// to the file that KANDRITH_RECORD names.
std::string write_recording_lemmatizer(TempDir& dir) {
    const std::string fake =
        dir.write("fake-lemmatizer", "#!/bin/sh\n{ echo \"model $2\"; cat \"$1\"; } >> \"$KANDRITH_RECORD\"\n");
    chmod(fake.c_str(), 0755);
    return fake;
}

TEST(Replay, CorpusTagsStayInTheirFoldersAndRunNothing) {
    TempDir dir;
    const std::string trap = dir.file("trap");
    std::filesystem::create_directories(trap);
    const std::vector<std::string> hostile = {"../../evil", "$(touch " + trap + "/a)", "`touch " + trap + "/b`",
                                              "a;touch " + trap + "/c", "x/y", ".."};
    std::vector<std::pair<std::string, std::string>> tokens = {{"rosam", "NN"}, {"curro", "V"}};
    for (std::size_t i = 0; i < hostile.size(); ++i)
        tokens.push_back({"verbum" + std::to_string(i), hostile[i]});

    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", "");
    params.conll_filename = dir.write("corpus.conll", conll(tokens));
    params.lemmatizer_path = test::source_dir() + "/tools/standins/lemmatizer-standin";
    params.lemma_model = models_dir() + "/lemmas";
    params.lemma_segmentation_model = models_dir() + "/rules";
    params.lemmatizer_hashdirectory = dir.file("cache");
    params.temp_directory = dir.file("work");
    std::filesystem::create_directories(params.lemmatizer_hashdirectory);
    std::filesystem::create_directories(params.temp_directory);
    params.features = "ngram";
    params.selectors = "lemmatizer_lemma";
    test::run_creator(params);

    // Nothing ran: the trap stays empty, and nothing appeared beside the
    // folders the run was given.
    EXPECT_TRUE(std::filesystem::is_empty(trap));
    std::set<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("train", 0) != 0)
            beside.insert(entry.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string>{"cache", "corpus.conll", "lexicon.txt", "trap", "work"}));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/../evil"));

    // Every tag has its cache file inside the cache folder, under a name that
    // reads back as the tag.
    std::set<std::string> cached_tags;
    for (const auto& entry : std::filesystem::directory_iterator(params.lemmatizer_hashdirectory)) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        cached_tags.insert(pos_of_cache_file_name(entry.path().filename().string()));
    }
    std::set<std::string> expected(hostile.begin(), hostile.end());
    expected.insert({"NN", "V"});
    EXPECT_EQ(cached_tags, expected);

    // The ordinary words went through the lemmatizer all the same.
    EXPECT_NE(test::read_file(params.lemmatizer_hashdirectory + "/NN").find("rosam:rosam rosa||"), std::string::npos);
    const std::string main_file = test::read_file(params.output_filename);
    EXPECT_EQ(main_file.rfind("NN\tll[0]=rosa\tll[1]=curro\t", 0), 0u) << main_file;
    // And the tags reach the training file as they are (escaped where needed).
    EXPECT_NE(main_file.find("\n../../evil\t"), std::string::npos);
    EXPECT_NE(main_file.find("\na;touch " + trap + "/c\t"), std::string::npos);
}

TEST(Replay, WordsHandedToTheLemmatizer) {
    TempDir dir;
    // A lemmatizer that records the words and the model of each call.
    const std::string record = dir.file("record.txt");
    const std::string fake = write_recording_lemmatizer(dir);
    EnvSetting setting("KANDRITH_RECORD", record);

    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", ambiguity_lexicon());
    params.conll_filename = dir.write(
        "corpus.conll", conll({{"12", "NUM"},      {"-3", "NUM"},   {"0", "NUM"},   {"007", "NUM"},
                               {"1a", "X"},        {"a1", "X"},     {".", "$."},    {"?", "$."},
                               {"\u201C", "$("},   {"Ignotum", "NN"}, {"x", "NN"},  {"amor", "NN"},
                               {"Amat", "V"},      {"et", "CON"},   {"<p>", "X"},   {"|", "X"},
                               {"sursum", "../up"}}));
    params.lemmatizer_path = fake;
    params.lemma_model = dir.file("models/lemmas");
    params.temp_directory = dir.file("work");
    std::filesystem::create_directories(params.temp_directory);
    test::run_creator(params);

    // Under each token's gold tag; lower-cased; the tokens tagging hands over:
    // unknown numbers and one-letter words too, but no markup ("<p>") and none
    // of the separators "|", "-", "/"; known words only when their entries
    // (found in lower case when need be) are lemma-ambiguous and of an open
    // class; punctuation marks ("\u201C" under "$(") have no lemma to ask for.
    // A tag names its model inside the model folder.
    EXPECT_EQ(test::read_file(record), "model " + dir.file("models/%2E%2E%2Fup.lemmas") + "\nsursum\n" +
                                           "model " + dir.file("models/NN.lemmas") + "\nignotum\nx\n" +
                                           "model " + dir.file("models/NUM.lemmas") + "\n-3\n0\n007\n12\n" +
                                           "model " + dir.file("models/V.lemmas") + "\namat\n" +
                                           "model " + dir.file("models/X.lemmas") + "\n1a\na1\n");
}

// The lemmatizer decision reads the entries tagging gives a token: "ROMA" is
// known through its first capital alone ("Roma", one lemma: not asked about),
// and "Amor", a name, is also the noun "amor" in lower case (two lemmas of an
// open class: asked about).
TEST(Replay, LemmatizerDecisionsReadTheEntriesTaggingGivesAToken) {
    TempDir dir;
    const std::string record = dir.file("record.txt");
    const std::string fake = write_recording_lemmatizer(dir);
    EnvSetting setting("KANDRITH_RECORD", record);

    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", test::latin_lexicon({{"Roma", "Roma", "NE", "1"},
                                                  {"Amor", "Amor", "NE", "2"},
                                                  {"amor", "amor", "NN", "3"}}));
    params.conll_filename = dir.write("corpus.conll", conll({{"ROMA", "NE"}, {"Amor", "NE"}}));
    params.lemmatizer_path = fake;
    params.lemma_model = dir.file("models/lemmas");
    params.temp_directory = dir.file("work");
    std::filesystem::create_directories(params.temp_directory);
    test::run_creator(params);

    EXPECT_EQ(test::read_file(record), "model " + dir.file("models/NE.lemmas") + "\namor\n");
}

// The other road of the preparation: pattern rules, one lemmatizer run over
// every part of speech, and the stemmer, each seen in what it gives or is
// given.
TEST(Replay, RulesAllPartsOfSpeechAndStemmer) {
    TempDir dir;
    // A lemmatizer and a stemmer (crf_test on PATH) that record what they get.
    const std::string lemmatizer_record = dir.file("lemmatizer.txt");
    const std::string stemmer_record = dir.file("stemmer.txt");
    const std::string lemmatizer = write_recording_lemmatizer(dir);
    const std::string stemmer =
        dir.write("bin/crf_test", "#!/bin/sh\n{ echo \"$1 $2\"; cat \"$3\"; } >> \"$KANDRITH_STEMMER\"\n");
    chmod(stemmer.c_str(), 0755);
    EnvSetting lemmatizer_setting("KANDRITH_RECORD", lemmatizer_record);
    EnvSetting stemmer_setting("KANDRITH_STEMMER", stemmer_record);
    EnvSetting path("PATH", dir.file("bin") + ":" + std::getenv("PATH"));

    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", ambiguity_lexicon());
    params.conll_filename = dir.write("corpus.conll", conll({{"Ignotum", "NN"},
                                                             {"amor", "NN"},
                                                             {"et", "CON"},
                                                             {"amat", "V"},
                                                             {"--", "$("}}));
    params.rule_filename = dir.write("rules.xml", "<rules><rule name=\"et_as_adverb\"><premise type=\"atom\">"
                                                  "<word_form>et</word_form></premise><conclusion pos=\"ADV\"/>"
                                                  "</rule></rules>\n");
    params.all_pos = true;
    params.lemmatizer_path = lemmatizer;
    params.lemma_model = dir.file("models/lemmas");
    params.stemming_model_filename = dir.write("endings.txt", "us\n");
    params.temp_directory = dir.file("work");
    std::filesystem::create_directories(params.temp_directory);
    params.features = "rule_pos";
    test::run_creator(params);

    // The rule's part of speech reaches "et" and its neighbours.
    EXPECT_EQ(test::read_file(params.output_filename), "NN\trulepos[2]=ADV\t__BOS__\t\nNN\trulepos[1]=ADV\t\n"
                                                       "CON\trulepos[0]=ADV\t\nV\trulepos[-1]=ADV\t\n"
                                                       "$(\trulepos[-2]=ADV\t__EOS__\t\n\n");

    // One run per part of speech of the lemmatizer's, each over the unknown
    // words (a punctuation mark too: no tag is looked at) and the known words
    // with several lemmas of an open class, in lower case.
    std::string runs;
    for (const char* tag : {"ADJ", "ADV", "AP", "CON", "DIST", "FM", "ITJ", "NE", "NN", "NP", "NUM", "ORD", "PRO",
                            "PTC", "V"})
        runs += "model " + dir.file("models/") + tag + ".lemmas\n--\namat\nignotum\n";
    EXPECT_EQ(test::read_file(lemmatizer_record), runs);

    // The stemmer gets those words as written and the known words of an open
    // class, one block of letter lines a word, last letter first.
    std::istringstream lines(test::read_file(stemmer_record));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "-m " + params.stemming_model_filename);
    std::vector<std::string> words(1);
    while (std::getline(lines, line)) {
        if (line.empty())
            words.emplace_back();
        else
            words.back().insert(0, line.substr(0, line.find('\t')));
    }
    words.pop_back();
    EXPECT_EQ(words, (std::vector<std::string>{"--", "Ignotum", "amat", "amor"}));
}

TEST(Replay, TokensReadWhatTheEngineGivesThem) {
    TempDir dir;
    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", test::latin_lexicon({{"Cum", "cum", "CON", "1"},
                                                  {"cum", "cum", "AP", "2"},
                                                  {"Roma", "Roma", "NE", "3"}}));
    // The engine looks a token up as written, in lower case and with all but
    // its first letter in lower case; without a lemmatizer model it makes no
    // lemma choice, so the lemmatizer selectors read nothing.
    params.conll_filename = dir.write("corpus.conll", conll({{"Cum", "CON"}, {"ROMA", "NE"}}));
    params.features = "pos_multiple,ngram";
    params.selectors = "lemmatizer_lemma,lemmatizer_pos_selector";
    test::run_creator(params);
    EXPECT_EQ(test::read_file(params.output_filename),
              "CON\tlpos=AP\tlpos=CON\t__BOS__\t\nNE\tlpos=NE\t__EOS__\t\n\n");
}

}  // namespace
}  // namespace quillan
