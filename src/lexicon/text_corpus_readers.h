// Readers of the plain-text corpus formats (lexicon/corpus_reader.h for their
// common shape). Lines end at a line feed; a carriage return before it is
// dropped.
//
// SUSANNE: one token per line, read with LexicalEntry::parse_susanne
//   (reference, status, tag, word, lemma, parse; tab-separated). A line of tag
//   "YB" is a sentence boundary, no token: it starts a new sentence, which is
//   listed at once. Tokens before the first boundary the reader has seen, in
//   any file of its run, belong to no sentence and are dropped; the sentence
//   open at the end of one file goes on in the next. Blank lines are skipped.
//
//     A01:0010a  -  NP1s  Fulton  Fulton  [Nns.
//     A01:0010n  -  YB    <minbrk>  -     .
//
// Penn Treebank tagged text: tokens "word/TAG" separated by line feeds,
//   blanks and brackets; the first '/' that is neither the token's first byte
//   nor preceded by a backslash separates them (the word keeps its escapes:
//   1\/2/CD is the word 1\/2). A token without one is dropped. A tag "." ends
//   a sentence. The first sentence is listed before any token is read, so a
//   text without tokens gives one empty sentence; with a limit other than -1,
//   reading stops once that many sentences ended (a limit below 1 still reads
//   the first one).
//
//     [ The/DT cat/NN ] sat/VBD ./.
//
// CoNLL: one token per line, fields split at tabs and '#' (2 word form,
//   3 lemma, 5 part of speech, 7 features "key=value|..."), an empty line
//   after each sentence; the sentence open at the end is listed, even empty.
//   Feature keys: gender, case, number, tense, mood, voice, person, degree; a
//   piece without '=' is skipped. A line of fewer than seven fields reads the
//   missing ones as empty, with a warning naming the line.
//
//     1  rosam  rosa  _  NN  _  case=acc|number=sg
#pragma once

#include <string>

#include "lexicon/corpus_reader.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class SusanneCorpusReader : public CorpusReader {
public:
    const char* kind() const override { return "SUSANNE"; }
    // A line that parse_susanne rejects, or that is not UTF-8, ends the file
    // with an error naming the file and the line.
    void read(const std::string& filename, CorpusSentences& sentences) override;

private:
    // The open sentence (listed already, the caller's).
    CorpusSentence* m_current = nullptr;
};

// The position of the separating '/' of a Penn Treebank token; npos when
// there is none.
std::string::size_type penn_treebank_separator(const std::string& token);

// Appends the sentences of Penn Treebank tagged text.
void read_penn_treebank_text(const std::string& text, CorpusSentences& sentences, int max_number_sentences);

class PennTreebankCorpusReader : public CorpusReader {
public:
    // -1: every sentence of every file; otherwise the limit of each file.
    explicit PennTreebankCorpusReader(int max_number_sentences) : m_max_number_sentences(max_number_sentences) {}
    const char* kind() const override { return "Penn Treebank"; }
    void read(const std::string& filename, CorpusSentences& sentences) override;

private:
    int m_max_number_sentences;
};

// Appends the sentences of CoNLL text. `source` names the text in messages
// ("CoNLL file x.conll"); warnings go to standard error and `log` (may be
// null). A feature key outside the list throws CorpusReadError "<source>,
// line <n>: feature <key> is not implemented!"; the sentences ended before
// that line stay listed, the open one is freed.
void read_conll_text(const std::string& text, CorpusSentences& sentences, const std::string& source,
                     log4cpp::Category* log);

class ConllCorpusReader : public CorpusReader {
public:
    // `log` (may be null) receives the warnings.
    explicit ConllCorpusReader(log4cpp::Category* log) : m_log(log) {}
    const char* kind() const override { return "CoNLL"; }
    void read(const std::string& filename, CorpusSentences& sentences) override;

private:
    log4cpp::Category* m_log;
};

}  // namespace quillan
