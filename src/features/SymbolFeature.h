// Whether the current token is a lone symbol: SYMBOL=true for a word form of
// exactly one code point that is neither letter nor digit (",", "§"), else
// SYMBOL=false. When tagging, the attribute text is also stored on the token
// under the feature name "SYMBOL" (the first value stored there stays), for
// the engine's per-token result.
#pragma once

#include <glibmm/ustring.h>

#include <vector>

#include "features/CrfFeature.h"

namespace quillan {

class SymbolFeature : public CrfFeature {
public:
    SymbolFeature();
    ~SymbolFeature() override;

    void create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) override;
    void create_classification_feature(CRFSuite::Item& item, int current_pos,
                                       std::vector<WordFormContainer*>* pvec) override;

    // Exactly one code point, not alphanumeric by GLib's Unicode classes.
    bool is_symbol(const Glib::ustring& symbol);
};

}  // namespace quillan
