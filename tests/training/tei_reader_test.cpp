// Reading annotated TEI training corpora into sentences of lexical entries.
#include <log4cpp/Category.hh>
#include <log4cpp/StringQueueAppender.hh>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ldt_corpus.h"
#include "lexicon/LexicalEntry.h"
#include "support/test_support.h"
#include "training/CrfTrainingTeiSaxParser.h"

namespace quillan {
namespace {

using test::ExpectedToken;

// The lexicon entries the fixture's word-form ids point at.
class IdMap {
public:
    // The constructor arguments are lemma, form and part of speech. Only entry 1 has a lemma part
    // of speech set, so the tests can see "NN" come back where the entry is filed as "Noun".
    IdMap() {
        add(1, new LexicalEntry("rosa", "rosam", "Noun"))->set_lemma_pos("NN");
        add(2, new LexicalEntry("amo", "amat", "V"));
        add(3, new LexicalEntry("sic", "sic", "ADV"));
    }
    // The reader gets a pointer into this object, so an IdMap must outlive its reader. The tests
    // declare it first, which makes it the last of the two to be destroyed.
    const std::map<int, LexicalEntry*>* get() const { return &m_map; }

private:
    // m_owned frees the entry; the map holds a plain pointer to it. The entry is returned so that
    // the constructor can set more on it in the same statement.
    LexicalEntry* add(int id, LexicalEntry* entry) {
        m_owned.emplace_back(entry);
        m_map[id] = entry;
        return entry;
    }
    std::map<int, LexicalEntry*> m_map;
    std::vector<std::unique_ptr<LexicalEntry>> m_owned;
};

using OwnedSentence = std::vector<std::unique_ptr<LexicalEntry>>;

// Takes the sentences of the last document from the reader, as its caller
// must, so that the entries and vectors are freed.
std::vector<OwnedSentence> take_sentences(CrfTrainingTeiSaxParser& reader) {
    std::vector<OwnedSentence> taken;
    // Each entry goes into a unique_ptr, and its vector is then emptied, so that the returned
    // sentences are the only owners. The reader's list is cleared last, after the loop has
    // finished walking it. Checks on the list itself must come before this call.
    for (auto* sentence : *reader.get_entry_representations()) {
        OwnedSentence owned;
        for (LexicalEntry* entry : *sentence)
            owned.emplace_back(entry);
        taken.push_back(std::move(owned));
        sentence->clear();
    }
    reader.clear_lexical_entries();
    return taken;
}

// Reduces entries to the three compared fields, so that whole sentences can be compared at once
// and a mismatch is printed readably.
std::vector<ExpectedToken> tokens_of(const OwnedSentence& sentence) {
    std::vector<ExpectedToken> tokens;
    for (const auto& entry : sentence)
        tokens.push_back({entry->get_word_form(), entry->get_lemma(), entry->get_pos()});
    return tokens;
}

std::string fixture(const std::string& name) { return test::test_data_dir() + "/training/" + name; }

TEST(TeiReader, ReadsWordsAndPunctuationOfEachSentence) {
    IdMap ids;
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    // With no log category given, the reader's complaints are looked for on standard error.
    testing::internal::CaptureStderr();
    reader.parse_file(fixture("annotated.tei.xml"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reader.fatal_error_occurred());
    // An annotation that cannot be parsed is reported, but it is not fatal: the rest of the
    // document is still read.
    EXPECT_NE(errors.find("Failed to parse {not json\n"), std::string::npos) << errors;

    std::vector<OwnedSentence> sentences = take_sentences(reader);
    ASSERT_EQ(sentences.size(), 2u);
    // The form is the text of the element, the lemma is the name in the annotation, and the part
    // of speech comes from the entry the id points at. Punctuation needs no id: its lemma is the
    // mark itself.
    const std::vector<ExpectedToken> first = {
        {"rosam", "rosa", "NN"},  // filed as "Noun": the lemma part of speech
        {"rosam", "rosa", "NN"},
        {" amat ", "amo", "V"},  // untrimmed, with the text of nested elements
        {"amat", "", "V"},       // no lemma name
        {",", ",", "$,"},
        {".", ".", "$."},
        {"(", "(", "$("},
        {")", ")", "$("},
        {"[", "[", "$("},
        {"]", "]", "$("},
        {"\"", "\"", "$("},
        {"'", "'", "$("},
        {"tab\tand\nline", "sic", "ADV"},
        {"-que", "que", "ADV"},
        {".", ".", "$."},  // after the end of the sentence, before the next one
    };
    EXPECT_EQ(tokens_of(sentences[0]), first);
    // Id 2 is filed with the form "amat", yet the token says "amant": the form comes from the
    // document, not from the lexicon.
    EXPECT_EQ(tokens_of(sentences[1]), (std::vector<ExpectedToken>{{"amant", "amo", "V"}}));
    // The same id twice gives two entries of the reader's own.
    EXPECT_NE(sentences[0][0].get(), sentences[0][1].get());
}

TEST(TeiReader, SentencesNeverCarryOverToTheNextDocument) {
    IdMap ids;
    test::TempDir dir;
    const std::string first = dir.write(
        "first.xml", "<TEI><s><w lemma=\"#{'ls':[{'name':'rosa','wfs':[{'id':1}]}]}#\">rosam</w></s></TEI>");
    // A mark and a word stand before the first s element. No sentence of this document is open
    // yet, so a reader still holding the last sentence of the first document would add them there.
    const std::string second = dir.write("second.xml",
                                         "<TEI><c>.</c><w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">amat</w>"
                                         "<s><w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">amant</w></s>"
                                         "</TEI>");
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    reader.parse_file(first);
    // The caller keeps the first document's sentence while the second is read.
    ASSERT_EQ(reader.get_entry_representations()->size(), 1u);
    // The vector now belongs to the test, though the reader's list still points at it. Reading the
    // next document must neither free nor change it.
    std::unique_ptr<std::vector<LexicalEntry*>> kept(reader.get_entry_representations()->front());

    reader.parse_file(second);
    // Still one entry: the stray "." and "amat" did not reach the old sentence.
    ASSERT_EQ(kept->size(), 1u);
    // The vector holds plain pointers, so its entry has to be deleted by hand.
    delete kept->front();
    std::vector<OwnedSentence> sentences = take_sentences(reader);
    // The stray tokens make no sentence of their own either; only "amant", inside the s element,
    // is left.
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(tokens_of(sentences[0]), (std::vector<ExpectedToken>{{"amant", "amo", "V"}}));
}

TEST(TeiReader, AFileThatCannotBeOpenedHandsOutNothingOld) {
    IdMap ids;
    test::TempDir dir;
    const std::string good = dir.write(
        "good.xml", "<TEI><s><w lemma=\"#{'ls':[{'name':'rosa','wfs':[{'id':1}]}]}#\">rosam</w></s></TEI>");
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    reader.parse_file(good);
    ASSERT_EQ(reader.get_entry_representations()->size(), 1u);
    // The caller takes the sentence but leaves the list as it is.
    std::unique_ptr<std::vector<LexicalEntry*>> taken(reader.get_entry_representations()->front());
    // Vector and entry each get an owner here, since freeing the vector does not free what it
    // points at. Both are destroyed before the reader, so its list must not lead it back to them.
    std::unique_ptr<LexicalEntry> entry(taken->front());

    testing::internal::CaptureStderr();
    reader.parse_file(dir.file("missing.xml"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reader.fatal_error_occurred());
    // A file that cannot be opened must still empty the list, or the caller would be handed the
    // sentence it already owns a second time.
    EXPECT_TRUE(reader.get_entry_representations()->empty());
}

// The TEI the engine writes names each lemma itself: one line for the
// document, not a failed parse for every word.
TEST(TeiReader, TaggedTeiIsReportedOncePerDocument) {
    IdMap ids;
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    testing::internal::CaptureStderr();
    reader.parse_memory("<TEI><s><w type=\"NN\" lemma=\"rosa\">rosam</w><w type=\"V\" lemma=\"amo\">amat</w>"
                        "<w type=\"CON\" lemma=\"et\">et</w><c type=\"$.\">.</c></s></TEI>");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find("Failed to parse"), std::string::npos) << errors;
    // The whole text is compared, so that nothing else may be printed. The three w elements are
    // counted together and the c element is not; text in memory has no path, so a fixed phrase
    // takes its place.
    EXPECT_EQ(errors,
              "TEI file (text in memory): 3 words carry a plain lemma, not a lemma annotation "
              "({'ls':[{'name':...,'wfs':[{'id':...}]}]}); they give no token\n");
    std::vector<OwnedSentence> sentences = take_sentences(reader);
    ASSERT_EQ(sentences.size(), 1u);
    // The words are lost but the sentence is not: its full stop still gives a token.
    EXPECT_EQ(tokens_of(sentences[0]), (std::vector<ExpectedToken>{{".", ".", "$."}}));
}

TEST(TeiReader, NestedSentencesAreReportedAndListedOnce) {
    IdMap ids;
    const std::string w = "<w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">";
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    testing::internal::CaptureStderr();
    // The inner s opens no new sentence and its end tag does not close the outer one, so "a", "b"
    // and "c" belong together. Only the s after the outer end tag starts the second sentence, with
    // "d".
    reader.parse_memory("<TEI><s>" + w + "a</w><s>" + w + "b</w></s>" + w + "c</w></s><s>" + w + "d</w></s></TEI>");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("nested s element"), std::string::npos) << errors;
    EXPECT_FALSE(reader.fatal_error_occurred());

    // A sentence listed twice would make the set smaller than the list. This has to be counted
    // while the list is still full, before take_sentences.
    const std::set<void*> distinct(reader.get_entry_representations()->begin(),
                                   reader.get_entry_representations()->end());
    EXPECT_EQ(distinct.size(), reader.get_entry_representations()->size());
    std::vector<OwnedSentence> sentences = take_sentences(reader);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(tokens_of(sentences[0]),
              (std::vector<ExpectedToken>{{"a", "amo", "V"}, {"b", "amo", "V"}, {"c", "amo", "V"}}));
    EXPECT_EQ(tokens_of(sentences[1]), (std::vector<ExpectedToken>{{"d", "amo", "V"}}));
}

TEST(TeiReader, FatalErrorsAreReportedAndKeepEarlierSentences) {
    IdMap ids;
    test::TempDir dir;
    const std::string w = "<w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">";
    // The second s element and the TEI element are never closed, so the error comes after one
    // whole sentence and in the middle of another.
    const std::string broken = dir.write("broken.xml", "<TEI><s>" + w + "a</w></s><s>" + w + "b</w>");
    const std::string missing = dir.file("missing.xml");

    log4cpp::Category& category = log4cpp::Category::getInstance("tei_reader_test");
    // Keeps the messages from also going to the appenders of the parent categories.
    category.setAdditivity(false);
    log4cpp::StringQueueAppender appender("test");
    // Passed by reference, the appender stays the property of this test. The category outlives the
    // test, so the appender is taken off again at the end, before it is destroyed.
    category.addAppender(appender);

    for (const std::string& path : {broken, missing}) {
        // Each path gets a new reader, so neither the error flag nor a sentence can come from the
        // other file.
        CrfTrainingTeiSaxParser reader(&category, ids.get());
        testing::internal::CaptureStderr();
        // A failure reaches the caller through the flag and the messages, not as an exception.
        EXPECT_NO_THROW(reader.parse_file(path));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(reader.fatal_error_occurred()) << path;
        EXPECT_NE(errors.find("Fatal error while reading TEI file " + path), std::string::npos) << errors;
        std::vector<OwnedSentence> sentences = take_sentences(reader);
        if (path == broken) {
            // The finished sentence stays; the unfinished one is dropped.
            ASSERT_EQ(sentences.size(), 1u);
            EXPECT_EQ(tokens_of(sentences[0]), (std::vector<ExpectedToken>{{"a", "amo", "V"}}));
        } else {
            EXPECT_TRUE(sentences.empty());
        }
    }
    std::string logged;
    // popMessage takes the message off the queue, which is what ends the loop. The queue holds the
    // messages of both files.
    while (!appender.getQueue().empty())
        logged += appender.popMessage();
    EXPECT_NE(logged.find("Fatal error occurred during parsing! "), std::string::npos) << logged;
    category.removeAppender(&appender);
}

TEST(TeiReader, EntitiesAreNeverExpanded) {
    IdMap ids;
    test::TempDir dir;
    const std::string secret = dir.write("secret.txt", "SECRET");
    // Two kinds of entity are tried: "leak" names a file on disk, and "inner" has its text in the
    // document. Expanded, the word would read "aSECRETINNERb".
    const std::string path = dir.write(
        "entity.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE TEI [<!ENTITY leak SYSTEM \"" + secret +
                          "\"><!ENTITY inner \"INNER\">]>\n"
                          "<TEI><s><w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">a&leak;&inner;b</w></s></TEI>");
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    // Even a caller that asks for substitution gets none.
    reader.set_substitute_entities(true);
    testing::internal::CaptureStderr();
    reader.parse_file(path);
    testing::internal::GetCapturedStderr();
    // Only the text of the tokens is checked. Whether the document gives any sentence is left open
    // here, and with none the loop has nothing to compare.
    for (const OwnedSentence& sentence : take_sentences(reader)) {
        for (const ExpectedToken& token : tokens_of(sentence)) {
            EXPECT_EQ(token.form.find("SECRET"), std::string::npos) << token.form;
            EXPECT_EQ(token.form.find("INNER"), std::string::npos) << token.form;
        }
    }
}

// An entity referenced a few thousand times would make a small file expand to
// gigabytes: the document is refused at its declarations, as a fatal error
// that names the file, and gives no sentence.
TEST(TeiReader, ADocumentThatDeclaresEntitiesIsRefused) {
    IdMap ids;
    test::TempDir dir;
    // The declarations stand before the first element, so a reader that refuses them never comes
    // to the 3000 references that follow.
    std::string xml = test::entity_bomb_prolog("TEI") + "<TEI><s>";
    for (int k = 0; k < 3000; ++k)
        xml += "<w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">&l9;</w>";
    const std::string path = dir.write("bomb.xml", xml + "</s></TEI>\n");
    CrfTrainingTeiSaxParser reader(nullptr, ids.get());
    testing::internal::CaptureStderr();
    reader.parse_file(path);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reader.fatal_error_occurred());
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find("declares the entity"), std::string::npos) << err;
    // Not even an empty sentence is listed, although the document has an s element.
    EXPECT_TRUE(take_sentences(reader).empty());
}

TEST(TeiReader, WordsWithoutIdMapOrSentenceGiveNothing) {
    CrfTrainingTeiSaxParser reader(nullptr, nullptr);
    reader.parse_memory("<TEI><s><w lemma=\"#{'ls':[{'name':'amo','wfs':[{'id':2}]}]}#\">amat</w><c>,</c></s></TEI>");
    std::vector<OwnedSentence> sentences = take_sentences(reader);
    ASSERT_EQ(sentences.size(), 1u);
    // Without an id map the word cannot be resolved and gives no token. The comma needs no id, so
    // it is kept, and the sentence with it.
    EXPECT_EQ(tokens_of(sentences[0]), (std::vector<ExpectedToken>{{",", ",", "$,"}}));
}

}  // namespace
}  // namespace quillan
