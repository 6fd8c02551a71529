// Configuration lookup, file tests and readers, key/value file readers, path
// helpers and the directory walk.
//
// Conventions of the line readers: a file that cannot be opened reads as an
// empty file (nothing added, nothing printed); a line ending in CR LF is read
// as if it ended in LF; to trim is to remove leading and trailing ASCII white
// space; containers are filled, never cleared first; map readers keep the
// first value of a key.
#pragma once

#include <glibmm/ustring.h>

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quillan {

// ---------------------------------------------------------------------------
// Configuration and file tests
// ---------------------------------------------------------------------------

// The system configuration directory: $QUILLAN_CONFIG_DIR when set and not
// empty, else "/etc/quillan". Read on every call.
std::string get_system_config_dir();

// $HOME/.<config_filename> when it exists; otherwise prints
// "Warning: configuration file <config_filename> was not found!" to standard
// output and gives get_system_config_dir()/<config_filename> when that exists,
// else "". An unset or empty HOME skips the home candidate.
std::string get_config_path(const std::string& config_filename);
// The same two candidates, silently: $HOME/.<config_filename> when it exists,
// else get_system_config_dir()/<config_filename> when that exists, else "".
// A `host_config_filename` that is not empty is tried before them, in the
// home folder only ($HOME/.<host_config_filename>): one user's setting for
// one machine.
std::string find_config_file(const std::string& config_filename, const std::string& host_config_filename = "");
// The names find_config_file tries, in that order: $HOME/.<host_config_filename>
// (when that name is not empty), $HOME/.<config_filename> (both only when HOME
// is set and not empty), then get_system_config_dir()/<config_filename>.
std::vector<std::string> config_file_candidates(const std::string& config_filename,
                                                const std::string& host_config_filename = "");

// True when stat succeeds on the name (files and directories alike).
bool file_exists(const std::string& filename);
// The size stat reports; -1 when stat fails, INT_MAX for a larger file.
int get_file_size(const std::string& filename);

// Checks a table of {label, file name} rows ended by a row whose label is
// empty. Gives true when every non-empty file name exists; otherwise prints
// "File with name <label> does not exist! (Filename: <name>)" to standard
// output for the first missing one and gives false.
bool check_filenames(std::string (*options)[2]);
// The same check over {label, file name} rows, without the end row.
bool check_filenames(const std::vector<std::pair<std::string, std::string>>& files);

// ---------------------------------------------------------------------------
// Whole-file readers
// ---------------------------------------------------------------------------

// Every byte of the file, unchanged; "" when it cannot be opened.
std::string read_file_contents(const std::string& filename);
// The lines of the file, each followed by "\n".
Glib::ustring read_ufile_contents(const char* filename);
// The decompressed content of a gzip file; "" for a missing, unreadable or
// corrupt file.
std::string read_gz_file_contents(const std::string& filename);
// The trimmed non-empty lines, in file order.
std::shared_ptr<std::vector<std::string>> read_file_contents_vector(const std::string& filename);
void read_file_contents_vector_arg(const std::string& filename, std::vector<std::string>& vec_file_contents);

// ---------------------------------------------------------------------------
// Key and value readers
// ---------------------------------------------------------------------------

// Trimmed lines "key<separator>value", cut at the first occurrence of the
// separator; the value starts one character after it. Empty lines and lines
// without the separator are skipped.
void read_file_map(const std::string& filename, std::map<std::string, std::string>& m, const std::string& separator);
void read_file_int_map(const std::string& filename, std::map<std::string, int>& m, const std::string& separator);
void read_file_long_map(const std::string& filename, std::map<std::string, unsigned long long>& m,
                        const std::string& separator);
// Reads "key=value" lines (split at the last '='; value read as an integer);
// the first value of a key is kept; lines without '=' are skipped.
void read_string_int_hashtable(const std::string& filename, std::map<std::string, int>& map_string_int);
// Trimmed lines "key=v1,v2,..."; one pair per non-empty value.
void read_file_multimap(const std::string& filename, std::multimap<std::string, std::string>& m);
// Trimmed lines "name:file" (cut at the last ':'); lines beginning with
// `comment_string` are skipped; every accepted key is also appended to
// `output_keys`. With max_num_files > 0 at most that many lines are read.
void read_from_file(const std::string& filename, std::map<std::string, std::string>& map_name_to_filename,
                    const std::string& comment_string, int max_num_files, std::vector<std::string>& output_keys);
// Lines "file TAB cat1;cat2;..."; a line without TAB is both file name and
// category list.
void parse_category_matching_file(const std::string& filename,
                                  std::multimap<std::string, std::string>& map_category_to_files,
                                  std::multimap<std::string, std::string>& map_file_to_categories,
                                  std::set<std::string>& set_categories, std::set<std::string>& set_filenames);

// ---------------------------------------------------------------------------
// Path helpers
// ---------------------------------------------------------------------------

// Joins a directory and a file name (both trimmed); an absolute file name or
// an empty directory gives the file name alone.
std::string append_path(const std::string& dirname, const std::string& filename);
// (text before the last '.', text after it); (str, "") without a '.'.
std::pair<std::string, std::string> split_filename(const std::string& str);
// As split_filename, but only a '.' in the last path component counts: a
// dot in a folder name ("/tmp/run.1/la") is no extension. For names derived
// from a path beside it, such as "<base>_case.<extension>".
std::pair<std::string, std::string> split_path_extension(const std::string& path);
// The text before the last '.', or `s` without a '.'.
std::string strip_suffix(const std::string& s);
// The text after the last '/'; `path` itself when it holds no '/' or ends with '/'.
std::string get_filename_from_path(const std::string& path);

// ---------------------------------------------------------------------------
// Directory walk
// ---------------------------------------------------------------------------

// For each input name: a non-directory is inserted as given; a directory is
// walked, and an entry is inserted when its suffix is in `allowed_suffixes`,
// its name is `required_length` bytes long, or its name ends with a non-empty
// `ends_with`; any other subdirectory is walked in turn. A directory reached a
// second time (through a symbolic link) is not walked again. A top-level
// directory that cannot be opened prints "Error(<errno>) opening <name>" to
// standard output and ends the walk.
void retrieve_filenames(std::vector<std::string> input_filenames, std::set<std::string>& output_filenames,
                        const std::set<std::string>& allowed_suffixes, int required_length,
                        const std::string& ends_with);

// What a directory walk does with one entry.
enum class WalkStep { pass, descend };

// The walk below retrieve_filenames, for tools that decide entry by entry:
// calls visit(path, name) for every entry of `directory` but "." and "..", in
// byte order of the names (read_directory_entries), `path` being the
// directory, "/" and `name`; an entry for which visit gives WalkStep::descend
// is walked the same way before the next entry. A directory reached a second
// time (a symbolic link back into the tree) is not walked again. A directory
// below `directory` that cannot be opened prints "Error(<errno>) opening
// <path>" to standard output, is counted in `*unopened` (when given) and the
// walk goes on; gives false, after the same message, when `directory` itself
// cannot be opened.
using WalkVisitor = std::function<WalkStep(const std::string& path, const std::string& name)>;
bool walk_directory_tree(const std::string& directory, const WalkVisitor& visit, std::size_t* unopened = nullptr);

// The files at or below `path`, appended to `files` in walk order: `path`
// itself when it is not a directory; otherwise every entry below it, depth
// first, in byte order of the names (walk_directory_tree). Symbolic links
// count as files, so none is followed; an entry whose name is in `skip` is
// left out with everything below it. False when `path` or an entry cannot be
// examined (said on `messages`) or a directory cannot be opened (said by the
// walk); the files found are listed all the same.
bool list_files_below(const std::string& path, std::vector<std::string>& files, std::ostream& messages,
                      const std::set<std::string>& skip = {});

// ---------------------------------------------------------------------------
// Single directories and the outputs of a tool
// ---------------------------------------------------------------------------

// True when stat says `path` is a directory (a symbolic link to one counts).
bool is_directory(const std::string& path);

// Why `path` cannot be read as a file: "" when it opens for reading and is not
// a directory, otherwise a short reason ("does not exist", "is a directory",
// or the system's error text).
std::string file_read_problem(const std::string& path);
// The same for code that reports on a stream: true when `path` can be read;
// otherwise "<path>: <reason>" as one line on `messages`, and false.
bool check_readable(const std::string& path, std::ostream& messages);

// Appends the names of the entries of `directory` except "." and "..", in
// byte order, so that a tool's run does not depend on the order in which the
// file system happens to list them. False, with errno set, when the directory
// cannot be opened.
bool read_directory_entries(const std::string& directory, std::vector<std::string>& names);

// True when both paths exist and name the same file (device and inode).
bool same_file(const std::string& a, const std::string& b);

// Keeps a tool from truncating its own input, and two inputs of one run from
// writing the same output file. The tool names every input first, then asks
// for each output before opening it.
// Opens a tool's output for writing, truncating it. False, with
// "<file>: cannot be written: <reason>" on `messages`, when it cannot be.
bool open_output_file(std::ofstream& out, const std::string& filename, std::ostream& messages);
// Closes it. False, with "<file>: writing failed", when anything written to
// it was lost (a full disk, an I/O error).
bool close_output_file(std::ofstream& out, const std::string& filename, std::ostream& messages);
// The pair above for a tool that reports through exceptions: opens
// `filename`, lets `write` fill it and closes it; throws std::runtime_error
// with the line the pair wrote ("<file>: cannot be written: <reason>" or
// "<file>: writing failed") when anything was lost.
void write_output_file_or_throw(const std::string& filename, const std::function<void(std::ostream& out)>& write);

class OutputPathGuard {
public:
    // An input of the run; a name that does not exist is ignored.
    void add_input(const std::string& path);
    // "" when `output` may be opened for writing, and the output is then
    // remembered; otherwise the reason it must not be: it is one of the inputs
    // (the same file under any name), or an earlier output of the run (same
    // path). `source` names what the output is written from: the message
    // names the source of the earlier output and says that this one is left
    // out ("output O was already written from A; not overwritten, so B is left
    // out").
    std::string claim(const std::string& output, const std::string& source = "");
    // The same for code that reports on a stream: true when `output` may be
    // written; otherwise the reason as one line on `messages`, and false.
    bool claim_or_report(const std::string& output, std::ostream& messages, const std::string& source = "");

private:
    std::map<std::pair<unsigned long long, unsigned long long>, std::string> m_inputs;  // (device, inode) -> name
    std::map<std::string, std::string> m_claimed;  // output path -> its source
};

// Writes one output file made from one input file: checks that `input` can
// be read (so that a missing input leaves no empty output behind), opens
// `output` with truncation, calls `write` on the stream, which gives "" or a
// message naming what failed, and closes the file. False after one line to
// `messages` when anything failed; what was written stays.
bool write_output_file(const std::string& input, const std::string& output,
                       const std::function<std::string(std::ostream& out)>& write, std::ostream& messages);

// The file-to-file conversion of the corpus tools: `output` made from
// `input` with write_output_file, once OutputPathGuard has refused (one line
// to `messages`, false) an output that is the input under any name. `convert`
// writes the converted input to the stream and gives "" or a message.
bool convert_file(const std::string& input, const std::string& output,
                  const std::function<std::string(const std::string& input, std::ostream& out)>& convert,
                  std::ostream& messages);

// The directory-to-directory conversion of the corpus tools: every entry of
// `input_directory` (byte order) whose name `takes` accepts is written with
// write_output_file to `output_directory` + "/" + output_name(name). An entry
// that is a directory is reported and passed over; an output that would
// overwrite an entry of the input directory, or that an earlier entry already
// wrote, is reported and left out (OutputPathGuard). Every problem is one line
// to `messages` and the run goes on. False when the input directory cannot be
// read ("Error(<errno>) opening <name>"), the output directory does not exist,
// or any taken entry was not written.
bool convert_directory_entries(const std::string& input_directory, const std::string& output_directory,
                               const std::function<bool(const std::string& name)>& takes,
                               const std::function<std::string(const std::string& name)>& output_name,
                               const std::function<std::string(const std::string& input, std::ostream& out)>& convert,
                               std::ostream& messages);

}  // namespace quillan
