// The shipped Latin configuration (data/demo/quillan_la.cfg), so that the
// benchmarks measure what a user runs: its feature and selector lists and its
// letter-sequence model index.
#pragma once

#include <string>

namespace quillan::bench {

// The folder of the shipped resources (data/demo). The letter-sequence index
// names its class files relative to it: a benchmark that loads the index
// works in that folder.
std::string demo_dir();

// The lists quillan.features and quillan.selectors of the shipped
// configuration, and its letter-sequence index (quillan.xml_markov_filename
// joined to demo_dir(); left unchanged when the key is absent). False when
// the file cannot be read or lacks one of the lists.
bool shipped_lists(std::string& features, std::string& selectors, std::string& markov_index);

// The lemma language model of the shipped configuration
// (lemmatization.srilm_model and lemmatization.srilm_vocab joined to
// demo_dir()); false, leaving both unchanged, when it names none.
bool shipped_lemma_model(std::string& model, std::string& vocabulary);

// Whether the comma-separated feature list names `feature` (such as "markov").
bool names_feature(const std::string& features, const std::string& feature);

}  // namespace quillan::bench
