// Replay driver for fuzz targets in builds without libFuzzer: feeds the target
// every file of the given seed folders, then a fixed series of pseudo-random
// inputs (the same every run), so the sanitizer build exercises the target too.
//
//   <target> [--random=N] [--max-len=N] [seed-dir-or-file...]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void run_file(const std::filesystem::path& p, size_t& count) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    ++count;
}

int main(int argc, char** argv) {
    size_t random_runs = 1000;
    size_t max_len = 4096;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--random=", 9) == 0)
            random_runs = std::strtoul(argv[i] + 9, nullptr, 10);
        else if (std::strncmp(argv[i], "--max-len=", 10) == 0)
            max_len = std::strtoul(argv[i] + 10, nullptr, 10);
        else
            seeds.push_back(argv[i]);
    }

    size_t count = 0;
    std::vector<std::vector<uint8_t>> pool;
    for (const auto& s : seeds) {
        std::error_code ec;
        if (std::filesystem::is_directory(s, ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(s, ec))
                if (e.is_regular_file()) {
                    run_file(e.path(), count);
                    std::ifstream in(e.path(), std::ios::binary);
                    pool.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                }
        } else if (std::filesystem::is_regular_file(s, ec)) {
            run_file(s, count);
        }
    }

    // Random inputs: half pure noise, half seeds with a few bytes flipped,
    // inserted or cut, which reaches deeper than noise alone.
    std::mt19937_64 rng(12345);
    for (size_t i = 0; i < random_runs; ++i) {
        std::vector<uint8_t> buf;
        if (!pool.empty() && (i % 2 == 1)) {
            buf = pool[rng() % pool.size()];
            size_t edits = 1 + rng() % 8;
            for (size_t e = 0; e < edits; ++e) {
                size_t kind = rng() % 3;
                if (kind == 0 && !buf.empty())
                    buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
                else if (kind == 1)
                    buf.insert(buf.begin() + (buf.empty() ? 0 : rng() % buf.size()), static_cast<uint8_t>(rng()));
                else if (!buf.empty())
                    buf.resize(rng() % buf.size());
            }
            if (buf.size() > max_len)
                buf.resize(max_len);
        } else {
            size_t len = rng() % (max_len + 1);
            buf.resize(len);
            for (auto& b : buf)
                b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : "aeiou <>/&;:\\.\n\t#-0123456789"[rng() % 28]);
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
        ++count;
    }
    std::printf("replayed %zu inputs without a finding\n", count);
    return 0;
}
