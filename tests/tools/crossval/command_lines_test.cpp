// The command lines of the programs that read them with read_command_line
// behind a front end of their own (the cross-validators, Ostrivane, Stavelund,
// pelmora), run as a user runs them: no argument, an unknown option, and -h
// beside an unknown one. An unknown option draws getopt's message and is
// passed over; the program then stops at its first missing option with status
// 10, or prints its usage with status 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using quillan::test::ProgramResult;
using quillan::test::run_program;
using quillan::test::without_log_paths;

struct ProgramCommandLine {
    const char* program;
    const char* missing;      // what standard error says without arguments
    const char* usage_first;  // the usage text's first line
    const char* usage_last;   // and its last
};

const ProgramCommandLine kPrograms[] = {
    {"Brisolde", "option language is missing!\n", "./Brisolde [-v] [-h] -l <string> -r <int>\n",
     "Description: do a cross-validation for the Tagger\n"},
    {"Tamvoris", "option language is missing!\n", "./Tamvoris [-v] [-h] -l <string> -r <int>\n",
     "Description: do a cross-validation for the Tagger\n"},
    {"Ostrivane", "Option output_filename is missing!\n",
     "./Ostrivane [-v <int>] [-h] -w <string> -l <string> -o <string> [-v <int>] \n",
     "Description: evaluate Marbleton classifier on ldt data\n"},
    {"Stavelund", "Option input_filename is missing!\n",
     "./Stavelund [-v <int>] [-h] -i <string> -o <string> -L <string> -l <string> -s <string> -u <string> "
     "-t <string>\n",
     "Description: creates an SRILM language model\n"},
    {"pelmora", "option language is missing!\n", "./pelmora [-v] [-h] -l <string> -r <int>\n",
     "Description: tags a document over a socket-connection\n"},
};

// getopt's complaint, without the program path it begins with.
std::string getopt_message(const std::string& err) {
    const std::string first = err.substr(0, err.find('\n') + 1);
    const std::string::size_type colon = first.find(": ");
    return colon == std::string::npos ? first : first.substr(colon + 2);
}

std::string after_first_line(const std::string& text) { return text.substr(text.find('\n') + 1); }

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ProgramCommandLines, NoArgumentsUnknownOptionsAndHelp) {
    for (const ProgramCommandLine& p : kPrograms) {
        SCOPED_TRACE(p.program);

        ProgramResult r = run_program(p.program, {});
        EXPECT_EQ(r.status, 10);
        EXPECT_EQ(r.err, p.missing);
        EXPECT_EQ(without_log_paths(r.out), "");

        r = run_program(p.program, {"--bogus"});
        EXPECT_EQ(r.status, 10);
        EXPECT_EQ(getopt_message(r.err), "unrecognized option '--bogus'\n") << r.err;
        EXPECT_EQ(after_first_line(r.err), p.missing);

        r = run_program(p.program, {"-Z"});
        EXPECT_EQ(r.status, 10);
        EXPECT_EQ(getopt_message(r.err), "invalid option -- 'Z'\n") << r.err;
        EXPECT_EQ(after_first_line(r.err), p.missing);

        r = run_program(p.program, {"--bogus", "-h"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(getopt_message(r.err), "unrecognized option '--bogus'\n") << r.err;
        EXPECT_EQ(after_first_line(r.err), "");
        const std::string usage = without_log_paths(r.out);
        EXPECT_EQ(usage.rfind(p.usage_first, 0), 0u) << usage;
        EXPECT_TRUE(ends_with(usage, p.usage_last)) << usage;
    }
}

}  // namespace
