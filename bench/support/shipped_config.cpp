/*
 * Finds the demo resources under the source folder compiled into the program and reads settings
 * from their configuration file. Each lookup parses the file anew, so no state is shared between
 * calls, and a failure comes back as false, not as an exception.
 */
#include "shipped_config.h"

#include <exception>
#include <set>

#include "util/common_utils.h"
#include "util/config_file.h"

namespace quillan::bench {

std::string demo_dir() { return QUILLAN_SOURCE_DIR "/data/demo"; }

bool shipped_lists(std::string& features, std::string& selectors, std::string& markov_index) {
    try {
        const ConfigFile config(demo_dir() + "/quillan_la.cfg");
        if (!config.lookup("quillan.features", features) || !config.lookup("quillan.selectors", selectors))
            return false;
        std::string index;
        // The index is optional: without this key the lists still count as found, and the caller's
        // string keeps what it held before.
        if (config.lookup("quillan.xml_markov_filename", index))
            markov_index = demo_dir() + "/" + index;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool shipped_lemma_model(std::string& model, std::string& vocabulary) {
    try {
        const ConfigFile config(demo_dir() + "/quillan_la.cfg");
        // Both names go into locals first, so the caller's strings change only once both keys are
        // found.
        std::string m, v;
        if (!config.lookup("lemmatization.srilm_model", m) || !config.lookup("lemmatization.srilm_vocab", v))
            return false;
        model = demo_dir() + "/" + m;
        vocabulary = demo_dir() + "/" + v;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool names_feature(const std::string& features, const std::string& feature) {
    std::set<std::string> names;
    tokenize_arg_set(features, ",", names);
    return names.count(feature) != 0;
}

}  // namespace quillan::bench
