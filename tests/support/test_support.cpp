#include "test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/wait.h>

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

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

std::string program_path(const std::string& name) { return binary_dir() + "/bin/" + name; }

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options) {
    TempDir io;
    std::string cmd;
    if (!options.cwd.empty())
        cmd += "cd " + quote(options.cwd) + " && ";
    cmd += "env";
    if (!options.path_prepend.empty()) {
        std::string path;
        for (const auto& p : options.path_prepend)
            path += p + ":";
        const char* old = std::getenv("PATH");
        path += old ? old : "/usr/bin:/bin";
        cmd += " " + quote("PATH=" + path);
    }
    for (const auto& e : options.env)
        cmd += " " + quote(e);
    cmd += " " + quote(program.find('/') == std::string::npos ? program_path(program) : program);
    for (const auto& a : args)
        cmd += " " + quote(a);
    if (options.stdin_text.empty())
        cmd += " </dev/null";
    else
        cmd += " <" + quote(io.write("stdin", options.stdin_text));
    cmd += " >" + quote(io.file("stdout")) + " 2>" + quote(io.file("stderr"));
    int rc = std::system(cmd.c_str());
    ProgramResult r;
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    r.out = read_file(io.file("stdout"));
    r.err = read_file(io.file("stderr"));
    return r;
}

std::string without_log_paths(const std::string& out) {
    std::string kept;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        end = end == std::string::npos ? out.size() : end + 1;
        if (out.compare(start, 10, "log path: ") != 0)
            kept.append(out, start, end - start);
        start = end;
    }
    return kept;
}

}  // namespace quillan::test
