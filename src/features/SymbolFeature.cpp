#include "features/SymbolFeature.h"

#include <glib.h>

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

void SymbolFeature::create_training_feature(std::ostream& os, int current_pos, std::vector<LexicalEntry*>* pvec) {
    feature_detail::TrainingSink(os).add(symbol_attribute(pvec->at(static_cast<std::size_t>(current_pos))->get_word_form()));
}

void SymbolFeature::create_classification_feature(CRFSuite::Item& item, int current_pos,
                                                  std::vector<WordFormContainer*>* pvec) {
    WordFormContainer* token = pvec->at(static_cast<std::size_t>(current_pos));
    const char* attribute = symbol_attribute(token->get_word_form());
    token->store_feature_value("SYMBOL", attribute);
    feature_detail::ItemSink(item).add(attribute);
}

}  // namespace quillan
