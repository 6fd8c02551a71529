// A spelling-error rule found by a lookup: ((k, m), log-probability), where k
// is the length of the rule's correct side and m that of its wrong side.
#pragma once

#include <set>
#include <utility>

namespace quillan {

using RuleMatch = std::pair<std::pair<int, int>, double>;
// Ordered by k, then m, then log-probability; a rule found twice is held once.
using RuleMatchSet = std::set<RuleMatch>;

// A rule's log-probability is in use when it is below 1.5 (2.0 marks a node
// where no rule ends) and not minus infinity (nor not a number).
bool is_valid_logprob(double logprob);

}  // namespace quillan
