#include "features/SymbolFeature.h"

#include <glib.h>

#include "features/SinkFeature_definitions.h"
#include "features/attribute_sink.h"
#include "lexicon/LexicalEntry.h"

namespace quillan {

namespace {

// The raw bytes are decoded here: a word form that is not valid UTF-8 is no
// symbol (GLib's own walk over such text would read past its end).
bool is_symbol_text(const std::string& raw) {
    if (raw.empty())
        return false;
    const gunichar c = g_utf8_get_char_validated(raw.data(), static_cast<gssize>(raw.size()));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
        return false;
    if (g_utf8_next_char(raw.data()) != raw.data() + raw.size())
        return false;
    return !g_unichar_isalnum(c);
}

const char* symbol_attribute(const std::string& word_form) {
    return is_symbol_text(word_form) ? "SYMBOL=true" : "SYMBOL=false";
}

}  // namespace

SymbolFeature::SymbolFeature() { m_name = "symbol"; }

SymbolFeature::~SymbolFeature() = default;

bool SymbolFeature::is_symbol(const Glib::ustring& symbol) { return is_symbol_text(symbol.raw()); }

template <typename Sink, typename Token>
void SymbolFeature::produce(Sink& sink, int p, std::vector<Token*>& sentence) {
    WordFormContainer* token = sentence.at(static_cast<std::size_t>(p));
    const char* attribute = symbol_attribute(token->get_word_form());
    if constexpr (Sink::classification)
        token->store_feature_value("SYMBOL", attribute);
    sink.add(attribute);
}

template class SinkFeature<SymbolFeature>;

}  // namespace quillan
