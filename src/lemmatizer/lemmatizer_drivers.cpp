#include "lemmatizer/lemmatizer_drivers.h"

#include "lemmatizer/own_lemmatizer.h"
#include "lemmatizer/work_directory.h"
#include "util/common_utils.h"
#include "util/library_output.h"
#include "util/logging_utils.h"
#include "util/process.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <vector>

namespace quillan {

namespace {

void log_info(log4cpp::Category* log, const std::string& message) {
    if (log)
        log->info(message);
}

// The work directory, or "" after a warning when none can be made.
std::string work_directory_for(const std::string& temp_directory, log4cpp::Category* log, const char* program) {
    std::string work = private_work_directory(temp_directory);
    if (work.empty())
        log_warning(log, std::string("no private temporary directory in \"") + temp_directory + "\"; the " + program +
                          " is not run");
    return work;
}

// Logs `problem` as a warning and keeps it in `*kept` (when given).
void warn(log4cpp::Category* log, const std::string& problem, std::string* kept) {
    log_warning(log, problem);
    if (kept != nullptr)
        *kept = problem;
}

bool write_word_list(const std::string& path, const std::set<std::string>& word_forms, log4cpp::Category* log,
                     std::string* problem = nullptr) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& word_form : word_forms)
        out << word_form << '\n';
    out.close();
    if (!out) {
        warn(log, "cannot write " + path + ": " + std::strerror(errno), problem);
        return false;
    }
    return true;
}

// The program's standard output when it ran and ended with status 0;
// otherwise nothing and one warning (kept in `*problem` when given).
std::optional<std::string> run_program(const std::string& command, const char* program, log4cpp::Category* log,
                                       std::string* problem = nullptr) {
    ExecResult result = exec_with_status(command);
    if (!result.started) {
        warn(log, std::string("the ") + program + " could not be started (" + std::strerror(result.error_number) +
                      "); no candidates: " + command,
             problem);
        return std::nullopt;
    }
    if (result.exit_status != 0) {
        warn(log, std::string("the ") + program + " ended with status " + std::to_string(result.exit_status) +
                      "; no candidates: " + command,
             problem);
        return std::nullopt;
    }
    return std::move(result.output);
}

std::string program_command(const std::string& program, const std::string& input, const std::string& model,
                            const std::string& segmentation_model, const std::string& work_path) {
    return shell_quote(program) + " " + shell_quote(input) + " " + shell_quote(model) + " " +
           shell_quote(segmentation_model) + " 2 5 " + shell_quote(work_path);
}

template <typename LineReader>
void for_each_line(const std::string& text, LineReader read_line) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        read_line(text.substr(start, end - start));
        start = end + 1;
    }
}

// Whether a candidate line holds no candidate: the word form alone.
bool holds_word_form_alone(const std::string& line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    while (i < line.size() && !blank(line[i]))
        ++i;
    while (i < line.size() && blank(line[i]))
        ++i;
    return i == line.size();
}

// The word forms of a request lower-cased, in the order of the set.
std::vector<std::string> lower_cased(const std::set<std::string>& word_forms) {
    std::vector<std::string> lowered;
    lowered.reserve(word_forms.size());
    for (const auto& word_form : word_forms)
        lowered.push_back(convert_lowercase(word_form));
    return lowered;
}

// The word forms of a request (lower-cased) split against a candidate table
// (may be null): the forms the table has no line for, still to run through
// the program, and the lines it has, in word-form order. A cached line of no
// candidate (a form answered with none) gives nothing and is left out.
struct CacheSplit {
    std::set<std::string> to_run;
    std::vector<const std::string*> cached_lines;

    // The cached lines as program output: each followed by a line feed.
    std::string cached_text() const {
        std::string text;
        for (const std::string* line : cached_lines) {
            text += *line;
            text += '\n';
        }
        return text;
    }
};

CacheSplit split_cached(const std::vector<std::string>& lowered, const CandidateTable* table) {
    CacheSplit split;
    for (const auto& lower : lowered) {
        if (table) {
            const auto found = table->find(lower);
            if (found != table->end()) {
                if (!holds_word_form_alone(found->second))
                    split.cached_lines.push_back(&found->second);
                continue;
            }
        }
        split.to_run.insert(lower);
    }
    return split;
}

// The lemmatizer's private work directory of one call of a driver: made
// when the first program runs, and used by the rest of the call.
class LemmatizerWork {
public:
    LemmatizerWork(std::string temp_directory, log4cpp::Category* log)
        : m_temp_directory(std::move(temp_directory)), m_log(log) {}

    // The directory; "" after a warning when none can be made.
    const std::string& path() {
        if (!m_made) {
            m_path = work_directory_for(m_temp_directory, m_log, "lemmatizer");
            m_made = true;
        }
        return m_path;
    }

private:
    std::string m_temp_directory;
    log4cpp::Category* m_log;
    std::string m_path;
    bool m_made = false;
};

// The run itself, for run_lemmatizer: nothing, and why in `problem`, when it failed.
std::optional<std::string> lemmatizer_output(LemmatizerWork& work_directory, const std::set<std::string>& forms,
                                             const std::string& lemmatizer_path, const std::string& model,
                                             const std::string& segmentation_model, const char* trace,
                                             log4cpp::Category* log, std::string& problem) {
    if (is_own_lemmatizer(lemmatizer_path)) {
        if (log && log->isDebugEnabled())
            log->debug(trace + std::string("(in this process) ") + shell_quote(lemmatizer_path) + " " +
                       shell_quote(model) + " " + shell_quote(segmentation_model));
        std::string output;
        std::string unreadable;
        if (own_lemmatizer_output(forms, model, segmentation_model, output, unreadable))
            return output;
        warn(log, "the lemmatizer cannot read " + unreadable + "; no candidates", &problem);
        return std::nullopt;
    }
    const std::string& work = work_directory.path();
    if (work.empty()) {
        problem = "no private temporary directory for the lemmatizer";
        return std::nullopt;
    }
    const auto work_files = lock_private_work_directory();
    const std::string input = work + "/lemmas.txt";
    if (!write_word_list(input, forms, log, &problem))
        return std::nullopt;
    const std::string command =
        program_command(lemmatizer_path, input, model, segmentation_model, work + "/Lemmatizer");
    log_info(log, trace + command);
    return run_program(command, "lemmatizer", log, &problem);
}

// Runs the lemmatizer over `forms` (lower-cased) with one pair of models and
// gives what it printed; nothing when it failed or none is named. Quillan's
// own lemmatizer answers in this process (own_lemmatizer.h); any other program
// runs in the private work directory. A run without forms would ask nothing:
// none is made. A run that is made is counted in `runs` (may be null), and so
// is its failure.
std::optional<std::string> run_lemmatizer(LemmatizerWork& work_directory, const std::set<std::string>& forms,
                                          const std::string& lemmatizer_path, const std::string& model,
                                          const std::string& segmentation_model, const char* trace,
                                          log4cpp::Category* log, LemmatizerRuns* runs = nullptr) {
    if (forms.empty())
        return std::string();
    if (lemmatizer_path.empty())
        return std::nullopt;
    std::string problem;
    std::optional<std::string> output = lemmatizer_output(work_directory, forms, lemmatizer_path, model,
                                                          segmentation_model, trace, log, problem);
    if (runs != nullptr) {
        ++runs->runs;
        if (!output) {
            ++runs->failed;
            runs->last_problem = problem;
        }
    }
    return output;
}

// A form the program was asked about and answered with a line of no
// candidate (the form alone) is recorded, so that it is not asked again; the
// line reader records only lines with candidates.
void record_answers_without_candidates(const std::set<std::string>& asked, const std::string& output,
                                       CandidateTable* table, bool& modified) {
    if (!table)
        return;
    for_each_line(output, [&](const std::string& line) {
        if (!holds_word_form_alone(line))
            return;
        CandidateLine parsed;
        if (split_candidate_line(line, parsed) && asked.count(parsed.word_form) != 0 &&
            table->emplace(parsed.word_form, parsed.word_form).second)
            modified = true;
    });
}

}  // namespace

std::string pos_model_name(const std::string& pos, const std::string& model) {
    // Tags come from corpora and model labels: written as the cache writes its
    // file names, so that a tag such as "../x" cannot lead out of the model's folder.
    const std::string tag = cache_file_name(pos);
    const auto slash = model.rfind('/');
    if (slash == std::string::npos)
        return tag + "." + model;
    return model.substr(0, slash) + "/" + tag + "." + model.substr(slash + 1);
}

namespace {

// The per-part-of-speech runs of the drivers over all parts of speech. For
// each part of speech of `pos_set`, in sorted order: its cache table (null
// without a cache) splits the lower-cased forms into cached lines and forms
// to run; `take_answered(pos, table, split)` takes out of `split.to_run` the
// forms whose lines are at hand already; the lemmatizer runs, with that part
// of speech's models, over the forms left (announcing the models on the
// library's output when asked to, and counted in `runs`, may be null); and
// `ran(pos, table, split, output)` gets what it printed (nothing when it
// failed, "" when no form was left to run).
template <typename TakeAnswered, typename Ran>
void run_per_pos(const std::string& temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
                 const std::string& lemmatizer_path, const std::string& lemma_model,
                 const std::string& lemma_segmentation_model, LemmatizerCache* cache,
                 const std::set<std::string>& pos_set, bool announce_models, LemmatizerRuns* runs,
                 TakeAnswered take_answered, Ran ran) {
    LemmatizerWork work(temp_directory, log);
    const std::vector<std::string> lowered = lower_cased(word_forms);
    for (const auto& pos : pos_set) {
        CandidateTable* table = cache ? &cache->table(pos) : nullptr;
        CacheSplit split = split_cached(lowered, table);
        take_answered(pos, table, split);
        std::optional<std::string> output = std::string();
        if (!split.to_run.empty()) {
            const std::string model = pos_model_name(pos, lemma_model);
            const std::string segmentation_model = pos_model_name(pos, lemma_segmentation_model);
            if (announce_models)
                library_output() << "lemmatizer model: " << model << "\n"
                                 << "lemmatizer seg model: " << segmentation_model << std::endl;
            output = run_lemmatizer(work, split.to_run, lemmatizer_path, model, segmentation_model,
                                    "lemmaizer_command: ", log, runs);
        }
        ran(pos, table, split, output);
    }
}

}  // namespace

void call_lemmatizer_all_pos(std::string temp_directory, log4cpp::Category* log,
                             const std::set<std::string>& word_forms, const std::string& lemmatizer_path,
                             const std::string& lemma_model, const std::string& lemma_segmentation_model,
                             ContainerMap& containers, LemmatizerCache* cache, const std::set<std::string>& pos_set,
                             bool& modified, LemmatizerRuns* runs, const LemmatizerOutputs* outputs) {
    auto read_line_into = [&](CandidateTable* table) {
        return [&containers, table, &modified, log](const std::string& line) {
            parse_line(line, containers, table, modified, false, log);
        };
    };
    // The output read ahead stands for the program's on the forms it covers.
    auto take_read_ahead = [&](const std::string& pos, CandidateTable* table, CacheSplit& split) {
        if (outputs == nullptr)
            return;
        const auto of_pos = outputs->find(pos);
        if (of_pos == outputs->end())
            return;
        std::set<std::string> read_ahead_forms;
        std::string read_ahead;
        for (auto it = split.to_run.begin(); it != split.to_run.end();) {
            const auto lines = of_pos->second.find(*it);
            if (lines == of_pos->second.end()) {
                ++it;
                continue;
            }
            read_ahead += lines->second;
            read_ahead_forms.insert(*it);
            it = split.to_run.erase(it);
        }
        if (read_ahead_forms.empty())
            return;
        log_info(log, "lemmatizer result (read ahead): " + read_ahead);
        for_each_line(read_ahead, read_line_into(table));
        record_answers_without_candidates(read_ahead_forms, read_ahead, table, modified);
    };
    auto take_output = [&](const std::string&, CandidateTable* table, const CacheSplit& split,
                           const std::optional<std::string>& output) {
        if (!split.to_run.empty() && output) {
            log_info(log, "lemmatizer result: " + *output + split.cached_text());
            for_each_line(*output, read_line_into(table));
            record_answers_without_candidates(split.to_run, *output, table, modified);
        }
        const auto read_line = read_line_into(table);
        for (const std::string* line : split.cached_lines)
            read_line(*line);
    };
    run_per_pos(temp_directory, log, word_forms, lemmatizer_path, lemma_model, lemma_segmentation_model, cache,
                pos_set, true, runs, take_read_ahead, take_output);
}

void read_ahead_lemmatizer_all_pos(const std::string& temp_directory, log4cpp::Category* log,
                                   const std::set<std::string>& word_forms, const std::string& lemmatizer_path,
                                   const std::string& lemma_model, const std::string& lemma_segmentation_model,
                                   LemmatizerCache* cache, const std::set<std::string>& pos_set,
                                   LemmatizerOutputs& outputs) {
    auto take_filed = [&](const std::string& pos, CandidateTable*, CacheSplit& split) {
        const std::map<std::string, std::string>& filed = outputs[pos];
        for (auto it = split.to_run.begin(); it != split.to_run.end();)
            it = filed.count(*it) > 0 ? split.to_run.erase(it) : std::next(it);
    };
    auto file_output = [&](const std::string& pos, CandidateTable*, const CacheSplit& split,
                           const std::optional<std::string>& output) {
        if (split.to_run.empty())
            return;
        // A run that failed (warned about once when it ran) is filed as no
        // output, so that the chunks do not run the program again.
        std::map<std::string, std::string>& filed = outputs[pos];
        const std::string text = output.value_or(std::string());
        for (const std::string& form : split.to_run)
            filed.emplace(form, std::string());
        for_each_line(text, [&](const std::string& line) {
            CandidateLine parsed;
            // A line without a form carries nothing; call_lemmatizer_all_pos
            // would pass it over too.
            if (split_candidate_line(line, parsed))
                filed[parsed.word_form] += line + "\n";
        });
    };
    run_per_pos(temp_directory, log, word_forms, lemmatizer_path, lemma_model, lemma_segmentation_model, cache,
                pos_set, false, nullptr, take_filed, file_output);
}

void call_lemmatizer_pos(std::string temp_directory, log4cpp::Category* log, const PosWordForms& word_forms,
                         const std::string& lemmatizer_path, const std::string& lemma_model,
                         const std::string& lemma_segmentation_model, PosContainers& containers,
                         LemmatizerCache* cache, bool& modified, LemmatizerRuns* runs) {
    LemmatizerWork work(temp_directory, log);
    for (const auto& [pos, forms] : word_forms) {
        ContainerMap none;
        auto grouped = containers.find(pos);
        ContainerMap& pos_containers = grouped != containers.end() && grouped->second ? *grouped->second : none;
        CandidateTable* table = cache ? &cache->table(pos) : nullptr;
        bool unused = false;

        const CacheSplit split = split_cached(forms ? lower_cased(*forms) : std::vector<std::string>(), table);
        for (const std::string* line : split.cached_lines)
            parse_line(*line, pos_containers, nullptr, unused, true, log);
        const std::optional<std::string> output =
            run_lemmatizer(work, split.to_run, lemmatizer_path, pos_model_name(pos, lemma_model),
                           pos_model_name(pos, lemma_segmentation_model), "lemmatizer_command: ", log, runs);
        if (!output || split.to_run.empty())
            continue;
        log_info(log, "lemmatizer result: " + *output);
        for_each_line(*output, [&](const std::string& line) {
            parse_line(line, pos_containers, table, modified, true, log);
        });
        record_answers_without_candidates(split.to_run, *output, table, modified);
    }
}

void call_lemmatizer(std::string temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
                     const std::string& lemmatizer_path, const std::string& lemma_model,
                     const std::string& lemma_segmentation_model, ContainerMap& containers, CandidateTable* cache) {
    LemmatizerWork work(temp_directory, log);
    const CacheSplit split = split_cached(lower_cased(word_forms), cache);
    const std::string text = run_lemmatizer(work, split.to_run, lemmatizer_path, lemma_model,
                                            lemma_segmentation_model, "lemmaizer_command: ", log)
                                 .value_or(std::string()) +
                             split.cached_text();
    log_info(log, "lemmatizer result: " + text);
    bool unused = false;
    for_each_line(text, [&](const std::string& line) {
        parse_line(line, containers, nullptr, unused, true, log);
    });
}

void call_ocr(std::string temp_directory, log4cpp::Category* log, const std::set<std::string>& word_forms,
              const std::string& ocr_program_directory, const std::string& ocr_model,
              const std::string& ocr_segmentation_model, ContainerMap& containers, CandidateTable* ocr_table,
              bool& modified) {
    const CacheSplit split = split_cached(lower_cased(word_forms), ocr_table);
    std::string output;
    if (!ocr_model.empty()) {
        const std::string work = work_directory_for(temp_directory, log, "OCR decoder");
        const auto work_files = lock_private_work_directory();
        const std::string input = work + "/ocr.txt";
        if (!work.empty() && write_word_list(input, split.to_run, log)) {
            library_output() << "ocr model: " << ocr_model << "\n"
                             << "ocr seg model: " << ocr_segmentation_model << std::endl;
            const std::string program =
                ocr_program_directory.empty() ? "decode.sh" : ocr_program_directory + "/decode.sh";
            const std::string command =
                program_command(program, input, ocr_model, ocr_segmentation_model, work + "/ocr");
            log_info(log, "ocr_command: " + command);
            output = run_program(command, "OCR decoder", log).value_or(std::string());
        }
    }
    const std::string text = output + split.cached_text();
    log_info(log, "ocr result: " + text);
    for_each_line(text, [&](const std::string& line) {
        parse_line_ocr(line, containers, ocr_table, modified, false, log);
    });
}

void add_pos_wf_to_hash(PosWordForms& groups, const std::string& pos, const std::string& word_form) {
    auto& forms = groups[pos];
    if (!forms)
        forms = new std::set<std::string>;
    forms->insert(word_form);
}

void add_pos_wf_to_wfc(PosContainers& groups, const std::string& pos, const std::string& word_form,
                       WordFormContainer* container) {
    auto& containers = groups[pos];
    if (!containers)
        containers = new ContainerMap;
    containers->emplace(word_form, container);
}

void free_pos_wf_to_hash(PosWordForms& groups) {
    for (auto& [pos, forms] : groups)
        delete forms;
    groups.clear();
}

void free_wfc_hash(PosContainers& groups) {
    for (auto& [pos, containers] : groups)
        delete containers;
    groups.clear();
}

}  // namespace quillan
