// The parts of the treebank evaluation that stand without the engine: tag
// normalisation, the names of mirrored and error files, the mirroring walk,
// the command line and the configuration file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "Hesketil/HesketilSaxParser.h"
#include "Ostrivane/OstrivaneParams.h"
#include "Ostrivane/treebank_mirror.h"
#include "support/test_support.h"
#include "util/config_file.h"
#include "util/env_guard.h"
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/safe_xml.h"

namespace {

using namespace quillan;
using quillan::test::read_file;
using quillan::test::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The function rewrites its argument and returns whether a row of its table matched, which is not
// the same as whether the text changed: "NUM" matches and stays "NUM", and "PTC" matches and
// becomes empty. The flag is therefore listed for each case instead of being worked out from the
// two strings.
TEST(TagNormalisation, Table) {
    struct Case {
        std::string tagged;
        std::string expected;
        bool matched;
    };
    // Matching is exact on the trimmed first choice: "ap" fails on case, and "APP" is not taken
    // for "AP" with a letter more. In " ,AP" the first choice is blank, so nothing matches and
    // even the leading blank is kept.
    const std::vector<Case> cases = {
        {"AP", "APPR", true},   {"VPP", "VP", true},     {"N", "NN", true},     {"VPR", "VP", true},
        {"VPF", "VP", true},    {"PRO", "P", true},      {"Noun", "NN", true},  {"NUM", "NUM", true},
        {"DIST", "NUM", true},  {"PTC", "", true},       {"ORD", "NUM", true},  {"FM", "ITJ", true},
        {"XY", "ITJ", true},    {"$(", "$,", true},
        // Only the first choice counts, and blanks around it do not.
        {"VPP,ADJ", "VP", true}, {" N ", "NN", true},   {"\tAP ,V", "APPR", true},
        // A tag no row names keeps everything the tagger wrote.
        {"V,NN", "V,NN", false}, {"ADJ", "ADJ", false}, {"$,", "$,", false},  {"ap", "ap", false},
        {"", "", false},         {" ,AP", " ,AP", false}, {"APP", "APP", false},
    };
    for (const Case& c : cases) {
        std::string pos = c.tagged;
        EXPECT_EQ(normalise_tagged_pos(pos), c.matched) << '"' << c.tagged << '"';
        EXPECT_EQ(pos, c.expected) << '"' << c.tagged << '"';
    }
}

// The treebank tags every punctuation mark "$,"; the engine writes "$." for
// the sentence marks, as the shipped tag set has it.
TEST(TagNormalisation, GoldSentenceMarksTakeTheShippedTag) {
    // Form and gold tag must both fit before the tag changes: "(" keeps "$,", and "." tagged "NN"
    // stays "NN".
    const struct {
        const char* form;
        const char* gold;
        const char* expected;
    } cases[] = {
        {".", "$,", "$."}, {";", "$,", "$."}, {":", "$,", "$."}, {"?", "$,", "$."}, {"!", "$,", "$."},
        {",", "$,", "$,"}, {"(", "$,", "$,"}, {"-", "$,", "$,"}, {".", "$.", "$."}, {"est", "V", "V"},
        {".", "NN", "NN"},
    };
    for (const auto& c : cases) {
        std::string pos = c.gold;
        // Here the return value does mean that the tag changed, so "." already tagged "$." gives
        // false. One side is made a std::string because comparing two const char pointers would
        // compare addresses.
        EXPECT_EQ(normalise_gold_punctuation(c.form, pos), std::string(c.expected) != c.gold) << c.form;
        EXPECT_EQ(pos, c.expected) << c.form << " " << c.gold;
    }
}

// Only the last extension is replaced, and a name without one gets the new one appended. For error
// files a dot counts only in the last path component, so "res.d/run" stays whole while "run.a.b"
// loses just ".b".
TEST(TreebankMirror, Names) {
    EXPECT_EQ(mirror_file_name("a.b.xml", "txt"), "a.b.txt");
    EXPECT_EQ(mirror_file_name("sub/a.xml", "tei"), "sub/a.tei");
    EXPECT_EQ(mirror_file_name("a", "tei"), "a.tei");
    EXPECT_EQ(error_file_base("results/run.txt"), "results/run");
    EXPECT_EQ(error_file_base("results/run"), "results/run");
    EXPECT_EQ(error_file_base("res.d/run"), "res.d/run");
    EXPECT_EQ(error_file_base("run.a.b"), "run.a");
    EXPECT_EQ(error_file_base("/abs/x.txt"), "/abs/x");
}

// The sentence has two words and no punctuation mark. The " ." in the mirrored text "Gallia est ."
// is thus added by the parser, and the words come from form, not lemma.
const char* const kSentence =
    "<treebank><body><sentence id=\"1\"><word form=\"Gallia\" lemma=\"Gallia1\" postag=\"n-s---fn-\"/>"
    "<word form=\"est\" lemma=\"sum1\" postag=\"v3spia---\"/></sentence></body></treebank>";

// Text mirroring of a treebank tree, as the evaluation does it.
bool mirror_as_text(const std::string& input, const std::string& output, std::ostream& messages,
                    std::vector<std::string>* written) {
    // One parser serves the whole walk, so nothing of one file may leak into the next. The output
    // stream is lent for a single callback and is taken back before the problem text is returned,
    // on failure too, so the parser never holds a stream from an earlier file.
    HesketilSaxParser parser;
    return mirror_tree(
        input, output, ".xml", "txt",
        [&parser](const std::string& path, std::ostream& out) {
            parser.set_output_stream(&out);
            const std::string problem = parse_xml_file(parser, path);
            parser.set_output_stream(nullptr);
            return problem;
        },
        messages, written);
}

TEST(TreebankMirror, TreeMirroredFileByFile) {
    TempDir dir;
    dir.write("ldt/b.xml", kSentence);
    dir.write("ldt/a.b.xml", kSentence);
    dir.write("ldt/sub/c.xml", kSentence);
    dir.write("ldt/README", "not a treebank");
    dir.write("ldt/upper.XML", kSentence);
    dir.write("out/old.txt", "left from an earlier run");
    dir.write("out/b.txt", "overwritten");
    std::ostringstream messages;
    std::vector<std::string> written;
    ASSERT_TRUE(mirror_as_text(dir.file("ldt"), dir.file("out"), messages, &written)) << messages.str();
    // The list holds source names relative to the input root, in sorted order and not in the order
    // the files were created above.
    EXPECT_EQ(written, (std::vector<std::string>{"a.b.xml", "b.xml", "sub/c.xml"}));
    EXPECT_EQ(read_file(dir.file("out/a.b.txt")), "Gallia est .\n");
    EXPECT_EQ(read_file(dir.file("out/b.txt")), "Gallia est .\n");
    EXPECT_EQ(read_file(dir.file("out/sub/c.txt")), "Gallia est .\n");
    EXPECT_EQ(read_file(dir.file("out/old.txt")), "left from an earlier run");
    EXPECT_FALSE(file_exists(dir.file("out/README.txt")));
    EXPECT_FALSE(file_exists(dir.file("out/upper.txt")));
    // The whole text is compared, so the three mirrored files must add no message. The suffix test
    // is case-sensitive, which is why upper.XML is reported like README.
    EXPECT_EQ(messages.str(), dir.file("ldt/README") + ": not a .xml file, skipped\n" + dir.file("ldt/upper.XML") +
                                  ": not a .xml file, skipped\n");
    struct stat st;
    ASSERT_EQ(stat(dir.file("out/sub").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. A directory made for the
    // mirror is open to its owner alone; a plain 0777 under the common umask 022 would give 0755
    // and fail here.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TreebankMirror, FileThatDoesNotParseStopsTheRun) {
    TempDir dir;
    dir.write("ldt/a.xml", kSentence);
    // Both elements are left open, so the parse fails at the end of the file. The file sorts
    // between two good ones, which shows that a.xml stays listed and c.xml is never reached.
    dir.write("ldt/b.xml", "<treebank><sentence>");
    dir.write("ldt/c.xml", kSentence);
    std::ostringstream messages;
    std::vector<std::string> written;
    EXPECT_FALSE(mirror_as_text(dir.file("ldt"), dir.file("out"), messages, &written));
    EXPECT_EQ(written, std::vector<std::string>{"a.xml"});
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the path.
    EXPECT_EQ(messages.str().rfind(dir.file("ldt/b.xml"), 0), 0u) << messages.str();
    EXPECT_FALSE(file_exists(dir.file("out/c.txt")));

    // A directory that cannot be read stops it as well.
    messages.str("");
    EXPECT_FALSE(mirror_as_text(dir.file("missing"), dir.file("out2"), messages, nullptr));
    EXPECT_NE(messages.str().find(dir.file("missing") + ": directory cannot be read"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Command line and configuration
// ---------------------------------------------------------------------------

OstrivaneParams parse(std::vector<std::string> args, bool* went_on = nullptr) {
    // The program name goes in before any pointer is taken, since inserting can move the strings
    // and leave pointers into them dangling.
    args.insert(args.begin(), "Ostrivane");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    // C programs expect a null after the last argument; args.size() leaves it out of the count.
    argv.push_back(nullptr);
    OstrivaneParams params;
    // Usage text and complaints are captured and dropped to keep the test log readable. Each
    // capture must be ended before the next call of this helper starts a new one.
    CaptureStdout();
    CaptureStderr();
    const bool result = read_cmd(params, static_cast<int>(args.size()), argv.data());
    GetCapturedStdout();
    GetCapturedStderr();
    if (went_on)
        *went_on = result;
    return params;
}

TEST(OstrivaneCommandLine, Options) {
    OstrivaneParams p = parse({"-a", "-d", "ldt", "-i", "x", "-l", "la", "-L", "lex", "-w", "w", "-o", "out", "-O",
                               "oanc", "-v", "3x", "-t", "tmp", "-q"});
    EXPECT_TRUE(p.autocorrect);
    EXPECT_EQ(p.ldt_directory, "ldt");
    EXPECT_EQ(p.language, "la");
    EXPECT_EQ(p.lexicon_filename, "lex");
    EXPECT_EQ(p.marbleton_directory, "w");
    EXPECT_EQ(p.output_filename, "out");
    EXPECT_EQ(p.oanc_directory, "oanc");
    // Only the leading digits count: "3x" gives 3, and "none" further down gives 0.
    EXPECT_EQ(p.verbose, 3);
    EXPECT_EQ(p.temporary_directory, "tmp");

    p = parse({"--lexicon", "lex2", "--verbose", "none", "--autocorrect", "--temporary_directory=t2",
               "--ldt_directory", "d2", "--marbleton_directory", "w2", "--output_filename", "o2"});
    EXPECT_EQ(p.lexicon_filename, "lex2") << "an unambiguous abbreviation selects -L";
    EXPECT_EQ(p.verbose, 0);
    EXPECT_TRUE(p.autocorrect);
    EXPECT_EQ(p.temporary_directory, "t2");
    EXPECT_EQ(p.ldt_directory, "d2");
    EXPECT_EQ(p.marbleton_directory, "w2");
    EXPECT_EQ(p.output_filename, "o2");

    bool went_on = true;
    // Reading stops at -h, so the -t after it leaves the directory empty. The helper returns the
    // parameters even when read_cmd gives false, which makes this visible.
    p = parse({"-o", "out", "-h", "-t", "tmp"}, &went_on);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(p.temporary_directory, "");
}

TEST(OstrivaneConfiguration, LexiconFromTheFileUnlessGiven) {
    TempDir home;
    TempDir system;
    // The guards point both lookup places into temporary directories, so the configuration of
    // whoever runs the test has no influence.
    test::EnvGuard home_guard("HOME", home.path());
    test::EnvGuard system_guard("QUILLAN_CONFIG_DIR", system.path());
    home.write(".quillan_la.cfg", "quillan: { lexicon_filename = \"home-lexicon.txt\"; };\n");
    system.write("quillan_la.cfg", "quillan: { lexicon_filename = \"system-lexicon.txt\"; };\n");
    std::ostringstream messages;

    // The file is the one the engine reads.
    OstrivaneParams p;
    p.language = "la";
    ASSERT_TRUE(read_config(p, find_language_config("la").path, messages));
    EXPECT_EQ(p.lexicon_filename, "home-lexicon.txt");

    p.lexicon_filename = "given.txt";
    ASSERT_TRUE(read_config(p, find_language_config("la").path, messages));
    EXPECT_EQ(p.lexicon_filename, "given.txt");

    {
        test::EnvGuard no_home("HOME", std::nullopt);
        // A name already set wins over the file, as "given.txt" just did, so it must be emptied
        // for the system file's entry to come through.
        p.lexicon_filename = "";
        ASSERT_TRUE(read_config(p, find_language_config("la").path, messages));
        EXPECT_EQ(p.lexicon_filename, "system-lexicon.txt");
    }
    EXPECT_EQ(messages.str(), "");

    // The value missing after "rules =" is on the third line of the text, the number the message
    // must give. The file lies in the home directory, so HOME has to be restored by the end of the
    // block above.
    home.write(".quillan_de.cfg", "quillan: {\n lexicon_filename = \"x\";\n rules = ;\n};\n");
    p.language = "de";
    EXPECT_FALSE(read_config(p, find_language_config("de").path, messages));
    EXPECT_EQ(messages.str().rfind("configuration file " + home.file(".quillan_de.cfg") + ", line 3: ", 0), 0u)
        << messages.str();
}

}  // namespace
