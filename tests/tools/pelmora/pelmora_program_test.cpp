// The pelmora program for real: started over the engine's fixture on
// 127.0.0.1, spoken to over its socket, stopped; and its start-up errors.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pelmora/pelmora_client.h"
#include "pelmora_fixture.h"

namespace {

using namespace std::chrono_literals;
using quillan::test::PelmoraSandbox;
using quillan::test::RawConnection;
using quillan::test::RawListener;
using quillan::test::engine_data;
using quillan::test::request_reply;
using quillan::test::frame_header;
using quillan::test::free_loopback_port;

const char kGallia[] = "Gallia est omnis divisa in partes tres.";

std::string server_keys(int port, const std::string& address, const std::string& more = "") {
    return "pelmora: {\n  port_number = " + std::to_string(port) + ";\n  internet_address = \"" + address +
           "\";\n" + more + "};\n";
}

TEST(PelmoraProgram, HelpPrintsTheTwelveUsageLinesAndNoLanguageIsStatus10) {
    const auto help = quillan::test::run_program("pelmora", {"-h", "-l", "la"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(quillan::test::without_log_paths(help.out),
              "./pelmora [-v] [-h] -l <string> -r <int>\n"
              "-g (--ngram_model_filename) filename of the ngram model for the ocr/spelling correction\n"
              "-G (--ngram_model_lexicon) filename of the lexicon for the ngram model\n"
              "-C (--ngram_count) threshold that specifies how many results to use\n"
              "-i (--ip) internet address for socket\n"
              "-l (--language) language of the input texts\n"
              "-N (--ocr_model_file_align) model file alignment\n"
              "-s (--ocr_model_segment) model file segmentation\n"
              "-O (--ocr_program) ocr program\n"
              "-v verbose output\n"
              "-r (--port) port to access the socket (pelmora.port_number of the configuration file, when set, "
              "wins)\n"
              "Description: tags a document over a socket-connection\n");
    const auto no_language = quillan::test::run_program("pelmora", {"-r", "9000", "-L", "x", "-T", "y"});
    EXPECT_EQ(no_language.status, 10);
    EXPECT_EQ(no_language.err, "option language is missing!\n");
}

// Each bad start ends with a message on standard error and a non-zero
// status, before any engine is loaded and without listening anywhere.
TEST(PelmoraProgram, StartUpErrorsEndTheProgramWithAMessage) {
    const int port = free_loopback_port();
    const std::string good = quillan::test::fixture_engine_keys() + server_keys(port, "127.0.0.1");
    const std::string missing_lexicon = "/nonexistent/la_lexicon.txt";
    const std::string no_port = quillan::test::fixture_engine_keys() + "pelmora: { internet_address = \"127.0.0.1\"; };";
    // Something else listens on this one.
    const int taken = free_loopback_port();
    RawListener blocker(taken);
    struct Case {
        const char* name;
        std::string config;  // "" : no file at all
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"port 0", no_port, {"-l", "la", "-r", "0"}, 10, "port 0 is outside 1-65535"},
        {"port from text", no_port, {"-l", "la", "-r", "abc"}, 10, "port 0 is outside 1-65535"},
        // A bad -r is refused also when the file names a good port (which
        // would win over a good -r).
        {"-r too high, the file's port good", good, {"-l", "la", "-r", "99999"}, 10,
         "port 99999 is outside 1-65535 (option -r 99999)"},
        {"-r without digits, the file's port good", good, {"-l", "la", "-r", "abc"}, 10,
         "port 0 is outside 1-65535 (option -r abc)"},
        {"no port", no_port, {"-l", "la"}, 10, "port -1 is outside 1-65535"},
        {"port too high", quillan::test::fixture_engine_keys() + server_keys(70000, "127.0.0.1"), {"-l", "la"}, 10,
         "port 70000 is outside 1-65535"},
        {"bad address", good, {"-l", "la", "-i", "127.0.0.256"}, 10, "\"127.0.0.256\" is not an IPv4 address"},
        {"host name", good, {"-l", "la", "-i", "localhost"}, 10, "\"localhost\" is not an IPv4 address"},
        {"missing file", "", {"-l", "la"}, 1, "pelmora: no configuration file for the language \"la\": looked for "},
        {"no language code", good, {"-l", "la_1"}, 10,
         "pelmora: the language \"la_1\" is not a language code (letters only, such as la or en)"},
        {"broken file", "pelmora: {\n  port_number = 9000\n  internet_address = ;\n};\n", {"-l", "la"}, 1,
         "/home/.quillan_la.cfg, line 3: syntax error"},
        {"port in use", quillan::test::fixture_engine_keys() + server_keys(taken, "127.0.0.1"), {"-l", "la"}, 1,
         "cannot bind 127.0.0.1:" + std::to_string(taken) + ": Address already in use"},
        {"engine without its lexicon",
         "quillan: { lexicon_filename = \"" + missing_lexicon + "\"; };\n" + server_keys(port, "127.0.0.1"),
         {"-l", "la"}, 1, "pelmora: the engine could not load its resources:"},
        {"address not here", quillan::test::fixture_engine_keys() + server_keys(port, "192.0.2.1"), {"-l", "la"}, 1,
         "cannot bind 192.0.2.1:" + std::to_string(port)},
    };
    for (const Case& c : cases) {
        PelmoraSandbox sandbox;
        if (!c.config.empty())
            sandbox.write_config(c.config);
        auto& server = sandbox.start(c.args);
        EXPECT_EQ(server.wait_for_exit(20s), c.status) << c.name << "\n" << server.err();
        EXPECT_NE(server.err().find(c.message), std::string::npos) << c.name << ":\n" << server.err();
        EXPECT_FALSE(server.crashed()) << c.name;
    }
}

// Standard output names the configuration file read, and only a file that
// was found: a start without one says nothing there before its message.
TEST(PelmoraProgram, NamesTheConfigurationFileOnlyWhenOneWasFound) {
    const std::string no_port = quillan::test::fixture_engine_keys() + "pelmora: { internet_address = \"127.0.0.1\"; };";
    for (const bool with_file : {false, true}) {
        PelmoraSandbox sandbox;
        if (with_file)
            sandbox.write_config(no_port);
        auto& server = sandbox.start({"-l", "la"});
        EXPECT_NE(server.wait_for_exit(20s), 0) << server.err();
        const std::string out = server.out();
        if (with_file)
            EXPECT_NE(out.find("reading config from: " + sandbox.path("home/.quillan_la.cfg") + "\n"),
                      std::string::npos)
                << out;
        else
            EXPECT_EQ(out.find("reading config from"), std::string::npos) << out;
    }
}

// One server for the serving tests: -i on the command line beats the file's
// address (which is not of this machine), the file's port beats -r.
class ServingPelmora : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sandbox = new PelmoraSandbox;
        port = free_loopback_port();
        sandbox->write_config(quillan::test::fixture_engine_keys() +
                              server_keys(port, "192.0.2.1",
                                          "  max_request_bytes = 100000;\n  request_deadline_seconds = 1.0;\n"));
        process = &sandbox->start({"-l", "la", "-r", "1", "-i", "127.0.0.1"});
        listening = process->wait_until_listening(port, 60s);
        if (!listening)
            ADD_FAILURE() << "pelmora does not listen on 127.0.0.1:" << port << "\n" << process->err();
    }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    void SetUp() override {
        if (!listening)
            GTEST_SKIP() << "the server did not start";
    }
    // A good request after a bad one: the server is still there and right.
    static void expect_still_serving(const std::string& after) {
        EXPECT_EQ(request_reply(port, ":" + std::string(kGallia)), quillan::test::read_file(engine_data("gallia.tei")))
            << "after " << after;
    }

    static PelmoraSandbox* sandbox;
    static quillan::test::PelmoraProcess* process;
    static int port;
    static bool listening;
};

PelmoraSandbox* ServingPelmora::sandbox = nullptr;
quillan::test::PelmoraProcess* ServingPelmora::process = nullptr;
int ServingPelmora::port = 0;
bool ServingPelmora::listening = false;

// Started with -r 1 and a file that names its own port: the server says on
// standard error where it serves, and that the file's port replaced -r.
TEST_F(ServingPelmora, SaysWhereItServesAndThatTheFileReplacedR) {
    const std::string err = process->err();
    EXPECT_NE(err.find("pelmora: serving on 127.0.0.1 port " + std::to_string(port) +
                       " once the engine has loaded\n"
                       "pelmora: option -r 1 is overridden by pelmora.port_number = " +
                       std::to_string(port) + " of " + sandbox->path("home/.quillan_la.cfg") + "\n"),
              std::string::npos)
        << err;
}

TEST_F(ServingPelmora, TextRequestGetsTheEnginesTeiDocument) {
    const std::string golden = quillan::test::read_file(engine_data("gallia.tei"));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", port, std::string("debug=true:") + kGallia), golden);
    EXPECT_EQ(request_reply(port, "Gallia est omnis divisa"), "Error: invalid input format");
    // The trace lines of the request, its result after them. The replies can
    // come before the trace reaches the file.
    const std::string request_lines = std::string("parameters: debug=true\ncontents: ") + kGallia + "\ndebug: true\n";
    const auto traced = [&](const std::string& trace) {
        const std::size_t at = trace.find(request_lines);
        return at != std::string::npos && trace.find("result: " + golden, at) != std::string::npos;
    };
    EXPECT_TRUE(process->wait_for_output(traced)) << process->out();
}

// An XML document and a JSON token list go down the engine's XML and JSON
// roads and come back as the engine writes them; the JSON request also as the
// one element of an array, as a file holding it ends (with a line break).
TEST_F(ServingPelmora, XmlAndJsonRequestsGetTheEnginesReplies) {
    using quillan::test::read_file;
    const std::string xml_golden = read_file(engine_data("document.xml.out"));
    const std::string json_golden = read_file(engine_data("request.json.out"));
    ASSERT_FALSE(xml_golden.empty());
    ASSERT_FALSE(json_golden.empty());
    EXPECT_EQ(request_reply(port, ":" + read_file(engine_data("document.xml"))), xml_golden);
    EXPECT_EQ(request_reply(port, "lemmatizer=yes:" + read_file(engine_data("request.json"))), json_golden);
    EXPECT_EQ(request_reply(port, "lemmatizer=yes:[" + read_file(engine_data("request.json")) + "]\n"), json_golden);
}

TEST_F(ServingPelmora, BadClientsGetAnErrorOrNothingAndTheServerGoesOn) {
    using Clock = std::chrono::steady_clock;
    {
        RawConnection client(port);  // leaves after half a header
        client.send(frame_header(40).substr(0, 2));
    }
    expect_still_serving("half a header, then gone");
    const std::string timed_out =
        "Error: timed out waiting for the request (a whole frame must come within 1 s, and a part of it within 30 s)";
    {
        RawConnection client(port);  // half a header, then waits: the deadline answers
        client.send(frame_header(40).substr(0, 2));
        const auto reply = client.reply(10s);
        EXPECT_EQ(reply.status, quillan::FrameStatus::ok);
        EXPECT_EQ(reply.payload, timed_out);
    }
    expect_still_serving("half a header, then waiting");
    {
        // Half a frame, then the client closes its sending side: the request
        // ends there, and the client still reads the answer.
        RawConnection header_only(port);
        header_only.send(frame_header(40).substr(0, 3));
        header_only.shutdown_send();
        EXPECT_EQ(header_only.reply(5s).payload, "Error: invalid input format");
        RawConnection payload_cut(port);
        payload_cut.send(frame_header(40) + ":Gallia");
        payload_cut.shutdown_send();
        EXPECT_EQ(payload_cut.reply(5s).payload, "Error: invalid input format");
    }
    expect_still_serving("half a frame and a half-close");
    {
        // A byte every 100 ms never trips the 30 s wait for one piece; the
        // 1 s deadline for the whole request ends it.
        RawConnection client(port);
        const std::string request = ":" + std::string(kGallia);
        const std::string frame = frame_header(request.size()) + request;
        const auto start = Clock::now();
        std::size_t sent = 0;
        while (sent < frame.size() && Clock::now() - start < 3s && client.send(frame.substr(sent, 1))) {
            ++sent;
            std::this_thread::sleep_for(100ms);
        }
        const auto reply = client.reply(5s);
        EXPECT_LT(sent, frame.size()) << "the drip was not cut off";
        EXPECT_LT(Clock::now() - start, 3s);
        EXPECT_EQ(reply.payload, timed_out);
    }
    expect_still_serving("a slow drip");
    {
        RawConnection client(port);  // over the limit: refused before any payload is read
        client.send(frame_header(100001));
        const auto reply = client.reply(5s);
        EXPECT_EQ(reply.payload, "Error: the request is too large (100001 bytes; the limit is 100000)");
        RawConnection largest(port);
        largest.send(frame_header(0xFFFFFFFFull));
        EXPECT_EQ(largest.reply(5s).payload,
                  "Error: the request is too large (4294967295 bytes; the limit is 100000)");
    }
    expect_still_serving("an oversized length");
    {
        RawConnection client(port);  // leaves mid-request
        client.send(frame_header(100) + ":Gallia est");
    }
    expect_still_serving("a client that left mid-request");
    EXPECT_EQ(request_reply(port, ":Gallia \xC3\x28 est."), "Error: the request is not valid UTF-8 (byte 8)");
    expect_still_serving("invalid UTF-8");
    EXPECT_EQ(request_reply(port, ":<?xml version=\"1.0\"?><TEI><body>Gallia</TEI>").rfind("Error: ", 0), 0u);
    expect_still_serving("malformed XML");
    EXPECT_EQ(request_reply(port, "lemmatizer=unk:{\"lang\": \"la\", \"tokens\": [}").rfind("Error: ", 0), 0u);
    expect_still_serving("malformed JSON");
    EXPECT_TRUE(process->running());
    const std::string log = quillan::test::read_file(sandbox->path("log/pelmora_la.log"));
    EXPECT_NE(log.find("Socket error, recv failed!"), std::string::npos) << log;
    EXPECT_NE(log.find("Request refused: it declares 100001 bytes, the limit is 100000"), std::string::npos) << log;
}

}  // namespace
