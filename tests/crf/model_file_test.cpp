#include "crf/model.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "crf_test_support.h"
#include "support/test_support.h"

namespace quillan::crf {
namespace {

void expect_same_model(const Model& a, const Model& b) {
    ASSERT_EQ(a.num_labels(), b.num_labels());
    ASSERT_EQ(a.num_attributes(), b.num_attributes());
    for (uint32_t i = 0; i < a.num_labels(); ++i)
        EXPECT_EQ(a.labels().at(i), b.labels().at(i));
    for (uint32_t i = 0; i < a.num_attributes(); ++i) {
        EXPECT_EQ(a.attributes().at(i), b.attributes().at(i));
        EXPECT_EQ(b.attributes().find(a.attributes().at(i)), i);
    }
    EXPECT_EQ(a.feature_begin(), b.feature_begin());
    EXPECT_EQ(a.feature_labels(), b.feature_labels());
    EXPECT_EQ(a.feature_weights(), b.feature_weights());
    EXPECT_EQ(a.transitions(), b.transitions());
}

TEST(ModelFile, RoundTripsThroughItsFile) {
    std::mt19937 rng(8);
    Dictionary labels, attributes;
    // Names with every kind of byte the text format has to escape, and a NUL.
    labels.intern("B:NP");
    labels.intern(std::string("tab\there\nnl\\\0x", 14));
    labels.intern("");
    attributes.intern("w[0]=a:b");
    attributes.intern("\xc3\xa6");
    attributes.intern("__EOS__");
    Model model(std::move(labels), std::move(attributes), {0, 1, 3, 6}, {2, 0, 1, 0, 1, 2},
                {0.5, -1.25, 3e-300, 1e300, -0.0, 7.0}, test::random_vector(rng, 9, 1.0));

    quillan::test::TempDir dir;
    const std::string path = dir.file("m.crf");
    std::string error;
    ASSERT_TRUE(model.save(path, error)) << error;
    Model loaded;
    ASSERT_TRUE(Model::load(path, loaded, error)) << error;
    expect_same_model(model, loaded);
    EXPECT_EQ(loaded.serialize(), quillan::test::read_file(path));

    Model big = test::random_model(rng, 17, 500, 2.0);
    ASSERT_TRUE(big.save(path, error)) << error;  // replaces the first file
    ASSERT_TRUE(Model::load(path, loaded, error)) << error;
    expect_same_model(big, loaded);
    // Nothing but the model is left in the directory.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST(ModelFile, SaveReportsAnUnwritableDirectoryAndLeavesNoFile) {
    quillan::test::TempDir dir;
    std::mt19937 rng(1);
    Model model = test::random_model(rng, 2, 3, 1.0);
    std::string error;
    EXPECT_FALSE(model.save(dir.file("missing/m.crf"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    std::filesystem::create_directory(dir.file("ro"));
    ::chmod(dir.file("ro").c_str(), 0555);
    if (::access(dir.file("ro").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(model.save(dir.file("ro/m.crf"), error));
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("ro")));
    }
}

TEST(ModelFile, RefusesBrokenImages) {
    std::mt19937 rng(12);
    Model model = test::random_model(rng, 4, 20, 1.0);
    const std::string good = model.serialize();
    Model out;
    std::string error;
    ASSERT_TRUE(Model::parse(good.data(), good.size(), out, error));

    // Every truncation, with and without the checksum test.
    for (size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(Model::parse(good.data(), n, out, error, true)) << n;
        EXPECT_FALSE(Model::parse(good.data(), n, out, error, false)) << n;
    }
    // One flipped bit anywhere: the checksum sees it.
    for (size_t i = 0; i < good.size(); i += 7) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x10);
        EXPECT_FALSE(Model::parse(bad.data(), bad.size(), out, error)) << i;
    }
    // An unknown version is named as such.
    std::string v2 = good;
    v2[8] = 2;
    EXPECT_FALSE(Model::parse(v2.data(), v2.size(), out, error));
    EXPECT_NE(error.find("version 2"), std::string::npos) << error;
    // Extra bytes after the end.
    std::string longer = good + std::string(8, '\0');
    EXPECT_FALSE(Model::parse(longer.data(), longer.size(), out, error, false));
    // The refused images left `out` as it was.
    expect_same_model(model, out);
}

TEST(ModelFile, TheSizeTheHeaderImpliesIsCheckedBeforeTheChecksum) {
    std::mt19937 rng(14);
    const std::string good = test::random_model(rng, 3, 5, 1.0).serialize();
    Model out;
    std::string error;
    // A byte more or fewer, and a damaged checksum besides: the size is what
    // the error names, as it is known from the header alone.
    for (const std::string& bad : {good + '\0', good.substr(0, good.size() - 1)}) {
        std::string damaged = bad;
        damaged[32] = static_cast<char>(damaged[32] ^ 1);
        EXPECT_FALSE(Model::parse(damaged.data(), damaged.size(), out, error));
        EXPECT_NE(error.find("size"), std::string::npos) << error;
        EXPECT_EQ(error.find("checksum"), std::string::npos) << error;
    }
    // Only the checksum wrong: named as such.
    std::string damaged = good;
    damaged[32] = static_cast<char>(damaged[32] ^ 1);
    EXPECT_FALSE(Model::parse(damaged.data(), damaged.size(), out, error));
    EXPECT_NE(error.find("checksum mismatch"), std::string::npos) << error;
}

// A model's header followed by a hole up to 8 GiB: refused from its header,
// without mapping or summing the file (which would take seconds and, mapped
// with its pages, gigabytes).
TEST(ModelFile, AHugeSparseFileIsRefusedFromItsHeader) {
    quillan::test::TempDir dir;
    std::mt19937 rng(15);
    const std::string path = dir.write("huge.crf", test::random_model(rng, 3, 5, 1.0).serialize());
    ASSERT_EQ(::truncate(path.c_str(), off_t{8} << 30), 0);
    Model out;
    std::string error;
    EXPECT_FALSE(Model::load(path, out, error));
    EXPECT_NE(error.find("size"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(ModelFile, StructuralChecksHoldWithoutTheChecksum) {
    std::mt19937 rng(13);
    Model model = test::random_model(rng, 3, 4, 1.0);
    const std::string good = model.serialize();
    Model out;
    std::string error;
    auto patch_u32 = [&](size_t pos, uint32_t v) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i)
            bad[pos + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        return bad;
    };
    // Header counts far beyond the image, and a feature label beyond the labels.
    const size_t L = 3, A = 4, F = model.num_features();
    const size_t feature_labels_at = 40 + 4 * (L + 1) + 4 * (A + 1) * 2;
    for (const std::string& bad :
         {patch_u32(12, 0xffffffffu), patch_u32(16, 0x7fffffffu), patch_u32(20, 0xffffffffu), patch_u32(24, 1u << 30),
          patch_u32(12, 0), patch_u32(feature_labels_at, 3), patch_u32(40 + 4, 0xfffffff0u)}) {
        EXPECT_FALSE(Model::parse(bad.data(), bad.size(), out, error, false));
    }
    EXPECT_GT(F, 0u);
}

TEST(Model, ConstructorRefusesInconsistentParts) {
    auto make = [](std::vector<uint32_t> begin, std::vector<uint32_t> labels, std::vector<double> weights,
                   size_t transitions) {
        Dictionary l, a;
        l.intern("A");
        l.intern("B");
        a.intern("x");
        return Model(std::move(l), std::move(a), std::move(begin), std::move(labels), std::move(weights),
                     std::vector<double>(transitions, 0.0));
    };
    EXPECT_NO_THROW(make({0, 2}, {0, 1}, {1, 2}, 4));
    EXPECT_THROW(make({0, 2}, {1, 0}, {1, 2}, 4), std::invalid_argument);   // labels not increasing
    EXPECT_THROW(make({0, 2}, {0, 2}, {1, 2}, 4), std::invalid_argument);   // no label 2
    EXPECT_THROW(make({0, 2}, {0, 1}, {1, 2}, 3), std::invalid_argument);   // transitions not L×L
    EXPECT_THROW(make({0, 0}, {}, {}, 4), std::invalid_argument);            // attribute without feature
    EXPECT_THROW(make({0, 2}, {0, 1}, {1, NAN}, 4), std::invalid_argument);  // weight not finite
}

}  // namespace
}  // namespace quillan::crf
