/*
 * Turns the text of one named training setting into a checked value in its field, and supplies the
 * help lines. The setter picks a branch by exact name and hands the text to one of two local
 * lambdas, which parse it, check its range and store it only when both succeed. An empty string
 * reports success; any other result is a message, and the field then keeps its previous value.
 */
#include "crf/training_parameters.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "crf/data_reader.h"

namespace quillan::crf {

namespace {

// from_chars accepts a leading minus but no plus sign or leading blanks, and stops at the first
// character it cannot use, so the end check is what turns down 12x or 1e3. out is written on
// success only.
bool parse_int(const std::string& text, long long min, long long max, long long& out) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        return false;
    out = v;
    return true;
}

}  // namespace

std::string TrainingParameters::set(const std::string& name, const std::string& value) {
    auto real = [&](double& field, bool positive) -> std::string {
        double v = 0.0;
        if (!parse_weight(value, v))
            return "parameter " + name + " needs a number, not '" + value + "'";
        if (v < 0.0 || (positive && v == 0.0))
            return "parameter " + name + " must be " + (positive ? "positive" : "zero or positive") + ", not " +
                   value;
        field = v;
        return "";
    };
    auto integer = [&](long long min, long long max, auto& field) -> std::string {
        long long v = 0;
        if (!parse_int(value, min, max, v))
            return "parameter " + name + " needs a whole number from " + std::to_string(min) + " to " +
                   std::to_string(max) + ", not '" + value + "'";
        // The cast loses nothing, because each caller's min and max fit the type of its field.
        field = static_cast<std::remove_reference_t<decltype(field)>>(v);
        return "";
    };
    if (name == "c1")
        return real(c1, false);
    if (name == "c2")
        return real(c2, false);
    if (name == "epsilon")
        return real(epsilon, false);
    if (name == "delta")
        return real(delta, false);
    // The lower bound is 1, so the default 0 (no limit) cannot be given as text; period does
    // accept 0.
    if (name == "max_iterations")
        return integer(1, std::numeric_limits<int>::max(), max_iterations);
    if (name == "period")
        return integer(0, std::numeric_limits<int>::max(), period);
    if (name == "threads")
        return integer(1, 4096, threads);
    return "unknown parameter '" + name + "' (known: c1, c2, max_iterations, epsilon, period, delta, threads)";
}

std::vector<std::string> TrainingParameters::describe() {
    return {
        "c1=0               L1 coefficient (above 0: OWL-QN, sparse weights)",
        "c2=1               L2 coefficient",
        "max_iterations     largest number of iterations (default: no limit)",
        "epsilon=1e-5       stop when |gradient| < epsilon * max(1, |weights|)",
        "period=10          iterations over which the improvement is measured (0: no such test)",
        "delta=1e-5         stop when the objective improved by less than delta over `period` iterations",
        "threads            threads that sum the gradient (default: one per core); the model does not depend on it",
    };
}

}  // namespace quillan::crf
