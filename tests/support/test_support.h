// Helpers shared by the test programs: private temporary folders, the paths of
// the source tree, the build tree and the annotated corpora, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quillan::test {

// A fresh directory below $TMPDIR (or /tmp), removed with everything in it when
// the object goes out of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes `contents` to path()/name (creating parent folders) and gives the full path.
    std::string write(const std::string& name, const std::string& contents) const;

private:
    std::string m_path;
};

// Root of the source tree (the checkout).
std::string source_dir();
// Root of the build tree; programs are in binary_dir() + "/bin".
std::string binary_dir();
// Shipped test fixtures: source_dir() + "/tests/data".
std::string test_data_dir();
// The annotated corpora folder, or "" when it is not there (a user's checkout).
std::string corpora_dir();

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& contents);

}  // namespace quillan::test

// Skips the current test, saying why, when the corpora folder is absent.
#define QUILLAN_REQUIRE_CORPORA()                                                         \
    do {                                                                                  \
        if (::quillan::test::corpora_dir().empty())                                       \
            GTEST_SKIP() << "annotated corpora not found (QUILLAN_CORPORA_DIR); skipped"; \
    } while (0)
