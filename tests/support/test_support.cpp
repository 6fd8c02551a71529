#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace quillan::test {

TempDir::TempDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    fs::create_directories(base);
    std::string pattern = base + "/quillan-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed in " + base);
    m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const { return m_path + "/" + name; }

std::string TempDir::write(const std::string& name, const std::string& contents) const {
    std::string p = file(name);
    fs::create_directories(fs::path(p).parent_path());
    write_file(p, contents);
    return p;
}

std::string source_dir() { return QUILLAN_SOURCE_DIR; }
std::string binary_dir() { return QUILLAN_BINARY_DIR; }
std::string test_data_dir() { return source_dir() + "/tests/data"; }

std::string corpora_dir() {
    std::error_code ec;
    if (fs::is_directory(QUILLAN_CORPORA_DIR, ec))
        return QUILLAN_CORPORA_DIR;
    return "";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << contents;
}

}  // namespace quillan::test
