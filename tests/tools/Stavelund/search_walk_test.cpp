// The coefficient search's walk with a scripted evaluator, the reading of the
// evaluator's accuracy line, and the command line.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Stavelund/StavelundParams.h"

namespace {

using namespace quillan;

TEST(AccuracyLine, Table) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"accuracy\n0.91\n", 0.91},
        {"header\n  0.91 of 100 tokens\nmore\n", 0.91},  // the number at the start of the second line
        {"header\n\t0.5\t\n", 0.5},
        {"0.75\n", 0},        // one line with its line end: the second read finds nothing
        {"0.75", 0.75},       // one line without it: the first line stays
        {"", 0},
        {"header\nnone\n", 0},  // a second line that does not begin with a number
        {"header\n", 0},
        {"header\n-1.5e-1", -0.15},
        {"ERROR 2", 0},       // what exec gives when no shell could be started
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(parse_accuracy_output(c.first), c.second) << '"' << c.first << '"';
}

// A trial runner that answers from a script: value -> accuracy, or failure.
struct ScriptedTrials {
    std::map<double, double> accuracy;  // a value not listed fails
    std::vector<double> tried;
    TrialRunner runner(int expected_coefficient) {
        return [this, expected_coefficient](int coefficient, double value) {
            EXPECT_EQ(coefficient, expected_coefficient);
            tried.push_back(value);
            TrialOutcome outcome;
            auto found = accuracy.find(value);
            if (found == accuracy.end()) {
                outcome.problem = "the trainer ended with status 1";
                return outcome;
            }
            outcome.scored = true;
            outcome.accuracy = found->second;
            return outcome;
        };
    }
};

TEST(SearchWalk, RisingThenFalling) {
    // c2: rising at 1, 2, 3, falling at 4; 0 does not beat 3.
    ScriptedTrials trials;
    trials.accuracy = {{1, 0.80}, {2, 0.85}, {3, 0.90}, {4, 0.88}, {0, 0.70}};
    std::ostringstream statistics;
    std::ostringstream messages;
    double best_value = -99;
    double best_accuracy = 0;
    EXPECT_EQ(walk_coefficient(2, 1.0, trials.runner(2), statistics, best_value, best_accuracy, messages), 5);
    EXPECT_EQ(trials.tried, (std::vector<double>{1, 2, 3, 4, 0}));
    EXPECT_EQ(best_value, 3);
    EXPECT_DOUBLE_EQ(best_accuracy, 0.90);
    EXPECT_EQ(statistics.str(),
              "best hyperparameter 2: 1 accuracy: 0.8\n"
              "best hyperparameter 2: 2 accuracy: 0.85\n"
              "best hyperparameter 2: 3 accuracy: 0.9\n");
    EXPECT_EQ(messages.str(), "");

    // The c1 search starts at 0 against the best accuracy of the c2 search:
    // no gain there turns it to 0 again, and it ends.
    ScriptedTrials c1;
    c1.accuracy = {{0, 0.89}};
    EXPECT_EQ(walk_coefficient(1, 0.0, c1.runner(1), statistics, best_value, best_accuracy, messages), 2);
    EXPECT_EQ(c1.tried, (std::vector<double>{0, 0}));
    EXPECT_EQ(best_value, 3);
    EXPECT_EQ(statistics.str().find("best hyperparameter 1"), std::string::npos);
}

TEST(SearchWalk, AfterTheTurnDownWhileEachTrialGains) {
    ScriptedTrials trials;
    trials.accuracy = {{1, 0.5}, {0, 0.6}, {-1, 0.7}, {-2, 0.65}};
    std::ostringstream statistics;
    std::ostringstream messages;
    double best_value = 1;
    double best_accuracy = 0.55;  // what an earlier search reached
    EXPECT_EQ(walk_coefficient(2, 1.0, trials.runner(2), statistics, best_value, best_accuracy, messages), 4);
    EXPECT_EQ(trials.tried, (std::vector<double>{1, 0, -1, -2}));
    EXPECT_EQ(best_value, -1);
    EXPECT_DOUBLE_EQ(best_accuracy, 0.7);
    EXPECT_EQ(statistics.str(),
              "best hyperparameter 2: 0 accuracy: 0.6\n"
              "best hyperparameter 2: -1 accuracy: 0.7\n");
}

TEST(SearchWalk, NoGainTriesTheStartAndZero) {
    // An evaluator that never exceeds 0: two trials each, no line written.
    for (double start : {1.0, 0.0}) {
        ScriptedTrials trials;
        trials.accuracy = {{1, 0}, {0, 0}};
        std::ostringstream statistics;
        std::ostringstream messages;
        double best_value = 7;
        double best_accuracy = 0;
        walk_coefficient(2, start, trials.runner(2), statistics, best_value, best_accuracy, messages);
        EXPECT_EQ(trials.tried, (std::vector<double>{start, 0})) << start;
        EXPECT_EQ(statistics.str(), "");
        EXPECT_EQ(best_value, 7) << "no gain, no value";
    }
}

TEST(SearchWalk, FailedTrialIsNeverCredited) {
    // The trial at 2 fails (a training that wrote no model): it neither
    // counts as a gain nor ends the search before the turn.
    ScriptedTrials trials;
    trials.accuracy = {{1, 0.6}, {0, 0.7}};
    std::ostringstream statistics;
    std::ostringstream messages;
    double best_value = 0;
    double best_accuracy = 0;
    EXPECT_EQ(walk_coefficient(2, 1.0, trials.runner(2), statistics, best_value, best_accuracy, messages), 2);
    // -1 fails as well: the trainer refuses negative coefficients.
    EXPECT_EQ(trials.tried, (std::vector<double>{1, 2, 0, -1}));
    EXPECT_EQ(best_value, 0);
    EXPECT_DOUBLE_EQ(best_accuracy, 0.7);
    EXPECT_EQ(statistics.str(),
              "best hyperparameter 2: 1 accuracy: 0.6\n"
              "best hyperparameter 2: 0 accuracy: 0.7\n");
    EXPECT_EQ(messages.str(),
              "trial c2=2 failed: the trainer ended with status 1; not credited\n"
              "trial c2=-1 failed: the trainer ended with status 1; not credited\n");
}

StavelundParams parse(std::vector<std::string> args, bool* went_on = nullptr) {
    args.insert(args.begin(), "Stavelund");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    StavelundParams params;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool result = read_cmd(params, static_cast<int>(args.size()), argv.data());
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    if (went_on)
        *went_on = result;
    return params;
}

TEST(StavelundCommandLine, Options) {
    StavelundParams p = parse({"-e", "eval", "-i", "in.conll", "-o", "out", "-s", "stats", "-L", "lex", "-l", "la",
                               "-u", "tmp", "-t", "train.crf", "-v", "9", "-x"});
    EXPECT_EQ(p.eval_program, "eval");
    EXPECT_EQ(p.input_filename, "in.conll");
    EXPECT_EQ(p.output_filename, "out");
    EXPECT_EQ(p.statistics_output_filename, "stats");
    EXPECT_EQ(p.lexicon_filename, "lex");
    EXPECT_EQ(p.language, "la");
    EXPECT_EQ(p.temp_directory, "tmp");
    EXPECT_EQ(p.training_filename, "train.crf");

    p = parse({"--input_filename", "i2", "--output_filename=o2", "--statistics_output_filename", "s2",
               "--lexicon_filename", "l2", "--temporary_directory", "t2", "--language", "en", "--verbose", "x",
               "--training_filename", "c2"});
    EXPECT_EQ(p.input_filename, "i2");
    EXPECT_EQ(p.output_filename, "o2");
    EXPECT_EQ(p.statistics_output_filename, "s2");
    EXPECT_EQ(p.lexicon_filename, "l2");
    EXPECT_EQ(p.temp_directory, "t2");
    EXPECT_EQ(p.language, "en");
    EXPECT_EQ(p.training_filename, "c2");

    bool went_on = true;
    p = parse({"-i", "a", "-h", "-o", "b"}, &went_on);
    EXPECT_FALSE(went_on);
    EXPECT_EQ(p.output_filename, "");
}

}  // namespace
