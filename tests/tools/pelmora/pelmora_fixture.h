// A pelmora program over the engine's small Latin fixture (tests/data/engine:
// lexicon, abbreviations, part-of-speech hierarchy, and the part-of-speech
// model that engine_fixture.h trains once per test program with this
// project's crfsuite), started for real on 127.0.0.1 with a private home,
// configuration and log folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "pelmora_process.h"
#include "raw_client.h"
#include "support/test_support.h"

namespace quillan::test {

// The engine's keys of a configuration that serves the fixture.
inline std::string fixture_engine_keys() {
    return "quillan: {\n"
           "  lexicon_filename = \"" + engine_data("lexicon.txt") + "\";\n"
           "  crf_model_filename = \"" + fixture_models().model + "\";\n"
           "  pos_hierarchy_filename = \"" + engine_data("pos_hierarchy.xml") + "\";\n"
           "  abbreviations_filename = \"" + engine_data("abbreviations.txt") + "\";\n"
           "  features = \"" + kFixtureFeatures + "\";\n"
           "  selectors = \"" + kFixtureSelectors + "\";\n"
           "};\n";
}

// A private home (holding .quillan_la.cfg), system configuration folder and
// log folder, and a pelmora started with them.
class PelmoraSandbox {
public:
    // Writes the home's configuration file.
    void write_config(const std::string& text) { m_dir.write("home/.quillan_la.cfg", text); }

    // Starts pelmora with `args` (and `more_env`, "NAME=value"; under
    // `address_space_limit` bytes of address space when > 0); call
    // wait_until_listening or wait_for_exit.
    PelmoraProcess& start(const std::vector<std::string>& args, const std::vector<std::string>& more_env = {},
                          rlim_t address_space_limit = 0) {
        m_dir.write("etc/.keep", "");
        m_dir.write("home/.keep", "");
        std::vector<std::string> env{"HOME=" + m_dir.file("home"), "QUILLAN_CONFIG_DIR=" + m_dir.file("etc"),
                                     "QUILLAN_LOG_DIR=" + m_dir.file("log")};
        env.insert(env.end(), more_env.begin(), more_env.end());
        m_process = std::make_unique<PelmoraProcess>(program_path("pelmora"), args, env, m_dir.path(), true,
                                                     address_space_limit);
        EXPECT_TRUE(m_process->started());
        return *m_process;
    }

    std::string path(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    std::unique_ptr<PelmoraProcess> m_process;
};

}  // namespace quillan::test
