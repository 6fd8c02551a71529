// The drivers of the outside lemmatizer and OCR decoder, end to end against the
// stand-ins of tools/standins and against fakes that record how they are called.
#include "lemmatizer/lemmatizer_drivers.h"
#include "lemmatizer_test_support.h"
#include "util/process.h"

#include <gmock/gmock.h>

#include <sys/stat.h>

#include <algorithm>

namespace quillan {
namespace {

using test::LogCapture;
using test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using Predicted = WordFormContainer::PredictedList;

Predicted driver_lemmas_of(const WordFormContainer& c) { return Predicted(c.begin_predicted_lemmas(), c.end_predicted_lemmas()); }
Predicted driver_ocr_of(const WordFormContainer& c) { return Predicted(c.begin_predicted_ocr_wf(), c.end_predicted_ocr_wf()); }

std::string models() { return test::lemmatizer_models(); }
std::string standin_lemmatizer() { return test::standins_dir() + "/lemmatizer-standin"; }

using test::OwnedCache;

// The tokens of one small request and their container map.
struct Request {
    // "Domini" is the form with a capital: it is sent and cached as "domini", yet its answer must
    // reach the container keyed "Domini". The models have no candidate for "xyz", neither as NN
    // nor as V.
    WordFormContainer rosam{"rosam"}, domini{"Domini"}, curro{"curro"}, amat{"amat"}, xyz{"xyz"};
    // Holds the addresses of the members above, so a copied Request would still point into the
    // original. Tests build one in place, and take a new one where candidates of an earlier run
    // must not show.
    ContainerMap containers{{"rosam", &rosam}, {"Domini", &domini}, {"curro", &curro}, {"amat", &amat},
                            {"xyz", &xyz}};
    std::set<std::string> word_forms{"rosam", "Domini", "curro", "amat", "xyz"};
};

TEST(PosModelName, PutsThePartOfSpeechBeforeTheFileName) {
    // The tag goes in after the last slash, so "a/b/c" is split into "a/b/" and "c"; a name
    // without a slash gets the tag in front, and an empty name leaves just the tag and its dot.
    EXPECT_EQ(pos_model_name("NN", "/models/lemma.mod"), "/models/NN.lemma.mod");
    EXPECT_EQ(pos_model_name("NN", "lemma.mod"), "NN.lemma.mod");
    EXPECT_EQ(pos_model_name("$(", "a/b/c"), "a/b/$(.c");
    EXPECT_EQ(pos_model_name("V", ""), "V.");
    // A tag is written as the cache writes file names: it never leaves the folder.
    EXPECT_EQ(pos_model_name("../../etc/x", "/models/lemma.mod"), "/models/%2E%2E%2F%2E%2E%2Fetc%2Fx.lemma.mod");
    // The dot of a tag is escaped though the dollar sign stays, so the first plain dot of the file
    // name is the one that ends the tag.
    EXPECT_EQ(pos_model_name("$.", "m/l"), "m/$%2E.l");
    // An empty tag becomes a lone percent sign, where an escaped character has two hex digits
    // after it.
    EXPECT_EQ(pos_model_name("", "m/l"), "m/%.l");
}

TEST(CallLemmatizerAllPos, MergesTheCandidatesOfEveryPartOfSpeechAndCachesThem) {
    TempDir tmp;
    Request request;
    OwnedCache owned;
    bool modified = false;
    LogCapture log(log4cpp::Priority::DEBUG);
    // "lemmas" and "rules" are base names, not files: for the tag NN the driver reads NN.lemmas
    // and NN.rules in the same folder.
    call_lemmatizer_all_pos(tmp.path(), log.get(), request.word_forms, standin_lemmatizer(), models() + "/lemmas",
                            models() + "/rules", request.containers, &owned.cache, {"NN", "V"}, modified);
    EXPECT_THAT(driver_lemmas_of(request.rosam), ElementsAre(Pair("rosa", 1.0)));
    EXPECT_THAT(driver_lemmas_of(request.domini), ElementsAre(Pair("dominus", 1.0)));
    // The tags are a sorted set, so NN's candidate comes before V's. Both score 1.0 because
    // weights are shared out within one tag's run and not over the tags.
    EXPECT_THAT(driver_lemmas_of(request.curro), ElementsAre(Pair("currus", 1.0), Pair("curro", 1.0)));
    EXPECT_THAT(driver_lemmas_of(request.amat), ElementsAre(Pair("amo", 1.0)));
    EXPECT_THAT(driver_lemmas_of(request.xyz), IsEmpty());
    EXPECT_TRUE(modified);
    // Forms answered without a candidate are recorded as the form alone:
    // they too have been answered.
    EXPECT_THAT(owned.cache.tables().at("NN"), ElementsAre(Pair("amat", "amat"), Pair("curro", "curro currus||1.000000"),
                                                 Pair("domini", "domini dominus||1.000000"),
                                                 Pair("rosam", "rosam rosa||1.000000"), Pair("xyz", "xyz")));
    EXPECT_THAT(owned.cache.tables().at("V"),
                ElementsAre(Pair("amat", "amat amo||1.000000"), Pair("curro", "curro curro||1.000000"),
                            Pair("domini", "domini"), Pair("rosam", "rosam"), Pair("xyz", "xyz")));
    // Once for each tag, since "xyz" has no candidate under either of them.
    EXPECT_EQ(log.count("no lemmatizer candidates for \"xyz\""), 2);
    EXPECT_EQ(log.count("WARN"), 0) << log.text();

    // The same request again: the cache answers, nothing new is recorded.
    Request again;
    // Cleared by hand so that the check below speaks of this second call alone.
    modified = false;
    call_lemmatizer_all_pos(tmp.path(), log.get(), again.word_forms, standin_lemmatizer(), models() + "/lemmas",
                            models() + "/rules", again.containers, &owned.cache, {"NN", "V"}, modified);
    EXPECT_FALSE(modified);
    EXPECT_THAT(driver_lemmas_of(again.curro), ElementsAre(Pair("currus", 1.0), Pair("curro", 1.0)));
    EXPECT_THAT(driver_lemmas_of(again.domini), ElementsAre(Pair("dominus", 1.0)));
}

// Run ahead over a request's forms, the program's output stands in for a later
// run: the same candidates, the same cache, and the program not started again;
// a part of speech with nothing left to run is not run at all.
TEST(CallLemmatizerAllPos, OutputReadAheadStandsForTheProgram) {
    TempDir tmp;
    Request direct;
    OwnedCache direct_cache;
    bool direct_modified = false;
    // The plain run, without reading ahead, gives the candidates and tables that the rest of the
    // test compares with. The log may be null.
    call_lemmatizer_all_pos(tmp.path(), nullptr, direct.word_forms, standin_lemmatizer(), models() + "/lemmas",
                            models() + "/rules", direct.containers, &direct_cache.cache, {"NN", "V"},
                            direct_modified);

    const std::string program = tmp.file("lemmatizer");
    const std::string record = tmp.file("record");
    // The stand-in, counting its calls.
    test::write_file(program, "#!/bin/sh\necho x >> " + shell_quote(record) + "\nexec " +
                                  shell_quote(standin_lemmatizer()) + " \"$@\"\n");
    chmod(program.c_str(), 0755);
    // Each start writes one line, so the number of line breaks is the number of starts.
    auto calls = [&record] {
        const std::string text = test::read_file(record);
        return std::count(text.begin(), text.end(), '\n');
    };

    Request request;
    OwnedCache owned;
    LemmatizerOutputs outputs;
    // More forms than the request needs; "rosam" is in the cache already.
    std::set<std::string> ahead = request.word_forms;
    ahead.insert("dominum");
    // Only NN's table knows "rosam". Reading ahead must leave it out for NN, and V has still to
    // ask about it.
    owned.cache.table("NN")["rosam"] = direct_cache.cache.tables().at("NN").at("rosam");
    read_ahead_lemmatizer_all_pos(tmp.path(), nullptr, ahead, program, models() + "/lemmas", models() + "/rules",
                                  &owned.cache, {"NN", "V"}, outputs);
    // One start for each tag, however many forms it is given.
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(outputs["NN"].count("rosam"), 0u);
    // A form without candidates is printed alone.
    EXPECT_EQ(outputs["NN"]["xyz"], "xyz\n");
    EXPECT_EQ(outputs["NN"]["domini"], "domini dominus||1.000000\n");
    // Forms beyond the request are kept in the outputs too.
    EXPECT_EQ(outputs["V"].count("dominum"), 1u);
    bool modified = false;
    // The call uses the same counting program, so a start in spite of the outputs would raise the
    // count to 3. Lines taken from the outputs are new to the cache, which is why modified becomes
    // true.
    call_lemmatizer_all_pos(tmp.path(), nullptr, request.word_forms, program, models() + "/lemmas",
                            models() + "/rules", request.containers, &owned.cache, {"NN", "V"}, modified, nullptr, &outputs);
    EXPECT_EQ(calls(), 2);
    EXPECT_TRUE(modified);
    // Each pair joins a container filled from the outputs with the one the plain run filled for
    // the same form.
    for (auto [mine, theirs] : {std::pair{&request.rosam, &direct.rosam}, {&request.domini, &direct.domini},
                                {&request.curro, &direct.curro}, {&request.amat, &direct.amat},
                                {&request.xyz, &direct.xyz}})
        EXPECT_EQ(driver_lemmas_of(*mine), driver_lemmas_of(*theirs)) << mine->get_word_form();
    // Equal tables also show that "dominum", read ahead but not part of this request, is not
    // recorded: the plain run has just the request's five forms.
    EXPECT_EQ(owned.cache.tables().at("NN"), direct_cache.cache.tables().at("NN"));
    EXPECT_EQ(owned.cache.tables().at("V"), direct_cache.cache.tables().at("V"));
}

TEST(CallLemmatizerAllPos, SendsOnlyUncachedFormsAndQuotesEveryArgument) {
    TempDir tmp;
    // Writing an empty file first creates the folder with the space, the apostrophe and the "$(x)"
    // in its name; the recording script then replaces that file.
    const std::string program = tmp.write("prog dir's $(x)/lemmatizer", "");
    const std::string record = tmp.file("record");
    // The 1 makes the script keep a copy of its first argument, the word list, for each call.
    test::write_recording_program(program, record, 1, "rosam rosa||0.9\n", 0);
    // If the shell ever expanded this path, the touch would leave a file "pwned" in the working
    // directory, which the end of the test looks for.
    const std::string model = tmp.file("it's `id` $(touch pwned)/lemma.mod");
    const std::string seg = "seg;rm -rf x";

    Request request;
    OwnedCache owned;
    // Cached under "$(" alone, so "curro" must be missing from that tag's word list and present in
    // the other two.
    owned.cache.table("$(")["curro"] = "curro curro||0.8";
    bool modified = false;
    LogCapture log;
    // The set sorts these as "$(", two backquotes, "a'b". The driver takes them in that order, so
    // call 1 belongs to "$(" and call 3 to "a'b"; the loop below counts on it.
    const std::set<std::string> tags = {"$(", "``", "a'b"};
    call_lemmatizer_all_pos(tmp.path(), log.get(), request.word_forms, program, model, seg, request.containers,
                            &owned.cache, tags, modified);

    // The loop reads files named after the calls, so there is no use in going on with another
    // number of them.
    ASSERT_EQ(test::recorded_calls(record), 3);
    int call = 0;
    for (const auto& tag : tags) {
        ++call;
        const auto args = test::recorded_args(record, call);
        ASSERT_EQ(args.size(), 6u) << tag;
        // The name of the work folder is chosen at run time, so it is cut out of the first
        // argument and the other paths are compared with it.
        const std::string work = args[0].substr(0, args[0].rfind('/'));
        EXPECT_EQ(args[0], work + "/lemmas.txt");
        EXPECT_EQ(args[1], pos_model_name(tag, model));
        EXPECT_EQ(args[2], pos_model_name(tag, seg));
        EXPECT_EQ(args[3], "2");
        EXPECT_EQ(args[4], "5");
        EXPECT_EQ(args[5], work + "/Lemmatizer");
        // A private directory inside the configured one, never the configured one itself.
        EXPECT_EQ(work.rfind(tmp.path() + "/quillan-", 0), 0u) << work;
        struct stat info {};
        // The driver has returned by now, so this also needs the work folder to be still there
        // after the run.
        ASSERT_EQ(stat(work.c_str(), &info), 0);
        // The mask keeps the permission bits and drops the file type; 0700 leaves access to the
        // owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // The word list: lower-cased, sorted, without what the cache of that tag holds.
        EXPECT_EQ(test::recorded_input(record, call),
                  tag == "$(" ? "amat\ndomini\nrosam\nxyz\n" : "amat\ncurro\ndomini\nrosam\nxyz\n")
            << tag;
        // The logged command is compared as a whole: program, paths and models each quoted, the
        // two numbers bare.
        const std::string quoted = shell_quote(program) + " " + shell_quote(work + "/lemmas.txt") + " " +
                                   shell_quote(pos_model_name(tag, model)) + " " +
                                   shell_quote(pos_model_name(tag, seg)) + " 2 5 " +
                                   shell_quote(work + "/Lemmatizer");
        EXPECT_EQ(log.count("lemmaizer_command: " + quoted), 1) << log.text();
    }
    struct stat pwned {};
    // stat has to fail here: had it found the file, the "$(touch pwned)" in the model path would
    // have been run.
    EXPECT_NE(stat("pwned", &pwned), 0);
    // All three calls print the same line for "rosam", yet the candidate stands in the container
    // once.
    EXPECT_THAT(driver_lemmas_of(request.rosam), ElementsAre(Pair("rosa", 0.9)));
    // Comes from the cached line of "$(", as the script prints nothing for "curro".
    EXPECT_THAT(driver_lemmas_of(request.curro), ElementsAre(Pair("curro", 0.8)));
}

TEST(CallLemmatizerAllPos, AFailingProgramGivesNoCandidatesOneWarningAndNothingCached) {
    // The first case prints a usable line before it exits with 3, so the output of a failed run
    // has to be dropped whole. In the second no file is made at all, and its status is not used.
    struct Case {
        const char* name;
        int status;
        bool exists;
    } cases[] = {{"exits 3", 3, true}, {"missing program", 0, false}};
    for (const auto& c : cases) {
        TempDir tmp;
        const std::string program = tmp.file("lemmatizer");
        if (c.exists)
            test::write_recording_program(program, tmp.file("record"), 1, "rosam rosa||0.9\n", c.status);
        Request request;
        OwnedCache owned;
        owned.cache.table("NN")["curro"] = "curro curro||0.8";
        bool modified = false;
        LogCapture log;
        call_lemmatizer_all_pos(tmp.path(), log.get(), request.word_forms, program, "m", "s", request.containers,
                                &owned.cache, {"NN"}, modified);
        EXPECT_THAT(driver_lemmas_of(request.rosam), IsEmpty()) << c.name;
        EXPECT_THAT(driver_lemmas_of(request.curro), ElementsAre(Pair("curro", 0.8))) << c.name;
        EXPECT_FALSE(modified) << c.name;
        // The one row is the line put in before the call; neither "rosam" nor a bare form has
        // joined it.
        EXPECT_EQ(owned.cache.tables().at("NN").size(), 1u) << c.name;
        // The text stops before the number, so one check serves both cases.
        EXPECT_EQ(log.count("WARN the lemmatizer ended with status"), 1) << c.name << "\n" << log.text();
    }
}

TEST(CallLemmatizerAllPos, AStandInWithoutModelsFailsCleanly) {
    TempDir tmp;
    Request request;
    OwnedCache owned;
    bool modified = false;
    LogCapture log;
    // There are no models for ADV, which sorts before NN: the failure comes first, and NN must
    // still be run and answered after it.
    call_lemmatizer_all_pos(tmp.path(), log.get(), request.word_forms, standin_lemmatizer(),
                            models() + "/lemmas", models() + "/rules", request.containers, &owned.cache,
                            {"ADV", "NN"}, modified);
    EXPECT_EQ(log.count("WARN the lemmatizer ended with status 1"), 1) << log.text();
    // The failed tag has a table all the same, an empty one; at() would throw if there were none.
    EXPECT_TRUE(owned.cache.tables().at("ADV").empty());
    EXPECT_THAT(driver_lemmas_of(request.rosam), ElementsAre(Pair("rosa", 1.0)));
}

// The stand-in's own reading of its models, as the demo's learnt models use
// them: rule weights, names' lemmas written as the list writes them, forms
// the list knows answered from it without rules, and the rules' own results
// when none gives a lemma of the list.
TEST(LemmatizerStandin, WeighsRulesKeepsTheListsSpellingAndAnswersKnownFormsFromTheList) {
    TempDir tmp;
    const std::string lemmas = tmp.write("NN.lemmas", "# lemma, then forms it is known to have\n"
                                                      "res rei rem\nreus rei\nSibylla\ngladius\ngladium\n");
    // A rule gives an ending, what replaces it and, if present, a weight; "-" stands for no
    // ending. "i us" has no weight, so "gladii" takes 1 + 1 = 2, which is the whole sum and is
    // printed as 1.
    const std::string rules =
        tmp.write("NN.rules", "ae a 0.9\nium ius 0.75\nium ium 0.25\ni us\nm s 0.5\n- - 0.2\n");
    const std::string words = tmp.write("words", "sibyllae\ngladii\ngladium\nrei\nrem\nequitatum\nx\n");
    const test::ProgramResult r = test::run_program(standin_lemmatizer(), {words, lemmas, rules, "2", "5", tmp.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    // "sibyllae" loses "ae", gains "a" and matches the list's "Sibylla"; 0.9 over a sum of 0.9
    // gives 1. For "gladium" the weights 0.75 and 0.25 already add up to 1. Rules that reach the
    // same lemma are not added together: "m s" also makes "gladius" and "- -" keeps "gladium", yet
    // the scores stay as they are.
    EXPECT_EQ(r.out,
              "sibyllae Sibylla||1.000000\n"
              // A rule without a weight scores 1 + the length of its ending.
              "gladii gladius||1.000000\n"
              "gladium gladius||0.750000 gladium||0.250000\n"
              // Known forms: their lemmas, equal scores, no rules ("m s" would give "res" alone).
              "rei res||0.500000 reus||0.500000\n"
              "rem res||1.000000\n"
              // No lemma of the list: the fitting rules' results, a tenth of
              // their weights, not divided by their sum.
              "equitatum equitatus||0.050000 equitatum||0.020000\n"
              // "- -" would leave a stem shorter than MIN_STEM.
              "x\n");
}

TEST(CallLemmatizerPos, RunsEachPartOfSpeechOverItsOwnFormsCachedLinesFirst) {
    TempDir tmp;
    Request request;
    PosWordForms forms;
    PosContainers containers;
    // "curro" is listed under both tags with the same container, so it receives candidates from
    // two runs.
    const std::pair<const char*, WordFormContainer*> grouping[] = {
        {"NN", &request.rosam}, {"NN", &request.curro}, {"V", &request.curro}, {"V", &request.amat}};
    for (const auto& [pos, c] : grouping) {
        // The two maps are filled side by side: one says which forms to ask about for a tag, the
        // other which containers get the answers. An entry in just one of them would break that
        // match.
        add_pos_wf_to_hash(forms, pos, c->get_word_form());
        add_pos_wf_to_wfc(containers, pos, c->get_word_form(), c);
    }
    EXPECT_EQ(forms["NN"]->size(), 2u);
    EXPECT_EQ(containers["V"]->size(), 2u);

    OwnedCache owned;
    // The weights add up to 0.7, not 1, which shows further down that a cached line is used as it
    // stands.
    owned.cache.table("V")["curro"] = "curro curro||0.4 curo||0.3";
    bool modified = false;
    LogCapture log;
    call_lemmatizer_pos(tmp.path(), log.get(), forms, standin_lemmatizer(), models() + "/lemmas",
                        models() + "/rules", containers, &owned.cache, modified);
    EXPECT_TRUE(modified);
    // Appended in order: NN's run, then V's cached line.
    EXPECT_THAT(driver_lemmas_of(request.curro), ElementsAre(Pair("currus", 1.0), Pair("curro", 0.4), Pair("curo", 0.3)));
    EXPECT_THAT(driver_lemmas_of(request.amat), ElementsAre(Pair("amo", 1.0)));
    EXPECT_THAT(driver_lemmas_of(request.rosam), ElementsAre(Pair("rosa", 1.0)));
    // V's run for "amat" adds its own row and leaves the cached line of "curro" alone.
    EXPECT_EQ(owned.cache.tables().at("V").at("curro"), "curro curro||0.4 curo||0.3");
    EXPECT_EQ(owned.cache.tables().at("V").count("amat"), 1u);
    // One run for each tag: V is still started, because "amat" is not cached.
    EXPECT_EQ(log.count("lemmatizer_command: "), 2);

    // The sets in both maps are reached through pointers and are freed by these calls, which leave
    // the maps empty. The WordFormContainers belong to request and are not theirs to delete.
    free_pos_wf_to_hash(forms);
    free_wfc_hash(containers);
    EXPECT_TRUE(forms.empty());
    EXPECT_TRUE(containers.empty());
}

// A form the program has answered, with candidates or without, is not asked
// about again; a round with nothing to ask starts no program.
TEST(CallLemmatizerAllPos, FormsAlreadyAnsweredAreNotAskedAgain) {
    TempDir tmp;
    const std::string program = tmp.file("lemmatizer");
    const std::string record = tmp.file("record");
    test::write_recording_program(program, record, 1, "rosam rosa||0.9\nxyz\n", 0);
    OwnedCache owned;
    bool modified = false;
    LogCapture log;
    // Every round gets new containers, so what it returns comes from that round alone, while the
    // cache, the flag and the call count carry over.
    auto tag = [&](const std::set<std::string>& forms) {
        Request request;
        call_lemmatizer_all_pos(tmp.path(), log.get(), forms, program, "m", "s", request.containers, &owned.cache,
                                {"NN"}, modified);
        return std::make_pair(driver_lemmas_of(request.rosam), driver_lemmas_of(request.xyz));
    };
    EXPECT_EQ(tag({"rosam", "xyz"}), std::make_pair(Predicted{{"rosa", 0.9}}, Predicted{}));
    EXPECT_TRUE(modified);
    EXPECT_THAT(owned.cache.tables().at("NN"), ElementsAre(Pair("rosam", "rosam rosa||0.9"), Pair("xyz", "xyz")));
    ASSERT_EQ(test::recorded_calls(record), 1);

    modified = false;
    // The answer for "rosam" now comes from the cache, and the bare "xyz" row is enough to keep
    // that form from being asked about.
    EXPECT_EQ(tag({"rosam", "xyz"}), std::make_pair(Predicted{{"rosa", 0.9}}, Predicted{}));
    EXPECT_EQ(tag({}), std::make_pair(Predicted{}, Predicted{}));
    EXPECT_EQ(test::recorded_calls(record), 1) << "answered forms and empty rounds start no program";
    EXPECT_FALSE(modified);

    // A new form is asked about alone; a line the reader cannot use is not
    // taken for an answer.
    test::write_recording_program(program, record, 1, "domini dominus||x\n", 0);
    tag({"rosam", "xyz", "Domini"});
    ASSERT_EQ(test::recorded_calls(record), 2);
    EXPECT_EQ(test::recorded_input(record, 2), "domini\n");
    // With no row recorded, "domini" stays open and can be asked about in a later round.
    EXPECT_EQ(owned.cache.tables().at("NN").count("domini"), 0u);
}

TEST(CallLemmatizerPos, FormsAlreadyAnsweredAreNotAskedAgain) {
    TempDir tmp;
    const std::string program = tmp.file("lemmatizer");
    const std::string record = tmp.file("record");
    test::write_recording_program(program, record, 1, "xyz\n", 0);
    OwnedCache owned;
    bool modified = false;
    // Both rounds build their maps and containers anew and share just the cache, so only the cache
    // can spare the second start.
    for (int round = 0; round < 2; ++round) {
        Request request;
        PosWordForms forms;
        PosContainers containers;
        add_pos_wf_to_hash(forms, "V", "xyz");
        add_pos_wf_to_wfc(containers, "V", "xyz", &request.xyz);
        call_lemmatizer_pos(tmp.path(), nullptr, forms, program, "m", "s", containers, &owned.cache, modified);
        EXPECT_THAT(driver_lemmas_of(request.xyz), IsEmpty());
        free_pos_wf_to_hash(forms);
        free_wfc_hash(containers);
    }
    EXPECT_EQ(test::recorded_calls(record), 1);
    EXPECT_THAT(owned.cache.tables().at("V"), ElementsAre(Pair("xyz", "xyz")));
}

TEST(CallLemmatizer, UsesTheModelsAsNamedAndRecordsNothing) {
    TempDir tmp;
    Request request;
    CandidateTable cache{{"amat", "amat amo||0.7"}};
    LogCapture log;
    // Here the model names are complete, without a tag to be put in, and the cache is a single
    // table with no modified flag beside it.
    call_lemmatizer(tmp.path(), log.get(), request.word_forms, standin_lemmatizer(), models() + "/NN.lemmas",
                    models() + "/NN.rules", request.containers, &cache);
    EXPECT_THAT(driver_lemmas_of(request.rosam), ElementsAre(Pair("rosa", 1.0)));
    // The weight 0.7 is the cached one; the program would have given 1.0.
    EXPECT_THAT(driver_lemmas_of(request.amat), ElementsAre(Pair("amo", 0.7)));
    // The program answered for other forms, but the table still holds only the row it began with.
    EXPECT_EQ(cache.size(), 1u);
}

TEST(CallOcr, RunsTheDecoderForFormsTheTableLacks) {
    TempDir tmp;
    WordFormContainer mater("Rnater"), uox("iiox"), known("abc");
    ContainerMap containers{{"Rnater", &mater}, {"iiox", &uox}, {"abc", &known}};
    // Weights of its own, unlike the decoder's 0.6 and 0.4, tell a table answer from a decoder
    // answer.
    CandidateTable table{{"abc", "abc abd||0.7 abc||0.3"}};
    bool modified = false;
    LogCapture log;
    // The driver is given the decoder's folder and adds "decode.sh" itself.
    call_ocr(tmp.path(), log.get(), {"Rnater", "iiox", "abc"}, test::standins_dir(), models() + "/ocr.align",
             models() + "/ocr.seg", containers, &table, modified);
    EXPECT_THAT(driver_ocr_of(mater), ElementsAre(Pair("rnater", 0.6), Pair("mater", 0.4)));
    EXPECT_THAT(driver_ocr_of(uox), ElementsAre(Pair("iiox", 0.6), Pair("uox", 0.4)));
    EXPECT_THAT(driver_ocr_of(known), ElementsAre(Pair("abd", 0.7), Pair("abc", 0.3)));
    EXPECT_TRUE(modified);
    // The row that was there and one each for the two decoded forms.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(log.count("ocr_command: " + shell_quote(test::standins_dir() + "/decode.sh")), 1) << log.text();
}

TEST(CallOcr, WithoutAModelOnlyTheTableAnswers) {
    TempDir tmp;
    const std::string record = tmp.file("record");
    // A working decoder is put in place so that a start would be counted; the empty model names
    // alone must prevent it.
    test::write_recording_program(tmp.file("decode.sh"), record, 1, "", 0);
    WordFormContainer known("abc"), unknown("xyz");
    ContainerMap containers{{"abc", &known}, {"xyz", &unknown}};
    CandidateTable table{{"abc", "abc abd||0.7"}};
    bool modified = false;
    call_ocr(tmp.path(), nullptr, {"abc", "xyz"}, tmp.path(), "", "", containers, &table, modified);
    // The count file is made by the first start, and without it the count reads as 0.
    EXPECT_EQ(test::recorded_calls(record), 0);
    EXPECT_THAT(driver_ocr_of(known), ElementsAre(Pair("abd", 0.7)));
    EXPECT_THAT(driver_ocr_of(unknown), IsEmpty());
    EXPECT_FALSE(modified);
}

TEST(CallOcr, ArgumentsAreQuotedAndAnEmptyDirectoryMeansThePath) {
    TempDir tmp;
    const std::string bin = tmp.file("bin");
    const std::string record = tmp.file("record");
    mkdir(bin.c_str(), 0755);
    test::write_recording_program(bin + "/decode.sh", record, 1, "x x||1\n", 0);
    // The change to PATH lasts until the end of the test, so the bare name "decode.sh" finds the
    // recording script first.
    test::PathFirst path(bin);
    WordFormContainer x("X");
    ContainerMap containers{{"X", &x}};
    bool modified = false;
    // The table may be null: the decoder is then asked about every form and its answers go to the
    // containers alone.
    call_ocr(tmp.path(), nullptr, {"X"}, "", "model with 'quotes'", "$(seg)", containers, nullptr, modified);
    ASSERT_EQ(test::recorded_calls(record), 1);
    const auto args = test::recorded_args(record, 1);
    ASSERT_EQ(args.size(), 6u);
    // The first and last arguments are paths in a folder named at run time, so the four between
    // them are compared literally and the last one by its folder.
    EXPECT_THAT(std::vector<std::string>(args.begin() + 1, args.end() - 1),
                ElementsAre("model with 'quotes'", "$(seg)", "2", "5"));
    EXPECT_EQ(args[5], args[0].substr(0, args[0].rfind('/')) + "/ocr");
    EXPECT_EQ(test::recorded_input(record, 1), "x\n");
    // The answer comes back under "x" and still reaches the container of "X".
    EXPECT_THAT(driver_ocr_of(x), ElementsAre(Pair("x", 1.0)));
}

}  // namespace
}  // namespace quillan
