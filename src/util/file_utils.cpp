/*
 * Finds configuration files, reads text files into strings, lists and maps, walks directory trees
 * and writes the outputs of tools. The line-based readers share for_each_line, which hands each
 * line to a callback, and differ in how they trim and cut it. Directory walks build on
 * read_directory_entries, whose sorted names give them a fixed order, and leave it to a visitor
 * whether to go deeper. For outputs the order of calls matters: inputs are registered with an
 * OutputPathGuard, the output name is claimed, the input is checked, and only then is the output
 * opened, because opening empties it.
 */
#include "util/common_utils.h"
#include "util/file_utils.h"
#include "util/library_output.h"

#include <dirent.h>
#include <sys/stat.h>

#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace quillan {

namespace {

const char* const WHITE_SPACE = " \t\n\v\f\r";

// Cuts white space at both ends only: " a b \n" gives "a b". A text of nothing but white space
// gives "".
std::string trim(const std::string& s) {
    const size_t first = s.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos)
        return std::string();
    // This search cannot fail, since a character that is not white space was found above.
    const size_t last = s.find_last_not_of(WHITE_SPACE);
    return s.substr(first, last - first + 1);
}

// Calls `on_line` for every line of the file, without its line end (LF or
// CR LF). `on_line` gives false to stop early. A file that cannot be opened
// has no lines.
template <typename OnLine>
void for_each_line(const std::string& filename, OnLine on_line) {
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return;
    std::string line;
    // A last line without a line end is still delivered, and an empty file gives no line at all.
    while (std::getline(in, line)) {
        // Only one CR is removed; further ones belong to the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!on_line(line))
            return;
    }
}

// The trimmed non-empty lines cut at the first occurrence of `separator`:
// calls add(key, value) with the value beginning one character after it.
template <typename Add>
void read_separated_lines(const std::string& filename, const std::string& separator, Add add) {
    // Only the ends of the whole line are trimmed, not the parts around the separator: "a = b" cut
    // at "=" gives the key "a " and the value " b".
    for_each_line(filename, [&](const std::string& raw_line) {
        const std::string line = trim(raw_line);
        if (line.empty())
            return true;
        // A line without the separator is passed over without a message, and reading goes on.
        const size_t pos = line.find(separator);
        if (pos == std::string::npos)
            return true;
        add(line.substr(0, pos), line.substr(pos + 1));
        return true;
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration and file tests
// ---------------------------------------------------------------------------

std::string get_system_config_dir() {
    // A variable that is set but empty counts as not set.
    const char* dir = std::getenv("QUILLAN_CONFIG_DIR");
    if (dir && *dir)
        return dir;
    return "/etc/quillan";
}

namespace {

// $HOME/.<name> when HOME is set and not empty, else "".
std::string home_config_candidate(const std::string& name) {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/." + name : std::string();
}

// The candidate when it exists, else "".
std::string existing(const std::string& candidate) {
    return !candidate.empty() && file_exists(candidate) ? candidate : std::string();
}

}  // namespace

// The copy in the home directory wins over the one in the system directory. The result is "" when
// neither exists, so the caller has to test it before opening.
std::string get_config_path(const std::string& config_filename) {
    const std::string home = existing(home_config_candidate(config_filename));
    if (!home.empty())
        return home;
    library_output() << "Warning: configuration file " << config_filename << " was not found!" << std::endl;
    return existing(get_system_config_dir() + "/" + config_filename);
}

// Lists the places in order of preference without testing whether they exist. With HOME=/h, the
// names "q" and "q-host" give /h/.q-host, /h/.q and then q in the system directory. That last
// entry is always added, so the list is never empty, even without HOME; the host name is looked
// for only in the home directory.
std::vector<std::string> config_file_candidates(const std::string& config_filename,
                                                const std::string& host_config_filename) {
    std::vector<std::string> candidates;
    for (const std::string* name : {&host_config_filename, &config_filename}) {
        // An empty name must be left out: it would give "$HOME/.", the home directory itself,
        // which file_exists would accept.
        const std::string candidate = name->empty() ? std::string() : home_config_candidate(*name);
        if (!candidate.empty())
            candidates.push_back(candidate);
    }
    candidates.push_back(get_system_config_dir() + "/" + config_filename);
    return candidates;
}

// Gives the first candidate that exists, so the order of config_file_candidates decides which file
// wins; "" means none does.
std::string find_config_file(const std::string& config_filename, const std::string& host_config_filename) {
    for (const std::string& candidate : config_file_candidates(config_filename, host_config_filename)) {
        if (file_exists(candidate))
            return candidate;
    }
    return std::string();
}

// stat() follows symbolic links, so a link to nothing counts as missing, as does a path that may
// not be examined. A directory counts as existing.
bool file_exists(const std::string& filename) {
    struct stat st;
    return stat(filename.c_str(), &st) == 0;
}

// Gives -1 when the file cannot be examined, which keeps it apart from an empty file with size 0.
int get_file_size(const std::string& filename) {
    struct stat st;
    if (stat(filename.c_str(), &st) != 0)
        return -1;
    // A size beyond int is capped instead of wrapping round to a wrong or negative number, so
    // INT_MAX means "at least this much".
    if (st.st_size > INT_MAX)
        return INT_MAX;
    return static_cast<int>(st.st_size);
}

// Each entry is a pair of option name and filename. The array must end with an entry whose option
// name is empty, or the loop reads past its end.
bool check_filenames(std::string (*options)[2]) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; !options[i][0].empty(); ++i)
        files.emplace_back(options[i][0], options[i][1]);
    return check_filenames(files);
}

// Stops at the first missing file, so at most one is reported per call.
bool check_filenames(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& file : files) {
        // An empty filename passes without a test, so an option without a value is no error.
        if (!file.second.empty() && !file_exists(file.second)) {
            library_output() << "File with name " << file.first << " does not exist! (Filename: " << file.second
                             << ")" << std::endl;
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Whole-file readers
// ---------------------------------------------------------------------------

std::string read_file_contents(const std::string& filename) {
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        return std::string();
    std::string contents;
    char buffer[65536];
    // The last block is usually short: read() then fails but gcount() still tells how many bytes
    // came. A file of 70000 bytes gives 65536 and then 4464; without the gcount() test the second
    // part would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        contents.append(buffer, static_cast<size_t>(in.gcount()));
    return contents;
}

// Rebuilds the text line by line, so the result can differ from the bytes of the file: CR LF
// becomes LF, and a last line without a line end gets one. A null filename gives "".
Glib::ustring read_ufile_contents(const char* filename) {
    std::string contents;
    if (!filename)
        return Glib::ustring();
    for_each_line(filename, [&contents](const std::string& line) {
        contents += line;
        contents += '\n';
        return true;
    });
    return Glib::ustring(contents);
}

std::string read_gz_file_contents(const std::string& filename) {
    std::ifstream file(filename, std::ios::in | std::ios::binary);
    if (!file)
        return std::string();  // a missing or unreadable file gives ""
    try {
        boost::iostreams::filtering_streambuf<boost::iostreams::input> in;
        // The filter has to be pushed before the file, because the file completes the chain. 15 is
        // the window size in bits, the largest that deflate uses, so data packed with a smaller
        // window is read too.
        in.push(boost::iostreams::gzip_decompressor(15, 4096));
        in.push(file);
        std::string contents;
        char buffer[4096];
        std::streamsize n;
        while ((n = in.sgetn(buffer, sizeof buffer)) > 0)
            contents.append(buffer, static_cast<size_t>(n));
        return contents;
    } catch (const std::exception&) {
        // The decompressor throws on a file that is not gzip or is damaged
        // (bad header, bad checksum, cut short). Such a file gives "", not the
        // part read before the damage: a half file must not pass for a whole one.
        return std::string();
    }
}

// The pointer is never null; a file that cannot be opened gives an empty vector.
std::shared_ptr<std::vector<std::string>> read_file_contents_vector(const std::string& filename) {
    auto lines = std::make_shared<std::vector<std::string>>();
    read_file_contents_vector_arg(filename, *lines);
    return lines;
}

// Appends to the vector without clearing it, so several files can be gathered in one list. Lines
// are trimmed, and blank ones are dropped.
void read_file_contents_vector_arg(const std::string& filename, std::vector<std::string>& vec_file_contents) {
    for_each_line(filename, [&vec_file_contents](const std::string& raw_line) {
        std::string line = trim(raw_line);
        if (!line.empty())
            vec_file_contents.push_back(std::move(line));
        return true;
    });
}

// ---------------------------------------------------------------------------
// Key and value readers
// ---------------------------------------------------------------------------

void read_file_map(const std::string& filename, std::map<std::string, std::string>& m, const std::string& separator) {
    // insert() leaves an existing key alone: of "a=1" and a later "a=2" the first stays, and
    // entries already in the map before the call win over the file.
    read_separated_lines(filename, separator,
                         [&m](std::string key, std::string value) { m.insert(std::make_pair(key, value)); });
}

// Cuts lines as read_file_map does, and here too the first value of a key stays.
void read_file_int_map(const std::string& filename, std::map<std::string, int>& m, const std::string& separator) {
    read_separated_lines(filename, separator, [&m](std::string key, const std::string& value) {
        m.insert(std::make_pair(key, parse_int_saturating(value)));
    });
}

void read_file_long_map(const std::string& filename, std::map<std::string, unsigned long long>& m,
                        const std::string& separator) {
    read_separated_lines(filename, separator, [&m](std::string key, const std::string& value) {
        m.insert(std::make_pair(key, static_cast<unsigned long long>(parse_long_saturating(value))));
    });
}

// Each piece of a value becomes an entry of its own: "k=a,b" gives k with a and k with b. A key on
// several lines gathers the values of them all.
void read_file_multimap(const std::string& filename, std::multimap<std::string, std::string>& m) {
    read_separated_lines(filename, "=", [&m](const std::string& key, const std::string& value) {
        std::vector<std::string> values;
        tokenize_arg(value, ",", values);
        for (const std::string& v : values)
            m.insert(std::make_pair(key, v));
    });
}

void read_string_int_hashtable(const std::string& filename, std::map<std::string, int>& map_string_int) {
    for_each_line(filename, [&map_string_int](const std::string& line) {
        // The last "=" separates, so the key may contain the character: "a=b=3" gives the key
        // "a=b" and the value 3. The line is not trimmed, so spaces at its start stay in the key.
        const size_t pos = line.rfind('=');
        if (pos != std::string::npos)
            map_string_int.insert(std::make_pair(line.substr(0, pos), parse_int_saturating(line.substr(pos + 1))));
        return true;
    });
}

// Reads "key:value" lines into the map and lists their keys in file order. A repeated key is
// listed again in `output_keys`, while the map keeps its first value, so the two can differ in
// size.
void read_from_file(const std::string& filename, std::map<std::string, std::string>& map_name_to_filename,
                    const std::string& comment_string, int max_num_files, std::vector<std::string>& output_keys) {
    int lines_read = 0;
    for_each_line(filename, [&](const std::string& raw_line) {
        // The limit counts lines read, including comments, blank lines and lines without a colon,
        // not entries stored. Zero or a negative limit means no limit.
        if (max_num_files > 0 && lines_read >= max_num_files)
            return false;
        ++lines_read;
        const std::string line = trim(raw_line);
        if (vstarts_with(line, comment_string))
            return true;
        // The last colon separates: "a:b:c" gives the key "a:b" and the value "c".
        const size_t pos = line.rfind(':');
        if (pos == std::string::npos)
            return true;
        const std::string key = line.substr(0, pos);
        map_name_to_filename.insert(std::make_pair(key, line.substr(pos + 1)));
        output_keys.push_back(key);
        return true;
    });
}

// Reads lines of a filename, a tab and categories separated by ";", and fills both directions of
// the relation together with the sets of names on either side. The containers are added to, not
// cleared.
void parse_category_matching_file(const std::string& filename,
                                  std::multimap<std::string, std::string>& map_category_to_files,
                                  std::multimap<std::string, std::string>& map_file_to_categories,
                                  std::set<std::string>& set_categories, std::set<std::string>& set_filenames) {
    for_each_line(filename, [&](const std::string& line) {
        if (trim(line).empty())
            return true;  // a blank line names no file
        const size_t tab = line.find('\t');
        // Without a tab the whole line serves both as the filename and as the list of categories.
        const std::string file = tab == std::string::npos ? line : line.substr(0, tab);
        const std::string categories = tab == std::string::npos ? line : line.substr(tab + 1);
        set_filenames.insert(file);
        // A set drops a category named twice on one line; the multimaps would otherwise keep the
        // same pair twice.
        std::set<std::string> line_categories;
        tokenize_arg_set(categories, ";", line_categories);
        for (const std::string& category : line_categories) {
            map_category_to_files.insert(std::make_pair(category, file));
            map_file_to_categories.insert(std::make_pair(file, category));
            set_categories.insert(category);
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------

std::string append_path(const std::string& dirname, const std::string& filename) {
    // Both parts are trimmed first. "a" and "b" give "a/b", as do "a/" and "b"; an absolute
    // filename or an empty directory gives the filename alone.
    const std::string dir = trim(dirname);
    const std::string file = trim(filename);
    if (dir.empty())
        return file;
    if (!file.empty() && file[0] == '/')
        return file;
    if (dir.back() == '/')
        return dir + file;
    return dir + "/" + file;
}

// Cuts at the last dot wherever it stands: "a.tar.gz" gives "a.tar" and "gz", but "d.x/f" gives
// "d" and "x/f". For whole paths split_path_extension is the one that respects folders.
std::pair<std::string, std::string> split_filename(const std::string& str) {
    const size_t pos = str.rfind('.');
    if (pos == std::string::npos)
        return std::make_pair(str, std::string());
    return std::make_pair(str.substr(0, pos), str.substr(pos + 1));
}

std::pair<std::string, std::string> split_path_extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder, so "d.x/f" has no extension. A dot that
    // begins the name does count: "d/.rc" gives "d/" and "rc".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::make_pair(path, std::string());
    return std::make_pair(path.substr(0, dot), path.substr(dot + 1));
}

// Uses the last dot of the whole text, as split_filename does, folders included.
std::string strip_suffix(const std::string& s) {
    const size_t pos = s.rfind('.');
    return pos == std::string::npos ? s : s.substr(0, pos);
}

std::string get_filename_from_path(const std::string& path) {
    const size_t pos = path.rfind('/');
    // A path ending in a slash is returned whole, so the result is empty only for an empty path.
    if (pos == std::string::npos || pos + 1 == path.size())
        return path;
    return path.substr(pos + 1);
}

// ---------------------------------------------------------------------------
// Directory walk
// ---------------------------------------------------------------------------

namespace {

// `visited` holds the directories (device and inode) already walked in this
// walk, so that a symbolic link back into the tree ends instead of looping.
bool walk_directory(const std::string& directory, const WalkVisitor& visit,
                    std::set<std::pair<dev_t, ino_t>>& visited, std::size_t* unopened) {
    struct stat st;
    // The directory is marked before its entries are read, so a link back to it from below finds
    // it there. If stat() fails, the walk goes on to the opening below, which reports the trouble.
    if (stat(directory.c_str(), &st) == 0 && !visited.insert(std::make_pair(st.st_dev, st.st_ino)).second)
        return true;  // already walked

    // The names are read completely before any descent, so only one directory is open at a time
    // however deep the tree is.
    std::vector<std::string> names;
    if (!read_directory_entries(directory, names)) {
        library_output() << "Error(" << errno << ") opening " << directory << std::endl;
        return false;
    }
    for (const std::string& name : names) {
        // The visitor sees an entry before anything beneath it and alone decides on the descent.
        // Since a failed inner walk is only counted and this call still gives true, each directory
        // that cannot be opened is counted once, by its parent.
        const std::string path = directory + "/" + name;
        // An error ends that inner walk only.
        if (visit(path, name) == WalkStep::descend && !walk_directory(path, visit, visited, unopened) && unopened)
            ++*unopened;
    }
    return true;
}

}  // namespace

// Gives false only when the top directory cannot be opened; failures further down show only in
// `unopened`, which is added to and not reset. Each call starts with an empty `visited`, so a
// directory is entered at most once per walk.
bool walk_directory_tree(const std::string& directory, const WalkVisitor& visit, std::size_t* unopened) {
    std::set<std::pair<dev_t, ino_t>> visited;
    return walk_directory(directory, visit, visited, unopened);
}

void retrieve_filenames(std::vector<std::string> input_filenames, std::set<std::string>& output_filenames,
                        const std::set<std::string>& allowed_suffixes, int required_length,
                        const std::string& ends_with) {
    auto visit = [&](const std::string& path, const std::string& name) {
        // One of the three tests is enough. The suffix is compared without its dot, so "a.txt"
        // needs "txt" in the set, and a name without a dot is kept when the set holds "". A
        // negative length and an empty ending switch their tests off.
        const bool kept = allowed_suffixes.count(split_filename(name).second) > 0 ||
                          (required_length >= 0 && name.size() == static_cast<size_t>(required_length)) ||
                          (!ends_with.empty() && vends_with(name, ends_with));
        if (kept) {
            // A kept entry is not descended into, even if it is a directory.
            output_filenames.insert(path);
            return WalkStep::pass;
        }
        return is_directory(path) ? WalkStep::descend : WalkStep::pass;
    };
    for (const std::string& input : input_filenames) {
        // The filters apply only to what a walk finds: an input that is not a directory is taken
        // as it is, whether or not it exists.
        if (!is_directory(input)) {
            output_filenames.insert(input);
            continue;
        }
        // An input directory that cannot be opened ends the whole call; the names gathered so far
        // stay in the set.
        if (!walk_directory_tree(input, visit))
            return;
    }
}

// Gives true only if the list is complete; on false, `files` still holds what could be found.
// `skip` is compared with bare names, and a skipped directory hides everything beneath it, but
// `path` itself is not tested against it.
bool list_files_below(const std::string& path, std::vector<std::string>& files, std::ostream& messages,
                      const std::set<std::string>& skip) {
    auto examine = [&messages](const std::string& name, struct stat& st) {
        // lstat() does not follow links, so a symbolic link is listed as an entry of its own and
        // never entered, even when it names a directory.
        if (lstat(name.c_str(), &st) == 0)
            return true;
        messages << "cannot access " << name << ": " << std::strerror(errno) << '\n';
        return false;
    };
    struct stat st;
    if (!examine(path, st))
        return false;
    if (!S_ISDIR(st.st_mode)) {
        files.push_back(path);
        return true;
    }
    bool all_examined = true;
    std::size_t unopened = 0;
    const bool opened = walk_directory_tree(
        path,
        [&](const std::string& entry, const std::string& name) {
            if (skip.count(name) != 0)
                return WalkStep::pass;
            struct stat entry_st;
            if (!examine(entry, entry_st)) {
                // One entry that cannot be examined spoils the result but does not stop the walk.
                all_examined = false;
                return WalkStep::pass;
            }
            if (S_ISDIR(entry_st.st_mode))
                return WalkStep::descend;
            files.push_back(entry);
            return WalkStep::pass;
        },
        &unopened);
    return opened && unopened == 0 && all_examined;
}

// ---------------------------------------------------------------------------
// Single directories and the outputs of a tool
// ---------------------------------------------------------------------------

bool is_directory(const std::string& path) {
    struct stat st;
    // Follows symbolic links, so a link to a directory counts as one.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string file_read_problem(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "does not exist" : std::strerror(errno);
    // Tested separately because open() for reading succeeds on a directory.
    if (S_ISDIR(st.st_mode))
        return "is a directory";
    // Opening the file lets the system itself decide on access; the descriptor is only needed for
    // the answer and is closed at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    return "";
}

bool check_readable(const std::string& path, std::ostream& messages) {
    const std::string problem = file_read_problem(path);
    if (problem.empty())
        return true;
    messages << path << ": " << problem << '\n';
    return false;
}

// Gives false only when the directory cannot be opened, and then leaves `names` as it was.
bool read_directory_entries(const std::string& directory, std::vector<std::string>& names) {
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return false;
    // The vector may already hold names; only those added here are sorted, so the earlier ones
    // keep their places.
    const std::size_t first = names.size();
    while (const struct dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin() + static_cast<std::ptrdiff_t>(first), names.end());
    return true;
}

// Device and inode identify a file, so two spellings of a path, a link and its target, or two hard
// links are the same. If either cannot be examined the answer is false.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa;
    struct stat sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool open_output_file(std::ofstream& out, const std::string& filename, std::ostream& messages) {
    // Opening empties an existing file, so every check that could still refuse the output has to
    // come before this call.
    out.open(filename, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) {
        messages << filename << ": cannot be written: " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

bool close_output_file(std::ofstream& out, const std::string& filename, std::ostream& messages) {
    // Closing writes out what is still buffered, so a full disk may show only here. Failures of
    // earlier writes are seen too, because the stream keeps its error state.
    out.close();
    if (!out) {
        messages << filename << ": writing failed\n";
        return false;
    }
    return true;
}

// Turns the messages of the open and close helpers into an exception. One thrown by `write` itself
// passes through unchanged, and the stream's destructor closes the file.
void write_output_file_or_throw(const std::string& filename, const std::function<void(std::ostream& out)>& write) {
    std::ofstream out;
    std::ostringstream problem;
    if (open_output_file(out, filename, problem)) {
        write(out);
        if (close_output_file(out, filename, problem))
            return;
    }
    std::string message = problem.str();
    // The helpers end their message with a line end, which does not belong in the exception's
    // text.
    if (!message.empty() && message.back() == '\n')
        message.pop_back();
    throw std::runtime_error(message);
}

// Inputs are known by device and inode, so an output that reaches one through a link or another
// spelling is recognised. A path that cannot be examined is not registered.
void OutputPathGuard::add_input(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        m_inputs.emplace(std::make_pair(static_cast<unsigned long long>(st.st_dev),
                                        static_cast<unsigned long long>(st.st_ino)),
                         path);
}

// Gives "" and records the output, or the reason for refusing it. Inputs must be added before the
// first claim, as only those already known can be protected.
std::string OutputPathGuard::claim(const std::string& output, const std::string& source) {
    // What is not written: the output, and what it would have been made from.
    const std::string refused = source.empty() ? "; not overwritten" : "; not overwritten, so " + source + " is left out";
    struct stat st;
    // An output that does not exist yet cannot be one of the inputs, so only the test by name
    // remains.
    if (stat(output.c_str(), &st) == 0) {
        auto input = m_inputs.find(std::make_pair(static_cast<unsigned long long>(st.st_dev),
                                                  static_cast<unsigned long long>(st.st_ino)));
        if (input != m_inputs.end())
            return "output " + output + " is the input " + input->second + refused;
    }
    // Earlier outputs are compared by the text of their names, since they may not exist yet.
    auto earlier = m_claimed.find(output);
    if (earlier != m_claimed.end())
        return "output " + output + " was already written" +
               (earlier->second.empty() ? std::string() : " from " + earlier->second) + refused;
    // Recorded at the claim, before anything is written, so the name stays taken even if the
    // writing then fails.
    m_claimed.emplace(output, source);
    return "";
}

bool OutputPathGuard::claim_or_report(const std::string& output, std::ostream& messages, const std::string& source) {
    const std::string refused = claim(output, source);
    if (refused.empty())
        return true;
    messages << refused << '\n';
    return false;
}

bool write_output_file(const std::string& input, const std::string& output,
                       const std::function<std::string(std::ostream& out)>& write, std::ostream& messages) {
    // The input is checked before the output is opened; otherwise a missing input would cost the
    // old contents of the output.
    if (!check_readable(input, messages))
        return false;
    std::ofstream out;
    if (!open_output_file(out, output, messages))
        return false;
    // `write` reports a problem by returning its text. The output is then closed and stays with
    // what was written up to there.
    const std::string problem = write(out);
    if (!problem.empty()) {
        out.close();
        messages << problem << '\n';
        return false;
    }
    return close_output_file(out, output, messages);
}

bool convert_file(const std::string& input, const std::string& output,
                  const std::function<std::string(const std::string& input, std::ostream& out)>& convert,
                  std::ostream& messages) {
    // Claiming first catches an output that is the input under another name, which opening would
    // empty before it was read.
    OutputPathGuard guard;
    guard.add_input(input);
    if (!guard.claim_or_report(output, messages, input))
        return false;
    return write_output_file(input, output, [&](std::ostream& out) { return convert(input, out); }, messages);
}

// Converts the entries in sorted order and carries on after a failure, so one bad file does not
// keep the others from being written. The result is true only if no conversion failed or was
// refused.
bool convert_directory_entries(const std::string& input_directory, const std::string& output_directory,
                               const std::function<bool(const std::string& name)>& takes,
                               const std::function<std::string(const std::string& name)>& output_name,
                               const std::function<std::string(const std::string& input, std::ostream& out)>& convert,
                               std::ostream& messages) {
    std::vector<std::string> names;
    if (!read_directory_entries(input_directory, names)) {
        messages << "Error(" << errno << ") opening " << input_directory << '\n';
        return false;
    }
    if (!is_directory(output_directory)) {
        messages << output_directory << ": output directory does not exist\n";
        return false;
    }
    OutputPathGuard guard;
    // Every entry is registered before the first claim, including those `takes` will turn down, so
    // no output can overwrite a file of the input directory, not even one whose turn comes later.
    for (const std::string& name : names)
        guard.add_input(input_directory + "/" + name);
    bool all_written = true;
    for (const std::string& name : names) {
        if (!takes(name))
            continue;
        const std::string path = input_directory + "/" + name;
        // A directory is reported but does not make the result false.
        if (is_directory(path)) {
            messages << path << ": is a directory; passed over\n";
            continue;
        }
        const std::string target = output_directory + "/" + output_name(name);
        // Two names can lead to one output: if "a.x" and "a.y" both give "a.txt", the first is
        // written and the second refused, which makes the result false.
        const std::string refused = guard.claim(target, path);
        if (!refused.empty()) {
            messages << refused << '\n';
            all_written = false;
            continue;
        }
        if (!write_output_file(path, target, [&](std::ostream& out) { return convert(path, out); }, messages))
            all_written = false;
    }
    return all_written;
}

}  // namespace quillan
