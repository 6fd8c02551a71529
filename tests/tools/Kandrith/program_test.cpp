// The Kandrith program: its command line, its configuration table, and runs
// as a user makes them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "Kandrith/KandrithCommandLine.h"
#include "kandrith_fixtures.h"
#include "support/test_support.h"

namespace quillan {
namespace {

using test::TempDir;

// Tests the creator's settings and runs at three levels. The helper parsed passes an argument list
// to read_cmd inside the test process; the ConfigurationTest cases call read_config with HOME
// moved to a private folder; the ProgramTest cases start the program itself in a temporary working
// directory and judge it by exit status, output streams and files. In the runs shown, status 10
// goes with unusable settings or missing input named by them, and status 1 with a run that fails
// later.
KandrithParams parsed(std::vector<std::string> args, bool* went_on = nullptr) {
    // Option parsing starts after argv[0], so the program name has to come first. It is inserted
    // before any pointer is taken, since the insertion may move the strings.
    args.insert(args.begin(), "Kandrith");
    std::vector<char*> argv;
    // The loop goes by reference so that argv points into the strings of args themselves, which
    // live until the call is over; a copy would die with each turn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    // By the C convention argv ends with a null pointer, which the argument count leaves out.
    argv.push_back(nullptr);
    KandrithParams params;
    const bool result = read_cmd(params, static_cast<int>(args.size()), argv.data());
    if (went_on != nullptr)
        *went_on = result;
    return params;
}

// Covers short and long names, number conversion, flags and repeated options. read_cmd runs many
// times in one process here, so each call must start parsing from the first argument, although
// getopt keeps its position in global variables.
TEST(KandrithCommandLine, OptionsFillTheSettings) {
    KandrithParams p = parsed({"-i", "a.tei,b", "-M", "ldt", "-O", "oanc", "-s", "sus", "-o", "out.crf", "-L", "lex",
                               "-x", "m.xml", "-l", "la", "-m", "A:B", "-n", "12", "-v", "700", "-I", "-a", "-S"});
    EXPECT_EQ(p.tei_training_set_filenames, "a.tei,b");
    EXPECT_EQ(p.ldt_training_set_filenames, "ldt");
    EXPECT_EQ(p.oanc_training_filenames, "oanc");
    EXPECT_EQ(p.susanne_training_filenames, "sus");
    EXPECT_EQ(p.output_filename, "out.crf");
    EXPECT_EQ(p.lexicon_filename, "lex");
    EXPECT_EQ(p.xml_markov_filename, "m.xml");
    EXPECT_EQ(p.language, "la");
    EXPECT_EQ(p.pos_mapping, "A:B");
    EXPECT_EQ(p.max_number_sentences, 12);
    EXPECT_EQ(p.loglevel, 700);
    EXPECT_TRUE(p.create_indices);
    EXPECT_TRUE(p.use_lemma_feature);
    EXPECT_TRUE(p.use_skip_grams);
    // Options that were not given leave their settings empty or false.
    EXPECT_EQ(p.conll_filename, "");
    EXPECT_FALSE(p.joint_tagging);
    // parsed returns fresh settings each time, so nothing from the call before can satisfy these
    // checks.
    p = parsed({"-C", "train.conll", "-j"});
    EXPECT_EQ(p.conll_filename, "train.conll");
    EXPECT_TRUE(p.joint_tagging);
    p = parsed({"--conll_filename", "other.conll", "--joint_tagging"});
    EXPECT_EQ(p.conll_filename, "other.conll");
    EXPECT_TRUE(p.joint_tagging);

    p = parsed({"--lexicon_filename", "lex2", "--ltd_training_set_filenames", "l1,l2", "--susanne_training_filenames",
                "s1", "--oanc_training_filenames", "o1", "--tei_training_set_filenames", "t1", "--language", "en",
                "--max_number_sentences", "x7", "--verbose", "5", "--use_lemma_features", "--use_skip_grams"});
    EXPECT_EQ(p.lexicon_filename, "lex2");
    EXPECT_EQ(p.ldt_training_set_filenames, "l1,l2");
    EXPECT_EQ(p.susanne_training_filenames, "s1");
    EXPECT_EQ(p.oanc_training_filenames, "o1");
    EXPECT_EQ(p.tei_training_set_filenames, "t1");
    EXPECT_EQ(p.language, "en");
    EXPECT_EQ(p.max_number_sentences, 0);  // no leading digits
    EXPECT_EQ(p.loglevel, 5);
    EXPECT_TRUE(p.use_lemma_feature && p.use_skip_grams);

    // The engine's settings under the engine's names, and their short forms.
    p = parsed({"--features", "ngram", "--selectors", "word", "--rules_filename", "r.xml", "--lemmatizer_path", "lz",
                "--lemma_model", "lm", "--lemma_seg_model", "ls", "--temp_directory", "tmp", "--lemmatizer_hashdir",
                "hd", "--stemming_model", "st", "--ngram_model_filename", "ng", "--ngram_model_lexicon", "nv",
                "--corpus_statistics_attachment_filename", "at"});
    EXPECT_EQ(p.features, "ngram");
    EXPECT_EQ(p.selectors, "word");
    EXPECT_EQ(p.rule_filename, "r.xml");
    EXPECT_EQ(p.lemmatizer_path, "lz");
    EXPECT_EQ(p.lemma_model, "lm");
    EXPECT_EQ(p.lemma_segmentation_model, "ls");
    EXPECT_EQ(p.temp_directory, "tmp");
    EXPECT_EQ(p.lemmatizer_hashdirectory, "hd");
    EXPECT_EQ(p.stemming_model_filename, "st");
    EXPECT_EQ(p.ngram_model_filename, "ng");
    EXPECT_EQ(p.ngram_model_lexicon_filename, "nv");
    EXPECT_EQ(p.corpus_statistics_attachment_filename, "at");
    p = parsed({"-f", "a", "-e", "b", "-r", "c", "-P", "d", "-d", "e", "-g", "f", "-t", "g", "-c", "h", "-T", "i", "-N",
                "j", "-V", "k", "-A", "l", "-o", "first", "-o", "second"});
    // Each short option was given its own letter, a to l, and the settings are joined in the same
    // order. Two options that filled each other's setting would change the order of the letters.
    EXPECT_EQ(p.features + p.selectors + p.rule_filename + p.lemmatizer_path + p.lemma_model +
                  p.lemma_segmentation_model + p.temp_directory + p.lemmatizer_hashdirectory +
                  p.stemming_model_filename + p.ngram_model_filename + p.ngram_model_lexicon_filename +
                  p.corpus_statistics_attachment_filename,
              "abcdefghijkl");
    EXPECT_EQ(p.output_filename, "second");  // a later option wins

    // Starts as true, so the false expected below can only come from read_cmd meeting -h.
    bool went_on = true;
    testing::internal::CaptureStdout();
    parsed({"-o", "x", "-h", "-L", "y"}, &went_on);
    const std::string usage = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(went_on);
    // rfind with position 0 can match only at the start, so this checks how the usage text begins
    // without fixing the rest.
    EXPECT_EQ(usage.rfind("./Kandrith [-v <int>] [-h] -i <string> -l <string> -o <string> [-v <int>] -x <string>\n", 0),
              0u);
    EXPECT_NE(usage.find("\n-M (--ltd_filenames) ltd filenames\n"), std::string::npos);
    EXPECT_NE(usage.find("\n-f (--features) "), std::string::npos);
    const std::string last = "\nDescription: creates crf training data\n";
    // The subtraction below is unsigned and would wrap around if the text were shorter than its
    // expected ending.
    ASSERT_GT(usage.size(), last.size());
    EXPECT_EQ(usage.substr(usage.size() - last.size()), last);
}

// Gives each test an empty home folder of its own, so that read_config sees only the home files
// the test writes and not those of the user running it.
class ConfigurationTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // A null pointer can't be assigned to a string, so an unset HOME is kept as "".
        m_old_home = home != nullptr ? home : "";
        setenv("HOME", home_dir.path().c_str(), 1);
    }
    // Runs even when a failed ASSERT leaves the test early, so the changed HOME does not reach the
    // next test.
    void TearDown() override { setenv("HOME", m_old_home.c_str(), 1); }
    // Writes the language's file in the home folder, replacing what the test wrote for that
    // language before. An empty language gives the name ".quillan_.cfg", which one test below
    // relies on.
    void write_config(const std::string& language, const std::string& text) {
        home_dir.write(".quillan_" + language + ".cfg", text);
    }

    TempDir home_dir;

private:
    std::string m_old_home;
};

// Checks three things about each value: whether the file or the command line wins, whether the
// base directory is put in front, and which setting the key fills.
TEST_F(ConfigurationTest, KeysFillTheSettingsAsTheEngineReadsThem) {
    write_config("la",
                 "quillan: {\n"
                 "  base_directory = \"/data/la\";\n"
                 "  lexicon_filename = \"lexicon.txt\";\n"
                 "  xml_markov_filename = \"/abs/markov.xml\";\n"
                 "  use_lemma_feature = true;\n"
                 "  use_skip_grams = true;\n"
                 "  basedir = \"unused\";\n"
                 "  features = \"capitalization,ngram\";\n"
                 "  selectors = \"word,pos\";\n"
                 "  rules_filename = \"rules.xml\";\n"
                 "  stemming_model_filename = \"stem.model\";\n"
                 "  corpus_statistics_attachment_filename = \"attachment.txt\";\n"
                 "};\n"
                 "lemmatization: {\n"
                 "  lemmatizer_path = \"bin/lemmatizer\";\n"
                 "  model = \"lemma.model\";\n"
                 "  seg_model = \"seg.model\";\n"
                 "  temp_directory = \"tmp\";\n"
                 "  lemmatizer_hashdir = \"cache\";\n"
                 "  srilm_model = \"lemmas.arpa\";\n"
                 "  srilm_vocab = \"lemmas.vocab\";\n"
                 "};\n");
    KandrithParams p;
    p.language = "la";
    // This value and the features below are set before the file is read, and they fare
    // differently: the file replaces the lexicon name but leaves the features as given.
    p.lexicon_filename = "given-on-the-command-line";
    p.features = "word_length";  // given on the command line
    read_config(p);

    // Values of the file replace -L and -x; the engine's keys fill what the
    // command line left empty; relative file names are the base directory's.
    struct Field {
        const char* name;
        std::string value;
        std::string expected;
    };
    // "lexicon.txt" becomes "/data/la/lexicon.txt", while "/abs/markov.xml" is absolute and stays.
    // The lemmatizer path and the temporary directory are relative but not joined:
    // "bin/lemmatizer" and "tmp" come out as written.
    for (const Field& f : std::vector<Field>{
             {"lexicon_filename", p.lexicon_filename, "/data/la/lexicon.txt"},
             {"xml_markov_filename", p.xml_markov_filename, "/abs/markov.xml"},
             {"basedir", p.basedir, "unused"},
             {"features", p.features, "word_length"},
             {"selectors", p.selectors, "word,pos"},
             {"rule_filename", p.rule_filename, "/data/la/rules.xml"},
             {"stemming_model_filename", p.stemming_model_filename, "/data/la/stem.model"},
             {"attachment", p.corpus_statistics_attachment_filename, "/data/la/attachment.txt"},
             {"lemmatizer_path", p.lemmatizer_path, "bin/lemmatizer"},
             {"lemma_model", p.lemma_model, "/data/la/lemma.model"},
             {"lemma_segmentation_model", p.lemma_segmentation_model, "/data/la/seg.model"},
             {"temp_directory", p.temp_directory, "tmp"},
             {"lemmatizer_hashdirectory", p.lemmatizer_hashdirectory, "/data/la/cache"},
             {"ngram_model_filename", p.ngram_model_filename, "/data/la/lemmas.arpa"},
             {"ngram_model_lexicon_filename", p.ngram_model_lexicon_filename, "/data/la/lemmas.vocab"},
         })
        EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_TRUE(p.use_lemma_feature);
    EXPECT_TRUE(p.use_skip_grams);

    // Without a base directory the values stand as written; a key of another
    // type is passed over.
    write_config("en", "quillan: { lexicon_filename = \"lex.txt\"; use_skip_grams = \"yes\"; };\n");
    // A second settings object, so that the true use_skip_grams of the Latin file can't be
    // mistaken for this file's result.
    KandrithParams english;
    english.language = "en";
    read_config(english);
    EXPECT_EQ(english.lexicon_filename, "lex.txt");
    EXPECT_FALSE(english.use_skip_grams);

    // No file for the language: nothing changes, and what was looked for is told.
    KandrithParams none;
    none.language = "xx";
    none.lexicon_filename = "kept";
    const LanguageConfig looked = read_config(none);
    EXPECT_EQ(none.lexicon_filename, "kept");
    EXPECT_FALSE(looked.found());
    // The three places are the home file with the host name in it, the plain home file and the
    // system directory's file, in that order; index 1 is therefore the plain home file.
    EXPECT_EQ(looked.looked_for.size(), 3u);
    EXPECT_EQ(looked.looked_for[1], home_dir.file(".quillan_xx.cfg"));
}

// Covers the fallback to the system directory, languages that can't name a file, and the error for
// a file that does not parse.
TEST_F(ConfigurationTest, SystemFileAndErrors) {
    // Without a home file the system directory's file of the engine is read.
    const char* system_dir = std::getenv("QUILLAN_CONFIG_DIR");
    // The value is made into a string below, which a null pointer does not allow, so the test has
    // to stop here.
    ASSERT_NE(system_dir, nullptr);
    TempDir unused;
    // The system directory is not private to this test, hence a language code no other test here
    // uses, and the removal of the file once it has been read.
    const std::string system_file = std::string(system_dir) + "/quillan_zz.cfg";
    test::write_file(system_file, "quillan: { features = \"symbol\"; };\n");
    KandrithParams p;
    p.language = "zz";
    // The home folder is still empty at this point, so the search passes both home files and ends
    // at the system one.
    EXPECT_EQ(read_config(p).path, system_file);
    EXPECT_EQ(p.features, "symbol");
    std::filesystem::remove(system_file);

    // A language that is no language code (letters only) is refused; no
    // language at all reads no file.
    KandrithParams outside;
    // The language becomes part of a file name, and this one would lead to another folder. It must
    // raise an error, not count as a language without a file.
    outside.language = "../quillan_zz";
    EXPECT_THROW(read_config(outside), TrainingSetError);
    // This is the file an empty language would lead to. If read_config looked for it, the features
    // would become "none given" instead of staying empty.
    write_config("", "quillan: { features = \"none given\"; };\n");
    KandrithParams no_language;
    const LanguageConfig nothing = read_config(no_language);
    EXPECT_FALSE(nothing.found());
    EXPECT_TRUE(nothing.looked_for.empty());
    EXPECT_EQ(no_language.features, "");

    // The value is missing on the third line of the text, which is the line number the message
    // must give.
    write_config("la", "quillan: {\n  features = \"ngram\"\n  broken = ;\n};\n");
    p.language = "la";
    try {
        read_config(p);
        // Reached only when nothing was thrown. The try block stands in place of EXPECT_THROW
        // because the message is checked as well.
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        // Only the start of the message is fixed: the file and the line. What follows may be
        // worded freely.
        EXPECT_EQ(std::string(e.what()).rfind("configuration file " + home_dir.file(".quillan_la.cfg") + ", line 3: ", 0),
                  0u)
            << e.what();
    }
}

// Runs the built program in a temporary folder that also holds its home, so a test controls the
// corpus, the home configuration and the output together.
class ProgramTest : public testing::Test {
protected:
    test::ProgramResult run(const std::vector<std::string>& args) {
        test::RunOptions options;
        // Relative names in the arguments, such as "corpus.xml" or "train.crf", are resolved in
        // this folder.
        options.cwd = dir.path();
        // The home is a subfolder, so a test configures the program by writing
        // "home/.quillan_la.cfg"; without that file the run has no home configuration.
        options.env = {"HOME=" + dir.file("home")};
        return test::run_program("Kandrith", args, options);
    }
    TempDir dir;
};

// The checks made before any training: help, a missing output name, settings that neither the
// command line nor a file gives, and a lexicon that does not exist.
TEST_F(ProgramTest, ChecksAndHelp) {
    test::ProgramResult r = run({"-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Description: creates crf training data\n"), std::string::npos);

    // Everything but -o is given, so the missing output name is the only thing to complain about.
    r = run({"-l", "la", "-L", "lex.txt", "-x", "m.xml"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("Option output_filename is missing!"), std::string::npos) << r.err;

    // A setting that only the configuration could give, and no configuration
    // file: the message names every file looked for.
    const char* etc = std::getenv("QUILLAN_CONFIG_DIR");
    ASSERT_NE(etc, nullptr);
    // gethostname need not end a name it had to cut. The array is zeroed and one byte is held
    // back, so the string ends in either case.
    char host[256] = {0};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each case fails for its own reason: no -x; no -L for a language with no file; no language at
    // all; a language with an underscore in it. "latin" passes as a language code because it is
    // made of letters only.
    const Case unconfigured[] = {
        {{"-l", "la", "-o", "out.crf", "-L", "lex.txt"},
         "Kandrith: option xml_markov_filename (-x) is missing: no configuration file for the language \"la\": "
         "looked for " + dir.file("home/.quillan_" + std::string(host) + "_la.cfg") + ", " +
             dir.file("home/.quillan_la.cfg") + " and " + etc + "/quillan_la.cfg\n"},
        {{"-l", "latin", "-o", "out.crf", "-M", "corpus.xml"},
         "Kandrith: option lexicon_filename (-L) is missing: no configuration file for the language \"latin\": "
         "looked for " + dir.file("home/.quillan_" + std::string(host) + "_latin.cfg") + ", " +
             dir.file("home/.quillan_latin.cfg") + " and " + etc + "/quillan_latin.cfg\n"},
        {{"-o", "out.crf", "-M", "corpus.xml", "-x", "m.xml"},
         "Kandrith: option lexicon_filename (-L) is missing: no language is given (-l), so no configuration file is "
         "read\n"},
        {{"-l", "la_x", "-o", "out.crf", "-M", "corpus.xml"},
         "Kandrith: the language \"la_x\" is not a language code (letters only, such as la or en)\n"},
    };
    for (const Case& c : unconfigured) {
        r = run(c.args);
        EXPECT_EQ(r.status, 10) << c.message;
        // The whole error output is compared, so an additional warning would fail the test too.
        EXPECT_EQ(r.err, c.message);
    }

    // All needed options are present, so the run gets as far as opening the lexicon. The unknown
    // -q is reported but does not stop it; the missing file does.
    r = run({"-l", "la", "-o", "out.crf", "-L", "missing.txt", "-x", "m.xml", "-q"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("invalid option"), std::string::npos) << r.err;  // and ignored
    EXPECT_NE(r.out.find("File with name lexicon_filename does not exist! (Filename: missing.txt)"), std::string::npos)
        << r.out;
}

// A run with no corpus at all (here the LDT option misspelt, which getopt
// reports and passes over) has nothing to train from: refused, and no empty
// training file is left as if it were a result.
TEST_F(ProgramTest, NoCorpusIsRefusedAndNothingIsWritten) {
    // The lexicon, the index and the configuration are all in place, which leaves the missing
    // corpus as the only reason to refuse the run.
    dir.write("data/lexicon.txt", test::latin_lexicon({{"Gallia", "Gallia", "NE", "1"}}));
    dir.write("data/markov.xml", "<markov alphabetic=\"true\" upper_char=\"true\" tolerance=\"0.01\"/>\n");
    dir.write("home/.quillan_la.cfg", "quillan: {\n  lexicon_filename = \"" + dir.file("data/lexicon.txt") +
                                          "\";\n  xml_markov_filename = \"" + dir.file("data/markov.xml") + "\";\n};\n");
    dir.write("corpus.xml", "<treebank><sentence><word form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
                            "</sentence></treebank>");
    // The corpus file exists, but its name follows an option the program does not know, so it
    // never becomes a corpus setting.
    test::ProgramResult r = run({"-l", "la", "--ldt", "corpus.xml", "-o", "train.txt"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("unrecognized option '--ldt'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Kandrith: no corpus is given: name one with -i (TEI), -M (LDT), -O (OANC), -s "
                         "(SUSANNE) or -C (CoNLL); nothing is written\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("train.txt")));

    // With the corpus named, the same run works.
    r = run({"-l", "la", "--ltd_training_set_filenames", "corpus.xml", "-o", "train.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("train.txt")));
}

// One configuration serves several runs: a good one whose file the trainer must accept, then a
// broken corpus, an output folder that does not exist and finally a broken configuration.
TEST_F(ProgramTest, ConfigurationGivesTheFeaturesAndTheTrainerReadsTheFile) {
    dir.write("data/lexicon.txt", test::latin_lexicon({{"Gallia", "Gallia", "NE", "1"}, {"est", "sum", "V", "2"}}));
    dir.write("data/markov.xml", "<markov alphabetic=\"true\" upper_char=\"true\" tolerance=\"0.01\"/>\n");
    // The file names are relative here and found through base_directory, and the feature list
    // holds one unknown name on purpose.
    dir.write("home/.quillan_la.cfg", "quillan: {\n  base_directory = \"" + dir.file("data") +
                                          "\";\n  lexicon_filename = \"lexicon.txt\";\n"
                                          "  xml_markov_filename = \"markov.xml\";\n"
                                          "  features = \"ngram,lexicon_container,from_elsewhere\";\n"
                                          "  selectors = \"word\";\n};\n");
    dir.write("corpus.xml", "<treebank><sentence><word form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
                            "<word form=\"est\" lemma=\"sum1\" postag=\"v3spia---\"/></sentence></treebank>");
    test::ProgramResult r = run({"-l", "la", "-o", "train.crf", "-M", "corpus.xml"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A feature name the table lacks is ignored, with one warning naming it.
    const std::size_t warning = r.err.find("warning: unknown CRF feature name \"from_elsewhere\"");
    EXPECT_NE(warning, std::string::npos) << r.err;
    // The warning text up to the closing quote is 50 characters long, so a search starting 60
    // characters on skips the first mention and finds only a second one.
    EXPECT_EQ(r.err.find("from_elsewhere", warning + 60), std::string::npos) << r.err;
    const std::string main_file = test::read_file(dir.file("train.crf"));
    // The label is the treebank's tag as it stands. The corpus sentence has just two words, so the
    // "." at w[2] is the end token that the reader adds.
    EXPECT_EQ(main_file.rfind("n-s---fn-\tw[0]=Gallia\tw[1]=est\tw[2]=.\t", 0), 0u) << main_file;
    EXPECT_NE(main_file.find("\tlexcont=true\t"), std::string::npos);

    // The CRF trainer is the judge of the format: it must finish with status 0 and write nothing
    // to its error output.
    r = test::run_program("crfsuite", {"learn", "-m", dir.file("m.model"), dir.file("train.crf")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    // A corpus file that does not parse: named with its line, status 1, and
    // no "success" with files left behind.
    dir.write("broken.xml", "<treebank>\n<sentence>\n<word form=\"a\" <\n</sentence>\n</treebank>\n");
    // The output has a new name, because train.crf from the good run still exists and would spoil
    // the check that no file is left.
    r = run({"-l", "la", "-o", "again.crf", "-M", "broken.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("LDT file broken.xml: not read as XML: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("again.crf")));

    // An output that cannot be written: status 1.
    r = run({"-l", "la", "-o", "no/such/folder/train.crf", "-M", "corpus.xml"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/folder/train.crf"), std::string::npos) << r.err;

    // A configuration file that does not parse.
    dir.write("home/.quillan_la.cfg", "quillan: { features = ; };\n");
    // -L and -x are given, so the run could do without the file's values; a configuration that
    // does not parse stops it all the same, with status 10 and not 1.
    r = run({"-l", "la", "-o", "train.crf", "-M", "corpus.xml", "-L", "data/lexicon.txt", "-x", "data/markov.xml"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find(".quillan_la.cfg, line 1"), std::string::npos) << r.err;
}

// A CoNLL corpus carries the morphology: its feature column gives the
// category files' labels, and the joint file is written when asked for.
TEST_F(ProgramTest, ConllCorpusLabelsTheCategoryFiles) {
    dir.write("data/lexicon.txt", test::latin_lexicon({{"Gallia", "Gallia", "NN", "1"}, {"est", "sum", "V", "2"}}));
    dir.write("data/markov.xml", "<markov alphabetic=\"true\" upper_char=\"true\" tolerance=\"0.01\"/>\n");
    dir.write("home/.quillan_la.cfg", "quillan: {\n  lexicon_filename = \"" + dir.file("data/lexicon.txt") +
                                          "\";\n  xml_markov_filename = \"" + dir.file("data/markov.xml") +
                                          "\";\n  features = \"ngram\";\n  selectors = \"word\";\n};\n");
    // The fifth column holds the tag that labels the main file, the seventh the features as
    // name=value pairs joined by "|". The full stop has "_" there, which means no features, and
    // the blank line ends the sentence.
    dir.write("corpus.conll",
              "1\tGallia\tGallia\t_\tNN\t_\tgender=FEMININE|case=NOMINATIVE|number=SINGULAR\n"
              "2\test\tsum\t_\tV\t_\tnumber=SINGULAR|person=PERSON_3|mood=INDICATIVE|voice=ACTIVE|tense=PRESENT\n"
              "3\t.\t\t_\t$.\t_\t_\n\n");
    // -j asks for the joint file; train_jointtagging.txt in the table below depends on it.
    test::ProgramResult r = run({"-l", "la", "-o", "train.txt", "-C", "corpus.conll", "-j"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::read_file(dir.file("train.txt")).rfind("NN\tw[0]=Gallia\tw[1]=est\tw[2]=.\t", 0), 0u);
    // A word without the feature is labelled NONE: "est" has a number but no case or gender. The
    // joint label puts case, gender and number together in that order, so "est" gets
    // NONE_NONE_SINGULAR.
    const struct {
        const char* file;
        const char* labels;  // the first word's and the second's
    } files[] = {
        {"train_case.txt", "NOMINATIVE NONE"},          {"train_gender.txt", "FEMININE NONE"},
        {"train_number.txt", "SINGULAR SINGULAR"},      {"train_person.txt", "NONE PERSON_3"},
        {"train_mood.txt", "NONE INDICATIVE"},          {"train_voice.txt", "NONE ACTIVE"},
        {"train_tense.txt", "NONE PRESENT"},            {"train_comparison_degree.txt", "NONE NONE"},
        {"train_jointtagging.txt", "NOMINATIVE_FEMININE_SINGULAR NONE_NONE_SINGULAR"},
    };
    for (const auto& f : files) {
        // Only the first two lines are read, those of "Gallia" and "est"; the label is the text
        // before the first tab.
        std::istringstream lines(test::read_file(dir.file(f.file)));
        std::string first, second;
        std::getline(lines, first);
        std::getline(lines, second);
        EXPECT_EQ(first.substr(0, first.find('\t')) + " " + second.substr(0, second.find('\t')), f.labels) << f.file;
        // The case, gender, number and joint files carry the sentence context
        // between "pos=" and the main file's attributes.
        const std::string file = f.file;
        const bool context = file == "train_case.txt" || file == "train_gender.txt" || file == "train_number.txt" ||
                             file == "train_jointtagging.txt";
        const std::string label = first.substr(0, first.find('\t'));
        if (context) {
            // The context has to start straight after "pos=NN", and the next check has its last
            // attribute directly before w[0]. "Gallia" finds its verb to the right, "est", whose
            // lemma is "sum".
            EXPECT_EQ(first.rfind(label + "\tpos=NN\tctx_case=-\t", 0), 0u) << f.file;
            EXPECT_NE(first.find("\tctx_verb[+]_lemma=sum\tw[0]=Gallia\t"), std::string::npos) << f.file;
        } else {
            // In the other files w[0] follows "pos=NN" directly, which shows that no context
            // attribute has slipped in between.
            EXPECT_EQ(first.rfind(label + "\tpos=NN\tw[0]=Gallia\t", 0), 0u) << f.file;
        }
    }
}

// The shipped configuration's lemmatizer has models for the shipped tags
// (NN, V, ...): a corpus in the treebank's raw tags leaves it without models
// for every word it is asked about, and the run says so and fails.
TEST_F(ProgramTest, LemmatizerFailuresFailTheRun) {
    const std::string demo = test::source_dir() + "/data/demo";
    // The script turns the shipped configuration into this test's home file, with the demo folder
    // as base directory and the built programs' folder for the lemmatizer. The test never creates
    // none.crf, since creating a training set needs no trained model.
    const test::ProgramResult config =
        test::run_program(test::source_dir() + "/scripts/demo-config",
                          {demo + "/quillan_la.cfg", dir.file("home/.quillan_la.cfg"), "--base-directory", demo,
                           "--model", dir.file("none.crf"), "--bin", test::binary_dir() + "/bin"});
    ASSERT_EQ(config.status, 0) << config.err;
    // "Gallia" is in the shipped lexicon, the other two are not.
    const auto corpus = [](const std::string& noun, const std::string& verb) {
        return "<treebank><sentence><word form=\"Gallia\" lemma=\"Gallia\" postag=\"" + noun +
               "\"/><word form=\"quillanorum\" lemma=\"quillanus\" postag=\"" + noun +
               "\"/><word form=\"quillanavit\" lemma=\"quillano\" postag=\"" + verb +
               "\"/></sentence></treebank>";
    };
    dir.write("shipped.xml", corpus("NN", "V"));
    // A punctuation mark the lexicon lacks (a dagger, a raised point), in the shipped tags: nothing to
    // ask the lemmatizer for, so no failed run.
    dir.write("dash.xml", "<treebank><sentence><word form=\"Gallia\" lemma=\"Gallia\" postag=\"NN\"/>"
                          "<word form=\"\u2020\" lemma=\"\u2020\" postag=\"$(\"/>"
                          "<word form=\"\u00b7\" lemma=\"\u00b7\" postag=\"$(\"/>"
                          "<word form=\"quillanavit\" lemma=\"quillano\" postag=\"V\"/></sentence></treebank>");
    dir.write("raw.xml", corpus("n-p---mg-", "v3sria---"));

    // The two words outside the lexicon have tags the lemmatizer has models for, so the run must
    // succeed without a word about failures.
    test::ProgramResult r = run({"-l", "la", "-o", "shipped.crf", "-M", "shipped.xml"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("lemmatizer failed"), std::string::npos) << r.err;

    dir.write("small.txt", test::latin_lexicon({{"Gallia", "Gallia", "NE", "1"}}));
    r = run({"-l", "la", "-o", "dash.crf", "-M", "dash.xml", "-L", dir.file("small.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("lemmatizer failed"), std::string::npos) << r.err;

    // The same words in raw tags: "Gallia" is still answered by the lexicon, which leaves one noun
    // and one verb for the lemmatizer. Both fail, hence "2 of 2".
    r = run({"-l", "la", "-o", "raw.crf", "-M", "raw.xml"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Kandrith: the outside lemmatizer failed in 2 of 2 runs"), std::string::npos) << r.err;
    // The message must also name a file made from the tag, so that a reader can see which tag had
    // no model.
    EXPECT_NE(r.err.find("v3sria---.lemmas.txt"), std::string::npos) << r.err;
    // The training lines are written all the same.
    EXPECT_NE(test::read_file(dir.file("raw.crf")).find("n-p---mg-\t"), std::string::npos);
}

}  // namespace
}  // namespace quillan
