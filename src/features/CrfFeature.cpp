/*
 * Holds the state common to the features: a lent logger, a name and a selector pointer, with debug
 * logging on top.
 */
#include "features/CrfFeature.h"

#include <log4cpp/Category.hh>

namespace quillan {

CrfFeature::CrfFeature() : m_pmain_cat(nullptr), m_pselector(nullptr) {}

CrfFeature::~CrfFeature() = default;

void CrfFeature::set_logger(log4cpp::Category* pmain_cat) { m_pmain_cat = pmain_cat; }

std::string CrfFeature::get_name() const { return m_name; }

AbstractSelector* CrfFeature::get_selector() const { return m_pselector; }

// The null test comes first, so a feature without a logger stays silent.
bool CrfFeature::debug_enabled() const { return m_pmain_cat != nullptr && m_pmain_cat->isDebugEnabled(); }

void CrfFeature::log_debug(const std::string& message) const {
    if (debug_enabled())
        m_pmain_cat->debug(message);
}

}  // namespace quillan
