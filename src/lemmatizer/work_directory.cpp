#include "lemmatizer/work_directory.h"

#include "util/process.h"

#include <sys/stat.h>

#include <map>

namespace quillan {

std::string private_work_directory(const std::string& temp_directory) {
    // One directory per configured directory, not one per call: a server
    // would otherwise pile up directories until it exits.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static std::map<std::string, std::string> made;
    std::string& path = made[temp_directory];
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        path = make_private_temp_dir(temp_directory);
    return path;
}

std::unique_lock<std::mutex> lock_private_work_directory() {
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}

}  // namespace quillan
