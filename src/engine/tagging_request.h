// The working state of one tagging request. The engine keeps one instance and
// reuses its vectors from request to request (their capacity, not their
// contents): release() frees every object the request made and forgets every
// value, so nothing of one request reaches the next.
#pragma once

#include <glibmm/ustring.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "crf/crfsuite.h"
#include "engine/Quillan.h"
#include "engine/WTag.h"
#include "lemmatizer/candidate_lines.h"
#include "lemmatizer/lemmatizer_drivers.h"
#include "lexicon/WordFormContainer.h"

namespace quillan {

struct Quillan::Request {
    // Plain text on its way to the token stream.
    std::vector<Glib::ustring> raw_tokens;
    std::vector<Glib::ustring> sentence_tokens;

    // The token stream being tagged (not owned).
    const std::vector<Glib::ustring>* stream = nullptr;
    // Whether OCR correction may have changed containers' word forms.
    bool word_forms_changed = false;

    // The word form of token k: the stream's text unless OCR correction ran
    // (a container's word form is its token's text until then).
    const std::string& word_form(std::size_t k, std::string& scratch) const {
        if (!word_forms_changed)
            return (*stream)[k].raw();
        scratch = token_list[k]->get_word_form();
        return scratch;
    }

    // One container per token of the stream, owned here; token_list[i] is
    // the container of token i.
    std::vector<std::unique_ptr<WordFormContainer>> containers;
    std::vector<WordFormContainer*> token_list;
    // The sentence groups; group_storage keeps the vectors (and their
    // capacity) of earlier requests, `groups` points at the first ones in use.
    std::vector<std::unique_ptr<std::vector<WordFormContainer*>>> group_storage;
    SentenceGroups groups;
    // Token index -> index of its item, -1 for a token without one.
    std::vector<int> item_of_token;
    int item_count = 0;
    ConstraintMap constraints;

    // Outside programs: the forms handed over and the containers that take
    // their answers.
    std::set<std::string> word_forms_ocr;
    std::set<std::string> word_forms;
    std::set<std::string> word_forms_stemmer;
    ContainerMap map_wfc;
    PosWordForms map_word_forms_pos;
    PosContainers map_wfc_pos;
    bool modified = false;

    CRFSuite::ItemSequence items;
    CRFSuite::StringList labels;

    // The result records of the current iteration, one per token.
    std::vector<WTag> wtag_storage;
    std::vector<WTag*> wtags;

    // A new sentence group, empty, at the end of `groups`.
    std::vector<WordFormContainer*>* open_group() {
        if (groups.size() == group_storage.size())
            group_storage.push_back(std::make_unique<std::vector<WordFormContainer*>>());
        std::vector<WordFormContainer*>* group = group_storage[groups.size()].get();
        group->clear();
        groups.push_back(group);
        return group;
    }

    // Frees the request's objects and forgets its values.
    void release() {
        free_pos_wf_to_hash(map_word_forms_pos);
        free_wfc_hash(map_wfc_pos);
        map_wfc.clear();
        word_forms_ocr.clear();
        word_forms.clear();
        word_forms_stemmer.clear();
        constraints.clear();
        for (std::vector<WordFormContainer*>* group : groups)
            group->clear();
        groups.clear();
        token_list.clear();
        item_of_token.clear();
        item_count = 0;
        for (WTag* wtag : wtags)
            wtag->pvec_referred_lexical_entries = nullptr;
        wtags.clear();
        containers.clear();
        labels.clear();
        raw_tokens.clear();
        sentence_tokens.clear();
        stream = nullptr;
        word_forms_changed = false;
        modified = false;
    }
};

}  // namespace quillan
