// Gathering the sentences of the corpora a run names, through the table of
// corpus readers (corpus_sources), and the creator's own entry points to the
// Penn Treebank and CoNLL readers.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Kandrith.h"
#include "evaluation/corpus_readers.h"
#include "lexicon/text_corpus_readers.h"
#include "training/training_corpus_readers.h"
#include "util/common_utils.h"
#include "util/file_utils.h"

namespace quillan {

namespace {

// The corpus files that could not be read, each with why; reading goes on
// with the other files, and the run fails once all have been read.
class CorpusErrors {
public:
    explicit CorpusErrors(log4cpp::Category* log) : m_log(log) {}
    // Logs at once, so that a long run shows the problem when it happens, and keeps the text for
    // the exception at the end. The logger may be null, as it is in a creator before init.
    void add(const std::string& message) {
        if (m_log != nullptr)
            m_log->error(message);
        m_messages.push_back(message);
    }
    void throw_if_any() const {
        if (m_messages.empty())
            return;
        // One failure is thrown with its bare message; two give "2 corpus files failed:" followed
        // by one line for each, with no line feed at the end.
        std::string text = m_messages.size() == 1 ? std::string()
                                                  : std::to_string(m_messages.size()) + " corpus files failed:\n";
        for (std::size_t i = 0; i < m_messages.size(); ++i)
            text += (i == 0 ? "" : "\n") + m_messages[i];
        throw TrainingSetError(TrainingSetError::Kind::input, text);
    }

private:
    log4cpp::Category* m_log;
    std::vector<std::string> m_messages;
};

// True means that the directory can actually be opened, not merely that it exists. No call follows
// a failed opendir, so errno still carries its reason for the caller.
bool is_directory(const std::string& name) {
    DIR* dir = opendir(name.c_str());
    if (dir == nullptr)
        return false;
    closedir(dir);
    return true;
}

// The files of one corpus kind, in byte order of their names. A listed name
// that does not exist, or a directory that cannot be opened, is an error.
std::set<std::string> select_files(const CorpusSource& source, CorpusErrors& errors) {
    const std::string kind = source.reader->kind();
    // A single file name is neither split at commas nor checked with stat; a file that cannot be
    // read is left for the reader to report. An empty setting gives no files, which skips the
    // corpus kind.
    if (source.single_file)
        return source.files.empty() ? std::set<std::string>() : std::set<std::string>{source.files};
    std::vector<std::string> names;
    tokenize_arg(source.files, ",", names);
    std::vector<std::string> usable;
    for (const std::string& name : names) {
        struct stat status {};
        if (stat(name.c_str(), &status) != 0) {
            errors.add("cannot read the " + kind + " corpus " + name + ": " + std::strerror(errno));
            continue;
        }
        // stat succeeds on a directory without read permission, so opening it is tried as well;
        // otherwise its files would be missing without a message.
        if (S_ISDIR(status.st_mode) && !is_directory(name)) {
            errors.add("cannot open the " + kind + " corpus directory " + name + ": " + std::strerror(errno));
            continue;
        }
        usable.push_back(name);
    }
    // The set removes repeated names and fixes the reading order, and with it the order of
    // sentences: "b.xml,a.xml,b.xml" gives a.xml, then b.xml, each once.
    std::set<std::string> files;
    if (!usable.empty())
        retrieve_filenames(usable, files, source.extensions, source.name_length, source.name_ending);
    return files;
}

}  // namespace

// Built anew for each run because the Penn Treebank reader takes its sentence limit from `params`.
// The TEI reader receives the address of the creator's id map, so the table must not outlive the
// creator.
std::vector<CorpusSource> Kandrith::corpus_sources(const KandrithParams& params) {
    std::vector<CorpusSource> sources;
    // CorpusSource owns its reader through a unique_ptr and therefore cannot be copied; each row
    // is moved into the vector.
    auto add = [&sources](const std::string& files, std::set<std::string> extensions, int name_length,
                          std::string name_ending, std::unique_ptr<CorpusReader> reader) {
        CorpusSource source;
        source.files = files;
        source.extensions = std::move(extensions);
        source.name_length = name_length;
        source.name_ending = std::move(name_ending);
        source.reader = std::move(reader);
        sources.push_back(std::move(source));
    };
    add(params.tei_training_set_filenames, {"tei", "xml"}, -1, "",
        std::make_unique<TeiCorpusReader>(m_pmain_cat, &m_map_id_lex_repr));
    add(params.ldt_training_set_filenames, {"xml"}, -1, "", std::make_unique<LdtCorpusReader>(m_pmain_cat));
    add(params.susanne_training_filenames, {}, 3, "", std::make_unique<SusanneCorpusReader>());
    // Either test admits a file from a directory: a name of exactly three bytes, or one such as
    // "x-hepple.xml" that has the ending.
    add(params.oanc_training_filenames, {}, 3, "-hepple.xml", std::make_unique<OancCorpusReader>());
    add(params.penn_treebank_filenames, {"pos"}, 3, "",
        std::make_unique<PennTreebankCorpusReader>(params.max_number_sentences));
    add(params.conll_filename, {}, -1, "", std::make_unique<ConllCorpusReader>(m_pmain_cat));
    // Marks the row added last, so the CoNLL row has to stay directly before this line; a row
    // added in between would be marked in its place.
    sources.back().single_file = true;
    return sources;
}

void Kandrith::gather(const KandrithParams& params, SentenceList& sentences, std::vector<std::string>& inputs) {
    CorpusErrors errors(m_pmain_cat);
    for (const CorpusSource& source : corpus_sources(params)) {
        const std::set<std::string> files = select_files(source, errors);
        // File names are recorded before reading, failing files included, along with the companion
        // files the reader names for each. The list lets the run refuse an output file that would
        // overwrite an input.
        inputs.insert(inputs.end(), files.begin(), files.end());
        for (const std::string& file : files) {
            for (const std::string& other : source.reader->companion_files(file))
                inputs.push_back(other);
            try {
                // Sentences go straight into the shared list, so a file that fails midway may
                // leave some behind; the throw after the loop keeps them from being written. Only
                // CorpusReadError is collected here, and any other exception ends the run at once.
                source.reader->read(file, sentences);
            } catch (const CorpusReadError& e) {
                errors.add(e.what());
            }
        }
    }
    errors.throw_if_any();
}

std::string::size_type Kandrith::find_penn_treebank_separator(const std::string& token) {
    return penn_treebank_separator(token);
}

void Kandrith::parse_penn_treebank(const std::string& text, SentenceList& sentences, int max_number_sentences) {
    read_penn_treebank_text(text, sentences, max_number_sentences);
}

void Kandrith::parse_conll(const std::string& text, SentenceList& sentences, int /*max_number_sentences*/,
                           const std::string& source) {
    // gather calls the readers directly and collects CorpusReadError itself; this entry point has
    // no such collector, so it converts the error to the type that callers of the creator expect.
    try {
        read_conll_text(text, sentences, source, m_pmain_cat);
    } catch (const CorpusReadError& e) {
        throw TrainingSetError(TrainingSetError::Kind::input, e.what());
    }
}

}  // namespace quillan
