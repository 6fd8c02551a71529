// The SVM attribute against a small probability model trained here with LIBSVM.
#include <gtest/gtest.h>

#include <libsvm/svm.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Kandrith/SVMFeature.h"
#include "support/test_support.h"
#include "util/common_utils.h"

namespace {

using quillan::SVMFeature;
using quillan::SvmModelPtr;
using quillan::test::TempDir;

// Swallows the progress text that LIBSVM prints while training; train_model installs it before it
// calls svm_train.
void quiet(const char*) {}

// Trains a two-class RBF model on sparse binary vectors and saves it: the
// first example is of class 1, so class 1 comes first in LIBSVM's label order.
std::string train_model(const TempDir& dir, const std::string& name, bool probability) {
    // Class 1 leans on 3, 7 and 12 and class 0 on 1, 2 and 5, with a few rows that cross over,
    // such as {1, 2, 12} for class 0.
    const std::vector<std::pair<double, std::vector<int>>> examples = {
        {1, {3, 7, 12}}, {0, {1, 2, 5}},  {1, {3, 7}},     {0, {1, 5}},    {1, {7, 12}},   {0, {2, 5}},
        {1, {3, 12}},    {0, {1, 2}},     {1, {3, 7, 9}},  {0, {2, 5, 9}}, {1, {7, 12, 4}}, {0, {1, 4}},
        {1, {3, 4, 12}}, {0, {1, 2, 12}}, {1, {3, 7, 12}}, {0, {1, 2, 5}}, {1, {3, 9}},     {0, {5, 9}},
        {1, {12}},       {0, {2}},        {1, {3, 7, 2}},  {0, {1, 5, 7}},
    };
    std::vector<std::vector<svm_node>> rows;
    std::vector<svm_node*> x;
    std::vector<double> y;
    for (const auto& [label, features] : examples) {
        std::vector<svm_node> row;
        std::vector<int> sorted = features;
        // LIBSVM compares two sparse rows by walking both in ascending index order, so {7, 12, 4}
        // has to become {4, 7, 12} first.
        std::sort(sorted.begin(), sorted.end());
        for (int f : sorted)
            row.push_back(svm_node{f, 1.0});
        // Index -1 ends a row; LIBSVM is given no length and reads on until it meets this node.
        row.push_back(svm_node{-1, 0.0});
        rows.push_back(row);
        y.push_back(label);
    }
    // The pointers come from the stored rows, since the loop's own row is gone by now. The rows
    // must also outlive the saving below: a freshly trained model points into them instead of
    // copying its support vectors.
    for (auto& row : rows)
        x.push_back(row.data());
    svm_problem problem{static_cast<int>(y.size()), y.data(), x.data()};
    svm_parameter parameter{};
    parameter.svm_type = C_SVC;
    parameter.kernel_type = RBF;
    parameter.gamma = 0.4;
    parameter.C = 2;
    parameter.cache_size = 10;
    parameter.eps = 1e-3;
    parameter.shrinking = 1;
    // Decides whether the saved file carries the probability information that the loader and init
    // ask for.
    parameter.probability = probability ? 1 : 0;
    svm_set_print_string_function(quiet);
    EXPECT_EQ(svm_check_parameter(&problem, &parameter), nullptr);
    svm_model* model = svm_train(&problem, &parameter);
    const std::string path = dir.file(name);
    EXPECT_EQ(svm_save_model(path.c_str(), model), 0);
    svm_free_and_destroy_model(&model);
    return path;
}

// Trains and loads a fresh model for each test, and gets expected values from LIBSVM directly, so
// SVMFeature is never checked against itself.
class SvmFeatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_model = quillan::load_svm_probability_model(train_model(m_dir, "p.model", true), error);
        ASSERT_TRUE(m_model) << error;
    }

    // LIBSVM's estimate for the first class, for a node array written out by hand.
    double reference(const std::vector<int>& indexes) const {
        std::vector<svm_node> nodes;
        // Neither sorts nor drops repeats: {12, 3, 7} reaches LIBSVM in just that order, which
        // lets a test show that order matters.
        for (int i : indexes)
            nodes.push_back(svm_node{i, 1.0});
        nodes.push_back(svm_node{-1, 0.0});
        // LIBSVM writes one probability per class in its label order, so p[0] belongs to class 1.
        std::vector<double> p(static_cast<std::size_t>(svm_get_nr_class(m_model.get())));
        svm_predict_probability(m_model.get(), nodes.data(), p.data());
        return p[0];
    }

    TempDir m_dir;
    // Owns the model; the tests lend its raw pointer to an SVMFeature that is local to the test
    // and so goes first.
    SvmModelPtr m_model;
    // Texts as they stand in training files: "w=x:y" is written escaped.
    const std::map<std::string, int> m_table = {
        {"a", 3}, {"b", 7}, {"c", 12}, {"w=x\\:y", 1}, {"__BOS__", 5},
    };
};

TEST_F(SvmFeatureTest, ClassificationAsksTheModelWithSortedDistinctNodes) {
    int labels[2];
    svm_get_labels(m_model.get(), labels);
    ASSERT_EQ(labels[0], 1);
    // The model tells node orders and repeats apart, so the checks below see them.
    ASSERT_NE(reference({3, 7, 12}), reference({12, 3, 7}));
    ASSERT_NE(reference({3, 7, 12}), reference({3, 3, 7, 12}));
    EXPECT_GT(reference({3, 7, 12}), 0.5);
    EXPECT_LT(reference({1, 5}), 0.5);

    SVMFeature feature;
    ASSERT_TRUE(feature.init(m_model.get(), &m_table));
    struct Case {
        std::vector<std::string> attributes;
        std::vector<int> nodes;
    };
    // In the first case "unknown" has no table entry and adds no node, and the second "a" is
    // dropped. An item without known attributes still gets a value, that of the empty vector.
    const std::vector<Case> cases = {
        {{"c", "a", "b", "a", "unknown"}, {3, 7, 12}},
        {{"w=x:y", "__BOS__"}, {1, 5}},  // looked up as written in training files
        {{"w=x\\:y"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        CRFSuite::Item item;
        for (const auto& a : c.attributes)
            item.emplace_back(a, 1.0);
        feature.create_classification_feature(item);
        // The attribute is appended behind the existing ones, even when none of them gave a node.
        ASSERT_EQ(item.size(), c.attributes.size() + 1);
        EXPECT_EQ(item.back().attr, "SVM");
        EXPECT_DOUBLE_EQ(item.back().value, reference(c.nodes)) << c.attributes.size();
    }
}

TEST_F(SvmFeatureTest, TrainingFormWritesTheProbabilityAfterATab) {
    SVMFeature feature;
    ASSERT_TRUE(feature.init(m_model.get(), &m_table));
    std::ostringstream os;
    // The empty field between two tabs, the repeated "a" and the unknown "other" add nothing,
    // which leaves nodes 3, 7 and 12.
    feature.create_training_feature(os, "c\ta\tb\t\ta\tother\t");
    // Here the text is already escaped and matches the table as it stands, unlike the raw
    // attributes of an item.
    feature.create_training_feature(os, "w=x\\:y\t__BOS__\t");
    EXPECT_EQ(os.str(), "\tSVM:" + quillan::convert_to_string(reference({3, 7, 12})) + "\tSVM:" +
                            quillan::convert_to_string(reference({1, 5})));
    // The expected text above uses the same number conversion, so this pins separately that a
    // plain decimal is written.
    EXPECT_NE(os.str().find("\tSVM:0."), std::string::npos) << os.str();
}

TEST_F(SvmFeatureTest, ModelsWithoutProbabilitiesAreRefused) {
    const std::string plain = train_model(m_dir, "plain.model", false);
    std::string error;
    EXPECT_FALSE(quillan::load_svm_probability_model(plain, error));
    EXPECT_EQ(error, "the SVM model " + plain +
                         " has no probability information; train a classifier with probability estimates "
                         "(svm-train -b 1)");

    EXPECT_FALSE(quillan::load_svm_probability_model(m_dir.file("missing.model"), error));
    EXPECT_EQ(error, "cannot read the SVM model " + m_dir.file("missing.model") + ": No such file or directory");
    const std::string junk = m_dir.write("junk.model", "not a model\n");
    EXPECT_FALSE(quillan::load_svm_probability_model(junk, error));
    EXPECT_NE(error.find(junk), std::string::npos);

    // Loaded with LIBSVM itself, because the project's loader refuses this file and init's own
    // check would not be reached.
    svm_model* without = svm_load_model(plain.c_str());
    ASSERT_NE(without, nullptr);
    SVMFeature feature;
    EXPECT_FALSE(feature.init(without, &m_table));
    CRFSuite::Item item;
    // After a failed init both methods throw instead of writing a value.
    EXPECT_THROW(feature.create_classification_feature(item), std::logic_error);
    std::ostringstream os;
    EXPECT_THROW(feature.create_training_feature(os, "a\t"), std::logic_error);
    svm_free_and_destroy_model(&without);
}

}  // namespace
