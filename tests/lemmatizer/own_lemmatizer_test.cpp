// Quillan's own lemmatizer inside the process: the drivers give the answers
// the program would print, start no program, and run every other program
// (one of the same name included) as any outside lemmatizer.
#include "lemmatizer/lemmatizer_drivers.h"
#include "lemmatizer/own_lemmatizer.h"
#include "lemmatizer_test_support.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>

namespace quillan {
namespace {

using test::LogCapture;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Predicted = WordFormContainer::PredictedList;

std::string own_models() { return test::lemmatizer_models(); }
std::string own_program() { return test::program_path("quillan-lemmatizer"); }

using test::OwnedCache;

// One request through call_lemmatizer_all_pos: every container's candidates and the cache after it.
struct Outcome {
    // Keyed by the form as the request writes it, so "Domini" keeps its capital; the cache below
    // is keyed by tag and then by lower-cased form.
    std::map<std::string, Predicted> lemmas;
    std::map<std::string, CandidateTable> cache;
    // Weights are compared exactly, without a tolerance, so both ways must arrive at the same
    // numbers.
    bool operator==(const Outcome& other) const { return lemmas == other.lemmas && cache == other.cache; }
};

Outcome lemmatize(const std::string& temp_directory, const std::string& program, LogCapture& log) {
    const std::vector<std::string> words = {"rosam", "Domini", "curro", "amat", "xyz", "ab"};
    // Owning the containers through pointers keeps their addresses fixed while the vector grows;
    // the map holds those addresses.
    std::vector<std::unique_ptr<WordFormContainer>> owned;
    ContainerMap containers;
    for (const std::string& word : words) {
        owned.push_back(std::make_unique<WordFormContainer>(word));
        containers.emplace(word, owned.back().get());
    }
    OwnedCache cache;
    bool modified = false;
    call_lemmatizer_all_pos(temp_directory, log.get(), {words.begin(), words.end()}, program, own_models() + "/lemmas",
                            own_models() + "/rules", containers, &cache.cache, {"NN", "V"}, modified);
    Outcome outcome;
    for (const auto& c : owned)
        outcome.lemmas[c->get_word_form()] = Predicted(c->begin_predicted_lemmas(), c->end_predicted_lemmas());
    // A copy, since the cache itself ends with this function.
    outcome.cache = cache.values();
    return outcome;
}

TEST(OwnLemmatizer, AnswersInThisProcessAsTheProgramAndTheShellStandInDo) {
    // Two folders, because what is left in each is checked separately.
    TempDir own_tmp, standin_tmp;
    LogCapture own_log(log4cpp::Priority::DEBUG), standin_log;
    const Outcome own = lemmatize(own_tmp.path(), own_program(), own_log);
    const Outcome standin = lemmatize(standin_tmp.path(), test::standins_dir() + "/lemmatizer-standin", standin_log);
    EXPECT_TRUE(own == standin);
    EXPECT_THAT(own.lemmas.at("rosam"), ElementsAre(Pair("rosa", 1.0)));
    EXPECT_THAT(own.lemmas.at("curro"), ElementsAre(Pair("currus", 1.0), Pair("curro", 1.0)));
    // One line for each of the two tags.
    EXPECT_EQ(own_log.count("lemmaizer_command: (in this process) "), 2) << own_log.text();
    EXPECT_EQ(own_log.count("WARN"), 0) << own_log.text();
    // No program ran: no work folder, no word list.
    EXPECT_TRUE(std::filesystem::is_empty(own_tmp.path()));
    EXPECT_FALSE(std::filesystem::is_empty(standin_tmp.path()));
}

TEST(OwnLemmatizer, IsRecognisedByItsNameAndItsContents) {
    TempDir tmp;
    const std::string bin = tmp.file("bin");
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(own_program(), bin + "/renamed");
    const std::string script = tmp.write("other/quillan-lemmatizer", "#!/bin/sh\necho \"$1\"\n");
    chmod(script.c_str(), 0755);
    // The same bytes as the real program, but written as a plain file that nobody has made
    // executable.
    const std::string not_executable = tmp.write("plain/quillan-lemmatizer", test::read_file(own_program()));
    const struct {
        std::string program;
        bool own;
    } cases[] = {
        {own_program(), true},
        {bin + "/renamed", false},       // the right program under another name
        {script, false},                 // another program of that name
        {not_executable, false},
        {tmp.file("missing/quillan-lemmatizer"), false},
        {"quillan-lemmatizer", false},   // not on PATH
        {"", false},
    };
    // Must run before PATH is changed below, as the bare name gives the opposite answer
    // afterwards.
    for (const auto& c : cases)
        EXPECT_EQ(is_own_lemmatizer(c.program), c.own) << c.program;
    test::PathFirst path(std::filesystem::path(own_program()).parent_path().string());
    EXPECT_TRUE(is_own_lemmatizer("quillan-lemmatizer")) << "a bare name is looked up on PATH";
}

TEST(OwnLemmatizer, AnotherProgramOfThatNameIsRunAsAnyOutsideLemmatizer) {
    TempDir tmp;
    const std::string program = tmp.file("bin/quillan-lemmatizer");
    std::filesystem::create_directories(tmp.file("bin"));
    const std::string record = tmp.file("record");
    // The name is right and the contents are a script, so the driver has to start it. The weight
    // 0.5 is the script's own and marks the answer as coming from it.
    test::write_recording_program(program, record, 1, "rosam rosa||0.5\n", 0);
    WordFormContainer rosam("rosam");
    ContainerMap containers{{"rosam", &rosam}};
    OwnedCache cache;
    bool modified = false;
    call_lemmatizer_all_pos(tmp.path(), nullptr, {"rosam"}, program, own_models() + "/lemmas", own_models() + "/rules",
                            containers, &cache.cache, {"NN"}, modified);
    EXPECT_EQ(test::recorded_calls(record), 1);
    EXPECT_THAT(Predicted(rosam.begin_predicted_lemmas(), rosam.end_predicted_lemmas()),
                ElementsAre(Pair("rosa", 0.5)));
}

// Where the program would end with status 1, the drivers warn, and nothing
// is answered or recorded.
TEST(OwnLemmatizer, AModelThatCannotBeReadGivesNoCandidatesAndOneWarning) {
    TempDir tmp;
    WordFormContainer rosam("rosam");
    ContainerMap containers{{"rosam", &rosam}};
    OwnedCache cache;
    bool modified = false;
    LogCapture log;
    // With the tag put in, the lemma list becomes "NN.missing", the path named in the warning. The
    // rules can be read, so the list alone causes the failure.
    call_lemmatizer_all_pos(tmp.path(), log.get(), {"rosam"}, own_program(), tmp.file("missing"), own_models() + "/rules",
                            containers, &cache.cache, {"NN"}, modified);
    EXPECT_EQ(rosam.begin_predicted_lemmas(), rosam.end_predicted_lemmas());
    EXPECT_FALSE(modified);
    // The table of the tag exists, but "rosam" is not recorded even as a bare form, so it does not
    // count as answered.
    EXPECT_THAT(cache.cache.tables().at("NN"), IsEmpty());
    EXPECT_EQ(log.count("WARN the lemmatizer cannot read " + tmp.file("NN.missing")), 1) << log.text();
}

TEST(OwnLemmatizer, ReadsTheModelsAgainWhenTheirFilesChange) {
    TempDir tmp;
    const std::string lemmas = tmp.write("NN.lemmas", "rosa\n");
    const std::string rules = tmp.write("NN.rules", "am a\n");
    std::string output, unreadable;
    ASSERT_TRUE(own_lemmatizer_output({"rosam"}, lemmas, rules, output, unreadable));
    EXPECT_EQ(output, "rosam rosa||1.000000\n");
    // "rosam" is now a known form of "rosa" and is answered from the list. By the new rules alone
    // it would also give "rosus", which the list holds too. "rosum" fits no rule and is printed
    // alone.
    test::write_file(lemmas, "rosa rosam\nrosus\n");
    test::write_file(rules, "am us\nam a\n");
    ASSERT_TRUE(own_lemmatizer_output({"rosam", "rosum"}, lemmas, rules, output, unreadable));
    EXPECT_EQ(output, "rosam rosa||1.000000\nrosum\n");
    // Models read earlier must not stand in for a file that is gone: the call fails and names the
    // rules.
    std::filesystem::remove(rules);
    EXPECT_FALSE(own_lemmatizer_output({"rosam"}, lemmas, rules, output, unreadable));
    EXPECT_EQ(unreadable, rules);
}

}  // namespace
}  // namespace quillan
