/*
 * Fits the weights of a linear-chain CRF by handing liblbfgs a weight vector and two callbacks,
 * then turns the result into a Model. train builds the Encoder, allocates x and runs lbfgs;
 * evaluate supplies the objective and gradient, progress reports on iterations, and both reach
 * their data through one Session on train's stack. Because the callbacks run beneath C code, a
 * failure in evaluate is parked in the Session and rethrown by train once lbfgs has returned.
 * build_model reads x only after the failure and status checks have passed.
 */
#include "crf/lbfgs_trainer.h"

#include <lbfgs.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

#include "crf/encoder.h"

namespace quillan::crf {

namespace {

using Clock = std::chrono::steady_clock;

// Memory from lbfgs_malloc has to go back through lbfgs_free, not through the delete that
// unique_ptr would use by default.
struct LbfgsFree {
    void operator()(lbfgsfloatval_t* p) const { lbfgs_free(p); }
};

// The pointers are borrowed from train's arguments and locals, which outlive the lbfgs call.
// weights is the count without padding, and last marks the end of the previous iteration's report.
struct Session {
    Encoder* encoder = nullptr;
    const TrainingParameters* params = nullptr;
    const LbfgsTrainer::ProgressHandler* progress = nullptr;
    size_t weights = 0;
    int iterations = 0;
    Clock::time_point last;
    std::exception_ptr failure;
};

lbfgsfloatval_t evaluate(void* instance, const lbfgsfloatval_t* x, lbfgsfloatval_t* g, const int n,
                         const lbfgsfloatval_t /*step*/) {
    auto* session = static_cast<Session*>(instance);
    // n is the padded count, so this also clears the gradient of the extra variables, which train
    // relies on to keep them at zero.
    for (int i = 0; i < n; ++i)
        g[i] = 0.0;
    // An exception must not unwind through the C library: keep it, and let the
    // optimiser run out on a flat, infinite objective.
    if (session->failure)
        return INFINITY;
    try {
        // Only c2 is passed on: with c1 > 0 liblbfgs adds the L1 term itself from orthantwise_c,
        // and adding it here would count it twice.
        const lbfgsfloatval_t fx = session->encoder->evaluate(x, g, session->params->c2);
        // An objective or gradient that overflows (attribute values such as
        // 1e308) would make the optimiser stop at once with all weights zero,
        // which looks like a trained model and is none.
        double squares = 0.0;
        // One sum tests the whole gradient, since an infinity or NaN in any entry carries through
        // to it. A finite entry such as 1e200 is refused too, because its square overflows.
        for (int i = 0; i < n; ++i)
            squares += g[i] * g[i];
        if (!std::isfinite(fx) || !std::isfinite(squares))
            throw std::runtime_error(
                "the objective or its gradient is not finite (are some attribute values too large?)");
        return fx;
    } catch (...) {
        // The encoder may have written part of g before it threw, so g is cleared again.
        session->failure = std::current_exception();
        for (int i = 0; i < n; ++i)
            g[i] = 0.0;
        return INFINITY;
    }
}

// liblbfgs calls this after each completed iteration; returning zero lets it go on, nonzero stops
// it.
int progress(void* instance, const lbfgsfloatval_t* x, const lbfgsfloatval_t* /*g*/, const lbfgsfloatval_t fx,
             const lbfgsfloatval_t xnorm, const lbfgsfloatval_t gnorm, const lbfgsfloatval_t /*step*/, int /*n*/,
             int k, int ls) {
    auto* session = static_cast<Session*>(instance);
    session->iterations = k;
    if (session->failure)
        return 1;
    Clock::time_point now = Clock::now();
    if (*session->progress) {
        IterationReport report;
        report.iteration = k;
        report.objective = fx;
        report.weight_norm = xnorm;
        report.gradient_norm = gnorm;
        report.evaluations = ls;
        // Each comparison adds 0 or 1, and the loop ends at the unpadded count so that padding is
        // not looked at.
        for (size_t i = 0; i < session->weights; ++i)
            report.nonzero_weights += x[i] != 0.0;
        report.seconds = std::chrono::duration<double>(now - session->last).count();
        (*session->progress)(report);
    }
    // The clock is read again after the handler, so time spent in a slow handler is not charged to
    // the next iteration.
    session->last = Clock::now();
    return 0;
}

// Separates outcomes without a usable model from those where the weights reached so far are kept,
// such as the iteration limit or a line search that gave up. The invalid-parameter codes are
// consecutive in lbfgs.h, hence the range test.
bool is_fatal(int status) {
    return status == LBFGSERR_UNKNOWNERROR || status == LBFGSERR_LOGICERROR || status == LBFGSERR_OUTOFMEMORY ||
           status == LBFGSERR_CANCELED || (status >= LBFGSERR_INVALID_N && status <= LBFGSERR_INVALID_ORTHANTWISE_END);
}

// w holds the F state weights first and the L * L transitions after them. For example, fbegin {0,
// 2, 3, 5} with state weights {0.5, 0, 0, 0, -1} gives feature_begin {0, 1, 2}: the middle
// attribute is dropped and the third takes the second range.
Model build_model(const DataSet& data, const Encoder& encoder, const double* w) {
    const size_t F = encoder.num_state_features();
    const size_t L = encoder.num_labels();
    const auto& fbegin = encoder.feature_begin();
    const auto& flabel = encoder.feature_label();

    Dictionary labels = data.labels();
    Dictionary attributes;
    std::vector<uint32_t> feature_begin{0};
    std::vector<uint32_t> feature_label;
    std::vector<double> feature_weight;
    // Features whose weight is exactly zero change no score: leave them out, and an
    // attribute left without features with them.
    for (size_t a = 0; a < encoder.num_attributes(); ++a) {
        size_t before = feature_label.size();
        for (uint32_t f = fbegin[a]; f < fbegin[a + 1]; ++f)
            if (w[f] != 0.0) {
                feature_label.push_back(flabel[f]);
                feature_weight.push_back(w[f]);
            }
        // The name and the end of its range are added together, so names and ranges stay in step.
        // An empty range would also be rejected by Model::check.
        if (feature_label.size() > before) {
            attributes.intern(data.attributes().at(static_cast<uint32_t>(a)));
            feature_begin.push_back(static_cast<uint32_t>(feature_label.size()));
        }
    }
    // Transitions are copied whole, zeros included, because the model stores them as a dense
    // table.
    std::vector<double> transitions(w + F, w + F + L * L);
    return Model(std::move(labels), std::move(attributes), std::move(feature_begin), std::move(feature_label),
                 std::move(feature_weight), std::move(transitions));
}

}  // namespace

std::string lbfgs_status_text(int status) {
    switch (status) {
    case LBFGS_SUCCESS: return "converged (gradient small enough)";
    case LBFGS_STOP: return "stopped (objective improved by less than delta over the period)";
    case LBFGS_ALREADY_MINIMIZED: return "the initial weights are already optimal";
    case LBFGSERR_MAXIMUMITERATION: return "reached the maximum number of iterations";
    case LBFGSERR_ROUNDING_ERROR: return "line search stopped by rounding errors (near the optimum)";
    case LBFGSERR_MINIMUMSTEP: return "line search step became too small";
    case LBFGSERR_MAXIMUMSTEP: return "line search step became too large";
    case LBFGSERR_MAXIMUMLINESEARCH: return "line search reached its maximum number of evaluations";
    case LBFGSERR_WIDTHTOOSMALL: return "line search interval became too small";
    case LBFGSERR_OUTOFINTERVAL: return "line search step left the interval of uncertainty";
    case LBFGSERR_INCORRECT_TMINMAX: return "line search interval became too small";
    case LBFGSERR_INCREASEGRADIENT: return "the search direction does not decrease the objective";
    case LBFGSERR_INVALIDPARAMETERS: return "line search met a negative step";
    case LBFGSERR_OUTOFMEMORY: return "out of memory";
    case LBFGSERR_CANCELED: return "canceled";
    default: return "optimiser error " + std::to_string(status);
    }
}

TrainingResult LbfgsTrainer::train(const DataSet& data, const TrainingParameters& params,
                                   const ProgressHandler& progress_handler) {
    if (data.num_sequences() == 0)
        throw std::invalid_argument("no training data");
    const Clock::time_point start = Clock::now();
    Encoder encoder(data, params.threads);
    const size_t n = encoder.num_weights();
    // Some builds of liblbfgs use SIMD and want a multiple of 16 variables; the extra
    // ones have a zero gradient and stay zero.
    const size_t padded = (n + 15) / 16 * 16;
    // lbfgs takes its variable count as an int, so the padded size must fit before the casts
    // below.
    if (padded > static_cast<size_t>(INT32_MAX))
        throw std::runtime_error("too many CRF weights for the optimiser");
    std::unique_ptr<lbfgsfloatval_t, LbfgsFree> x(lbfgs_malloc(static_cast<int>(padded)));
    if (!x)
        throw std::runtime_error("out of memory for the CRF weights");
    for (size_t i = 0; i < padded; ++i)
        x.get()[i] = 0.0;

    lbfgs_parameter_t p;
    // This fills every field with the library's defaults, so it must come before the assignments
    // that follow.
    lbfgs_parameter_init(&p);
    p.epsilon = params.epsilon;
    p.past = params.period;
    p.delta = params.delta;
    p.max_iterations = params.max_iterations;
    if (params.c1 > 0.0) {
        // OWL-QN: liblbfgs accepts only the backtracking line search with it.
        p.orthantwise_c = params.c1;
        // The L1 term covers all n real weights, transitions included, and leaves out the padding.
        p.orthantwise_start = 0;
        p.orthantwise_end = static_cast<int>(n);
        p.linesearch = LBFGS_LINESEARCH_BACKTRACKING;
    }

    Session session;
    session.encoder = &encoder;
    session.params = &params;
    session.progress = &progress_handler;
    session.weights = n;
    session.last = Clock::now();
    lbfgsfloatval_t fx = 0.0;
    int status = lbfgs(static_cast<int>(padded), x.get(), &fx, evaluate, progress, &session, &p);
    // This comes before the status check because a failed evaluation can end the run with a status
    // that is_fatal lets through, such as a line search that ran out of evaluations.
    if (session.failure)
        std::rethrow_exception(session.failure);
    if (is_fatal(status))
        throw std::runtime_error("CRF training failed: " + lbfgs_status_text(status));

    TrainingResult result;
    result.model = build_model(data, encoder, x.get());
    result.iterations = session.iterations;
    result.objective = fx;
    result.status = status;
    result.status_text = lbfgs_status_text(status);
    result.threads = encoder.threads();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

}  // namespace quillan::crf
