// quillan-lemmatizer WORDS LEMMA_LIST SUFFIX_RULES MIN_STEM MAX_CANDIDATES WORK_PATH
//
// Quillan's own lemmatizer (lemmatizer/suffix_lemmatizer.h): writes one
// candidate line per word form of WORDS (one a line) to standard output.
// LEMMA_LIST and SUFFIX_RULES are one part of speech's lemma list and suffix
// rules; MIN_STEM is the shortest stem in bytes a rule may leave and
// MAX_CANDIDATES the most candidates per word form (the engine passes 2 and 5);
// WORK_PATH is not used. Exit status 2 for a wrong number of arguments, 1 for
// a file that cannot be read or output that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "lemmatizer/suffix_lemmatizer.h"
#include "util/program_main.h"

namespace {

// What the shell stand-in asks of its files: readable, and not a directory.
bool readable(const char* path) {
    struct stat info;
    return access(path, R_OK) == 0 && stat(path, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool read_words(const char* path, std::string& words) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    words.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int run(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << quillan::kOwnLemmatizerUsage << '\n';
        return 2;
    }
    for (int i = 1; i <= 3; ++i) {
        if (!readable(argv[i])) {
            std::cerr << quillan::kOwnLemmatizerName << ": cannot read " << argv[i] << '\n';
            return 1;
        }
    }
    quillan::SuffixLemmatizer lemmatizer;
    std::string unreadable;
    std::string words;
    if (!read_words(argv[1], words) || !lemmatizer.load(argv[2], argv[3], unreadable)) {
        std::cerr << quillan::kOwnLemmatizerName << ": cannot read " << (unreadable.empty() ? argv[1] : unreadable)
                  << '\n';
        return 1;
    }
    // Numbers as awk reads them: the longest prefix strtod accepts.
    const std::string out =
        lemmatizer.answer_all(words, std::strtod(argv[4], nullptr), std::strtod(argv[5], nullptr));
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::cerr << quillan::kOwnLemmatizerName << ": cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return quillan::run_program_main(argc, argv, run); }
