/*
 * Gives the lemmatizer's answers inside the process and remembers two things between calls: which
 * program files are the own lemmatizer, and the models already loaded. Both are kept by path
 * together with a file stamp, and a stamp that no longer matches makes the file be read again. One
 * mutex guards both maps, while the answering itself runs outside it on a shared, constant
 * lemmatizer.
 */
#include "lemmatizer/own_lemmatizer.h"

#include "lemmatizer/suffix_lemmatizer.h"
#include "util/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace quillan {

namespace {

// A file as it is now: when any of these changes, what was read from it is stale.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long modified_seconds = 0;
    long modified_nanoseconds = 0;

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified_seconds == other.modified_seconds && modified_nanoseconds == other.modified_nanoseconds;
    }
};

// The caller also gets the whole stat result, so that a size it uses belongs to the same look at
// the file as the stamp.
bool stamp_of(const std::string& path, FileStamp& stamp, struct stat& info) {
    if (stat(path.c_str(), &info) != 0)
        return false;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified_seconds = static_cast<long>(info.st_mtim.tv_sec);
    stamp.modified_nanoseconds = static_cast<long>(info.st_mtim.tv_nsec);
    return true;
}

bool holds_usage_line(const std::string& path, off_t size) {
    // The program is small; a file far larger is not it.
    if (size > (64 << 20))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The buffer has the size stat gave and is then cut to the bytes really read, so a file that
    // shrank in between leaves no padding behind.
    std::string contents(static_cast<std::size_t>(size), '\0');
    contents.resize(std::fread(contents.data(), 1, contents.size(), file));
    std::fclose(file);
    return contents.find(kOwnLemmatizerUsage) != std::string::npos;
}

std::string base_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct LoadedModels {
    FileStamp lemma_list;
    FileStamp suffix_rules;
    std::shared_ptr<const SuffixLemmatizer> lemmatizer;
};

// Process-wide: engines in several threads share what is read once.
struct OwnLemmatizerState {
    std::mutex mutex;
    std::map<std::string, std::pair<FileStamp, bool>> programs;
    std::map<std::pair<std::string, std::string>, LoadedModels> models;
};

OwnLemmatizerState& state() {
    // Allocated once and never freed, so threads still running while the process exits do not meet
    // a destroyed mutex or map.
    static OwnLemmatizerState* s = new OwnLemmatizerState;
    return *s;
}

// Models of many configurations are not kept for ever.
constexpr std::size_t kMaxKeptModels = 256;

// The lemmatizer of these files as they are now, read when it is not kept yet.
std::shared_ptr<const SuffixLemmatizer> current_lemmatizer(const std::string& lemma_list,
                                                           const std::string& suffix_rules, std::string& unreadable) {
    LoadedModels current;
    struct stat info;
    // The stamps are taken before the files are read. If a file changes in between, the newer
    // contents are kept under the older stamp, and the next call reads them again. Where both
    // paths are the same, suffix_rules keeps its default stamp, which compares equal on later
    // calls.
    const bool stamped = stamp_of(lemma_list, current.lemma_list, info) &&
                         (suffix_rules == lemma_list || stamp_of(suffix_rules, current.suffix_rules, info));
    std::shared_ptr<const SuffixLemmatizer> lemmatizer;
    {
        OwnLemmatizerState& s = state();
        // The lock is held during loading as well: a second thread that wants the same models
        // waits and then finds them, instead of reading them a second time.
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto key = std::make_pair(lemma_list, suffix_rules);
        auto loaded = s.models.find(key);
        if (stamped && loaded != s.models.end() && loaded->second.lemma_list == current.lemma_list &&
            loaded->second.suffix_rules == current.suffix_rules) {
            lemmatizer = loaded->second.lemmatizer;
        } else {
            auto fresh = std::make_shared<SuffixLemmatizer>();
            if (!fresh->load(lemma_list, suffix_rules, unreadable)) {
                // Dropping the entry keeps a model of the earlier files from being found under
                // this key after a failed load.
                s.models.erase(key);
                return nullptr;
            }
            lemmatizer = fresh;
            if (stamped) {
                // At the limit the whole map is emptied. Callers still answering from a dropped
                // model hold their own shared pointer, so it lives until they finish.
                if (s.models.size() >= kMaxKeptModels)
                    s.models.clear();
                current.lemmatizer = std::move(fresh);
                s.models[key] = std::move(current);
            }
        }
    }
    return lemmatizer;
}

}  // namespace

bool is_own_lemmatizer(const std::string& program) {
    // The name is compared first because it costs no file access; other programs leave here.
    if (base_name(program) != kOwnLemmatizerName)
        return false;
    const std::string file = program_file(program);
    FileStamp stamp;
    struct stat info;
    if (file.empty() || !stamp_of(file, stamp, info))
        return false;
    OwnLemmatizerState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto known = s.programs.find(file);
    if (known != s.programs.end() && known->second.first == stamp)
        return known->second.second;
    const bool own = holds_usage_line(file, info.st_size);
    // A negative answer is remembered too, so a different program of the same name is not searched
    // again until its stamp changes.
    s.programs[file] = {stamp, own};
    return own;
}

bool own_lemmatizer_output(const std::set<std::string>& forms, const std::string& lemma_list,
                           const std::string& suffix_rules, std::string& output, std::string& unreadable) {
    output.clear();
    const std::shared_ptr<const SuffixLemmatizer> lemmatizer = current_lemmatizer(lemma_list, suffix_rules, unreadable);
    if (!lemmatizer)
        return false;
    std::string word_list;
    for (const std::string& form : forms) {
        word_list += form;
        word_list += '\n';
    }
    // 2 and 5 are the same shortest stem and candidate limit the drivers put on the command line;
    // they must change together, or the two ways of running would answer differently.
    output = lemmatizer->answer_all(word_list, 2, 5);
    return true;
}

bool preload_own_lemmatizer(const std::string& lemma_list, const std::string& suffix_rules) {
    std::string unreadable;
    return current_lemmatizer(lemma_list, suffix_rules, unreadable) != nullptr;
}

}  // namespace quillan
