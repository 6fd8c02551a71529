// Whether the current token is a lone symbol: SYMBOL=true for a word form of
// exactly one code point that is neither letter nor digit (",", "§"), else
// SYMBOL=false. When tagging, the attribute text is also stored on the token
// under the feature name "SYMBOL" (the first value stored there stays), for
// the engine's per-token result.
#pragma once

#include <glibmm/ustring.h>

#include <vector>

#include "features/SinkFeature.h"

namespace quillan {

class SymbolFeature : public SinkFeature<SymbolFeature> {
public:
    SymbolFeature();
    ~SymbolFeature() override;

    // Exactly one code point, not alphanumeric by GLib's Unicode classes.
    bool is_symbol(const Glib::ustring& symbol);

private:
    friend class SinkFeature<SymbolFeature>;
    template <typename Sink, typename Token>
    void produce(Sink& sink, int current_pos, std::vector<Token*>& sentence);
};

}  // namespace quillan
