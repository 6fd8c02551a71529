// CRF features: each turns one token position of a sentence into attribute
// texts such as "WORD_LENGTH=SHORT" or "w[-1]|w[0]=in|urbe".
//
// Two operations give the same texts from two kinds of sentence:
// - create_training_feature writes them for a token of an annotated sentence
//   (LexicalEntry objects) onto a stream, each as a tab followed by the text
//   escaped for CRF training files (crf_utils.h: escape), where the caller
//   assembles one training line per token;
// - create_classification_feature appends them, unescaped, as attributes of
//   value 1 to the token's item for the CRF tagger.
// The training-file reader of the CRF library undoes the escape, so a model
// sees at tagging time exactly the texts it was trained on.
// Features derive through SinkFeature (SinkFeature.h), which provides both
// operations from one template of the feature.
//
// Features that read tokens through a selector take the sentence length from
// the vector passed to them but read values through the selector, which the
// caller must have given the same sentence (set_selection_object, with the
// same objects in the same order).
//
// Positions are 0-based; a position in a window is named by its offset from
// the current token ("-2", "0", "1"). Window positions outside the sentence
// contribute nothing. A current position outside the sentence throws
// std::out_of_range. A feature owns only its strings: the selector, the
// logger and every resource given to init belong to the caller.
//
// Diagnostics of the features go to the lent logger at DEBUG priority only.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "crf/crfsuite.h"

namespace log4cpp {
class Category;
}

namespace quillan {

class AbstractSelector;
class LexicalEntry;
class WordFormContainer;

class CrfFeature {
public:
    CrfFeature();
    CrfFeature(const CrfFeature&) = delete;
    CrfFeature& operator=(const CrfFeature&) = delete;
    virtual ~CrfFeature();

    virtual void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) = 0;
    virtual void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                               std::vector<WordFormContainer*>* pvec) = 0;

    void set_logger(log4cpp::Category* pmain_cat);
    // The configuration name.
    std::string get_name() const;
    // The selector the feature reads through; null for features without one.
    AbstractSelector* get_selector() const;

protected:
    // True when the logger is set and takes DEBUG messages.
    bool debug_enabled() const;
    void log_debug(const std::string& message) const;

    log4cpp::Category* m_pmain_cat;
    std::string m_name;
    AbstractSelector* m_pselector;
};

}  // namespace quillan
