// The training files the creator writes: exact bytes of a small corpus, the
// attribute filter, the sentence limit, files the CRF trainer reads, and the
// failures that must not pass for success.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Kandrith/Kandrith.h"
#include "kandrith_fixtures.h"
#include "lexicon/Lexicon.h"
#include "lexicon/lexicon_loader.h"
#include "support/test_support.h"
#include "util/common_utils.h"

namespace quillan {
namespace {

using test::LatinWord;
using test::TempDir;

// Two sentences, the second of a single token whose tag holds a ':'.
const char kCorpus[] =
    "1\tRosa\trosa\t_\tNN\t_\tcase=nom|gender=f|number=sg\n"
    "2\tfloret\tfloreo\t_\tV\t_\tnumber=sg|person=3|mood=ind|tense=pres|voice=act\n"
    "\n"
    "1\tVale\tvaleo\t_\tV:imp\t_\tmood=imp\n";

const std::vector<LatinWord> kLexicon = {
    {"rosa", "rosa", "NN", "10", "NOMINATIVE", "FEMININE", "SINGULAR"},
    {"floret", "floreo", "V", "11"},
    {"Vale", "valeo", "V", "12"},
};

KandrithParams golden_params(const TempDir& dir) {
    KandrithParams params = test::latin_params(dir);
    dir.write("lexicon.txt", test::latin_lexicon(kLexicon));
    params.conll_filename = dir.write("corpus.conll", kCorpus);
    params.features = "word_length,lexicon_container,ngram";
    params.selectors = "pos";
    params.joint_tagging = true;
    return params;
}

TEST(TrainingFiles, GoldenCorpusGivesTheseBytes) {
    TempDir dir;
    const KandrithParams params = golden_params(dir);
    test::run_creator(params);

    // "Rosa" has no entry under its own form, so the part-of-speech selector
    // (which reads exact forms) gives it no value and no n-gram runs through
    // it, while the replay's lookup finds "rosa" by the lower-case form
    // (lexcont=true). "Vale" is found as written.
    EXPECT_EQ(test::read_file(dir.file("train.crf")),
              "NN\tWORD_LENGTH=SHORT\tp[1]=V\tlexcont=true\t__BOS__\t\n"
              "V\tWORD_LENGTH=MEDIUM\tp[0]=V\tlexcont=true\t__EOS__\t\n"
              "\n"
              "V\\:imp\tWORD_LENGTH=SHORT\tp[0]=V\tlexcont=true\t__BOS__\t__EOS__\t\n"
              "\n");
    // The case, gender, number and joint files carry the sentence context
    // after "pos=" (MorphologyContext): the lexicon's values of the token and
    // its neighbours, and the verbs on either side.
    const std::string rosa =
        "ctx_case=NOMINATIVE\tctx_gender=FEMININE\tctx_number=SINGULAR\tctx_case_has=NOMINATIVE\t"
        "ctx_pos[-2]=__\tctx_pos[-1]=__\tctx_pos[1]=V\tctx_case[1]=-\tctx_gender[1]=-\tctx_number[1]=-\t"
        "ctx_pos[2]=__\tctx_verb[-]=none\tctx_verb[+]=-\tctx_verb[+]_mood=-\tctx_verb[+]_voice=-\t"
        "ctx_verb[+]_lemma=floreo\t";
    const std::string floret =
        "ctx_case=-\tctx_gender=-\tctx_number=-\tctx_pos[-2]=__\tctx_pos[-1]=NN\tctx_case[-1]=NOMINATIVE\t"
        "ctx_gender[-1]=FEMININE\tctx_number[-1]=SINGULAR\tctx_pos[1]=__\tctx_pos[2]=__\tctx_verb[-]=none\t"
        "ctx_verb[+]=none\t";
    // "Vale", a form the corpus holds once, stands in the second sentence as
    // a word the lexicon does not know ("?"), as the engine meets one;
    // "Rosa", as rare, keeps its values in the first.
    const std::string vale = "ctx_case=?\tctx_gender=?\tctx_number=?\tctx_pos[-2]=__\tctx_pos[-1]=__\t"
                             "ctx_pos[1]=__\tctx_pos[2]=__\tctx_verb[-]=none\tctx_verb[+]=none\t";
    EXPECT_EQ(test::read_file(dir.file("train_case.crf")),
              "nom\tpos=NN\t" + rosa + "WORD_LENGTH=SHORT\tp[1]=V\tlexcont=true\t__BOS__\t\n" +
                  "NONE\tpos=V\t" + floret + "WORD_LENGTH=MEDIUM\tp[0]=V\tlexcont=true\t__EOS__\t\n" + "\n" +
                  "NONE\tpos=V\\:imp\t" + vale + "WORD_LENGTH=SHORT\tp[0]=V\tlexcont=true\t__BOS__\t__EOS__\t\n" +
                  "\n");
    EXPECT_EQ(test::read_file(dir.file("train_jointtagging.crf")),
              "nom_f_sg\tpos=NN\t" + rosa + "WORD_LENGTH=SHORT\tp[1]=V\tlexcont=true\t__BOS__\t\n" +
                  "NONE_NONE_sg\tpos=V\t" + floret + "WORD_LENGTH=MEDIUM\tp[0]=V\tlexcont=true\t__EOS__\t\n" +
                  "\n" + "NONE_NONE_NONE\tpos=V\\:imp\t" + vale +
                  "WORD_LENGTH=SHORT\tp[0]=V\tlexcont=true\t__BOS__\t__EOS__\t\n" + "\n");
    // The verbal categories' files have none.
    EXPECT_EQ(test::read_file(dir.file("train_tense.crf")).find("ctx_"), std::string::npos);
    // Every category has its file, named after the main file.
    for (const char* category :
         {"mood", "number", "person", "gender", "tense", "voice", "comparison_degree", "case"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("train_") + category + ".crf"))) << category;
    EXPECT_EQ(test::read_file(dir.file("train_mood.crf")).substr(0, 5), "NONE\t");
    EXPECT_NE(test::read_file(dir.file("train_tense.crf")).find("\npres\tpos=V\t"), std::string::npos);
}

TEST(TrainingFiles, CrfTrainerReadsThemWithoutAWord) {
    TempDir dir;
    const KandrithParams params = golden_params(dir);
    test::run_creator(params);
    for (const char* file : {"train.crf", "train_case.crf", "train_jointtagging.crf"}) {
        const test::ProgramResult learned =
            test::run_program("crfsuite", {"learn", "-m", dir.file(std::string(file) + ".model"), dir.file(file)});
        EXPECT_EQ(learned.status, 0) << file << ": " << learned.err;
        EXPECT_EQ(learned.err, "") << file;
        const test::ProgramResult tagged =
            test::run_program("crfsuite", {"tag", "-m", dir.file(std::string(file) + ".model"), dir.file(file)});
        EXPECT_EQ(tagged.status, 0) << tagged.err;
    }
    // The label with ':' comes back whole.
    const test::ProgramResult tagged =
        test::run_program("crfsuite", {"tag", "-m", dir.file("train.crf.model"), dir.file("train.crf")});
    EXPECT_EQ(tagged.out, "NN\nV\n\nV:imp\n\n");
}

TEST(TrainingFiles, WithoutFeaturesOnlyTheSentenceMarksAndTheLimitCounts) {
    TempDir dir;
    KandrithParams params = golden_params(dir);
    params.features = "";
    params.joint_tagging = false;
    params.conll_filename = dir.write("three.conll",
                                      "1\ta\ta\t_\tA\t_\t_\n2\tb\tb\t_\tB\t_\t_\n3\tc\tc\t_\tC\t_\t_\n\n"
                                      "1\td\td\t_\tD\t_\t_\n\n"
                                      "1\te\te\t_\tE\t_\t_\n");
    test::run_creator(params);
    EXPECT_EQ(test::read_file(dir.file("train.crf")),
              "A\t__BOS__\t\nB\t\nC\t__EOS__\t\n\nD\t__BOS__\t__EOS__\t\n\nE\t__BOS__\t__EOS__\t\n\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("train_jointtagging.crf")));

    // The text ends with a line break: its last, empty sentence counts too.
    params.conll_filename = dir.write("four.conll", "1\ta\ta\t_\tA\t_\t_\n\n\n1\te\te\t_\tE\t_\t_\n\n");
    params.max_number_sentences = 2;
    test::run_creator(params);
    EXPECT_EQ(test::read_file(dir.file("train.crf")), "A\t__BOS__\t__EOS__\t\n\n");
    params.max_number_sentences = 0;
    test::run_creator(params);
    EXPECT_EQ(test::read_file(dir.file("train.crf")), "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("train_case.crf")));

    // A name without extension: base_case followed by a '.'.
    params.output_filename = dir.file("plain");
    test::run_creator(params);
    EXPECT_TRUE(std::filesystem::exists(dir.file("plain_case.")));

    // A dot in a folder's name is no extension: the category files stay beside
    // the main file.
    std::filesystem::create_directory(dir.file("run.1"));
    params.output_filename = dir.file("run.1/plain");
    test::run_creator(params);
    EXPECT_TRUE(std::filesystem::exists(dir.file("run.1/plain_case.")));
}

TEST(TrainingFiles, ExcludedAttributeFamiliesLeaveEveryFile) {
    TempDir dir;
    KandrithParams params = golden_params(dir);
    params.excluded_attributes = "p,lexcont";
    test::run_creator(params);
    EXPECT_EQ(test::read_file(dir.file("train.crf")),
              "NN\tWORD_LENGTH=SHORT\t__BOS__\t\nV\tWORD_LENGTH=MEDIUM\t__EOS__\t\n\n"
              "V\\:imp\tWORD_LENGTH=SHORT\t__BOS__\t__EOS__\t\n\n");
    EXPECT_EQ(test::read_file(dir.file("train_mood.crf")).rfind("NONE\tpos=NN\tWORD_LENGTH=SHORT\t__BOS__\t\n", 0), 0u);
    // The context attributes are filtered too.
    params.excluded_attributes = "p,lexcont,ctx_pos,ctx_case,ctx_gender,ctx_number,ctx_case_has,ctx_verb";
    test::run_creator(params);
    EXPECT_EQ(test::read_file(dir.file("train_case.crf")).rfind("nom\tpos=NN\tWORD_LENGTH=SHORT\t__BOS__\t\n", 0), 0u);
}

TEST(AttributeFilter, RemovesTheNamedFamiliesOnly) {
    const std::set<std::string> cap = {"cap"};
    struct Case {
        std::string attribute;
        bool excluded;
    };
    for (const Case& c : std::vector<Case>{{"cap=x", true},
                                           {"cap[0]=true", true},
                                           {"cap|w=x", true},
                                           {"capital=x", false},
                                           {"cap", false},
                                           {"__BOS__", false},
                                           {"w[0]|cap[1]=a|b", false}})
        EXPECT_EQ(Kandrith::starts_with_any(c.attribute, cap), c.excluded) << c.attribute;
    EXPECT_FALSE(Kandrith::starts_with_any("cap=x", {}));
    EXPECT_TRUE(Kandrith::starts_with_any("__BOS__=1", {"__BOS__"}));

    struct Filtered {
        std::string buffer;
        std::set<std::string> excluded;
        std::string expected;
    };
    for (const Filtered& f : std::vector<Filtered>{
             {"\tA\tB\n", {}, "A\tB\t\n"},
             {"\tA\t\tB\n", {}, "A\tB\t\n"},
             {"", {}, ""},
             {"\n", {}, "\n"},
             {"\tA", {}, "A\t\n"},
             {"\tcap[0]=x\tw[0]=a\t__BOS__\n", cap, "w[0]=a\t__BOS__\t\n"},
             {"\tcap[0]=x\n\tcap=y\tz\n", cap, "\nz\t\n"},
         })
        EXPECT_EQ(Kandrith::filter(f.buffer, f.excluded), f.expected) << f.buffer;

    std::ostringstream os;
    Kandrith::write_feature(os, "") << "|";
    Kandrith::write_feature(os, " ") << "|";
    Kandrith::write_feature(os, "nom");
    EXPECT_EQ(os.str(), "NONE| |nom");
}

TEST(TrainingFiles, FailuresAreErrorsNamingTheFile) {
    TempDir dir;
    KandrithParams params = golden_params(dir);

    // An output folder that does not exist.
    params.output_filename = dir.file("missing/train.crf");
    try {
        test::run_creator(params);
        ADD_FAILURE() << "no error";
    } catch (const TrainingSetError& e) {
        EXPECT_EQ(e.kind(), TrainingSetError::Kind::output);
        EXPECT_NE(std::string(e.what()).find(dir.file("missing/train.crf")), std::string::npos) << e.what();
    }

    // An output that names the corpus: refused before anything is opened.
    params.output_filename = params.conll_filename;
    EXPECT_THROW(test::run_creator(params), TrainingSetError);
    EXPECT_EQ(test::read_file(params.conll_filename), kCorpus);

    // A feature name the feature set does not know is ignored with a
    // warning, as the engine ignores it: training and tagging keep the same
    // features.
    params = golden_params(dir);
    params.features = "ngram";
    test::run_creator(params);
    const std::string known_only = test::read_file(dir.file("train.crf"));
    params.features = "ngram,n_gram";
    testing::internal::CaptureStderr();
    test::run_creator(params);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"n_gram\""), std::string::npos) << err;
    EXPECT_EQ(test::read_file(dir.file("train.crf")), known_only);
}

TEST(CreatorSetUp, LogNameTrieAndIdMap) {
    TempDir dir;
    KandrithParams params = test::latin_params(dir);
    const std::string twenty = "abcdefghijklmnopqrst";
    dir.write("lexicon.txt", test::latin_lexicon({{twenty, "a", "ADV", "7"},
                                                  {twenty + "u", "b", "ADV", "8"},
                                                  {"rosae", "rosa", "NN", "7"}}));
    params.log_suffix = "../fold";
    Kandrith creator;
    creator.init(params, nullptr);
    // Language and suffix cannot lead the log file out of its folder.
    const char* log_dir = std::getenv("QUILLAN_LOG_DIR");
    ASSERT_NE(log_dir, nullptr);
    EXPECT_TRUE(std::filesystem::exists(std::string(log_dir) + "/ormsgill_la_%2E%2E%2Ffold.log"));

    // The first entry of an id wins.
    ASSERT_EQ(creator.get_map_id_lex_repr()->size(), 2u);
    EXPECT_EQ(creator.get_map_id_lex_repr()->at(7)->get_word_form(), twenty);
    // Words of at most 20 bytes enter the trie reversed; longer ones do not.
    LetterTrieNode* trie = creator.get_suffix_trie();
    auto holds = [trie](const std::string& word) { return trie->lookup_string(revert(Glib::ustring(word)), 0); };
    EXPECT_TRUE(holds(twenty));
    EXPECT_FALSE(holds(twenty + "u"));
    EXPECT_TRUE(holds("rosa"));
    EXPECT_TRUE(holds("b"));
}

TEST(CreatorSetUp, LentLexiconKeepsItsOwnerAndOnlyLatinEntriesGetIds) {
    TempDir dir;
    KandrithParams params = test::latin_params(dir);
    Lexicon lexicon;
    LexicalEntry latin;
    latin.parse_latin_tagger(test::latin_line({"rosae", "rosa", "NN", "42"}));
    BaseLexicalEntry generic("rosa", "rosae", "NN");
    add_to_lexicon(lexicon, "rosae", &latin);
    add_to_lexicon(lexicon, "rosae", &generic);
    {
        Kandrith creator;
        creator.init(params, &lexicon);
        ASSERT_EQ(creator.get_map_id_lex_repr()->size(), 1u);
        EXPECT_EQ(creator.get_map_id_lex_repr()->at(42), &latin);
        EXPECT_EQ(creator.get_lexicon(), &lexicon);
    }
    // The creator is gone; the lent lexicon and its entries are still whole.
    EXPECT_EQ(lexicon.size(), 2u);
    EXPECT_EQ(latin.get_word_form(), "rosae");
    EXPECT_EQ(generic.get_lemma(), "rosa");
}

TEST(CreatorSetUp, SuffixesFromTheMarkedPieces) {
    // Counts along the reversed word h-g-f-e-d-c-b-a of 40, 13, 4, 1, ...:
    // each of g, f and e is passed by less than a third of its parent's
    // strings, so the word reads abcde|f|g|h.
    LetterTrieNode trie;
    trie.store_string("hgfedcba", 0);
    for (int i = 0; i < 3; ++i)
        trie.store_string("hgf", 0);
    for (int i = 0; i < 9; ++i)
        trie.store_string("hg", 0);
    for (int i = 0; i < 27; ++i)
        trie.store_string("h", 0);

    LexicalEntry four_pieces("x", "abcdefgh", "V");   // bound: 8 / 2 = 4 bytes
    LexicalEntry unknown("x", "abcdefg", "V");        // its last letter is not in the trie
    LexicalEntry one_piece("x", "h", "V");
    std::vector<LexicalEntry*> entries = {&four_pieces, &unknown, &one_piece};
    std::ostringstream unused;
    Kandrith creator;
    creator.create_suffixes(unused, &trie, &entries);
    EXPECT_EQ(four_pieces.get_suffix1(), "h");
    EXPECT_EQ(four_pieces.get_suffix2(), "gh");
    EXPECT_EQ(four_pieces.get_suffix3(), "fgh");
    EXPECT_EQ(unknown.get_suffix1(), "");
    EXPECT_EQ(one_piece.get_suffix1(), "h");
    EXPECT_EQ(one_piece.get_suffix2(), "");

    // Three pieces: the second suffix only when shorter than half the word.
    LetterTrieNode short_trie;
    short_trie.store_string("gfed", 0);
    for (int i = 0; i < 3; ++i)
        short_trie.store_string("gf", 0);
    for (int i = 0; i < 9; ++i)
        short_trie.store_string("g", 0);
    LexicalEntry three_pieces("x", "defg", "V");  // de|f|g, bound 2: "fg" is not below it
    entries = {&three_pieces};
    creator.create_suffixes(unused, &short_trie, &entries);
    EXPECT_EQ(three_pieces.get_suffix1(), "g");
    EXPECT_EQ(three_pieces.get_suffix2(), "");
    short_trie.delete_tree(nullptr);
    trie.delete_tree(nullptr);
}

}  // namespace
}  // namespace quillan
