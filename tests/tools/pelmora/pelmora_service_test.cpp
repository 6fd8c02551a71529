// The pelmora program as a service: clients that misbehave do not hold up the
// others, the trace shows long requests bounded, a stop by signal leaves no
// work folder behind, and the client script says what went wrong in a line.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "pelmora_fixture.h"
#include "support/treebank.h"

namespace {

using namespace std::chrono_literals;
using quillan::test::PelmoraSandbox;
using quillan::test::RawConnection;
using quillan::test::engine_data;
using quillan::test::frame;
using quillan::test::frame_header;
using quillan::test::free_loopback_port;
using Clock = std::chrono::steady_clock;

const char kGalliaSentence[] = "Gallia est omnis divisa in partes tres.";

std::string service_keys(int port, const std::string& more = "") {
    return "pelmora: {\n  port_number = " + std::to_string(port) + ";\n  internet_address = \"127.0.0.1\";\n" + more +
           "};\n";
}

// The outside lemmatizer (the stand-in, with the tests' small models), so
// that the server's work folder holds the lemmatizer's word list.
std::string lemmatizer_keys() {
    const std::string models = quillan::test::test_data_dir() + "/lemmatizer/models";
    return "lemmatization: {\n  lemmatizer_path = \"" + quillan::test::source_dir() +
           "/tools/standins/lemmatizer-standin\";\n  model = \"" + models + "/lemmas\";\n  seg_model = \"" + models +
           "/rules\";\n};\n";
}

// Latin running text of about `bytes` bytes.
std::string latin_text(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        for (const auto& sentence : quillan::test::read_training_sentences(engine_data("training.txt"))) {
            for (const auto& token : sentence)
                text += token.form + " ";
            text += "\n";
        }
    }
    return text;
}

// The entries of a folder, "." and ".." left out.
std::vector<std::string> entries_of(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Idle clients, clients that send a byte a second and clients that never read
// their replies hold their connections for the whole 20 s deadline; a good
// client is answered at once all the same.
TEST(PelmoraService, BadClientsDoNotHoldUpAGoodOne) {
    PelmoraSandbox sandbox;
    const int port = free_loopback_port();
    sandbox.write_config(quillan::test::fixture_engine_keys() +
                         service_keys(port, "  request_deadline_seconds = 20.0;\n  max_connections = 16;\n"));
    auto& server = sandbox.start({"-l", "la"});
    ASSERT_TRUE(server.wait_until_listening(port, 60s)) << server.err();
    const std::string golden = quillan::test::read_file(engine_data("gallia.tei"));

    // Clients that never read: long replies, tiny receive buffers. Their
    // requests are tagged first, so that the good client waits for nothing
    // but its own request.
    const std::string long_request = frame(":" + latin_text(40000));
    std::vector<std::unique_ptr<RawConnection>> non_readers;
    for (int i = 0; i < 3; ++i) {
        non_readers.push_back(std::make_unique<RawConnection>(port, 4096));
        non_readers.back()->send(long_request);
    }
    ASSERT_TRUE(server.wait_for_output("result: <!DOCTYPE", 3, 60s)) << server.out().substr(0, 2000);

    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 4; ++i)
        idle.push_back(std::make_unique<RawConnection>(port));
    idle.back()->send(frame_header(100));  // a header, then nothing
    std::atomic<bool> dripping{true};
    std::vector<std::thread> slow;
    for (int i = 0; i < 3; ++i) {
        slow.emplace_back([port, &dripping] {
            RawConnection client(port);
            const std::string request = frame(std::string(":") + kGalliaSentence);
            for (std::size_t at = 0; at < request.size() && dripping; ++at) {
                client.send(request.substr(at, 1));
                for (int tick = 0; tick < 10 && dripping; ++tick)
                    std::this_thread::sleep_for(100ms);
            }
        });
    }
    std::this_thread::sleep_for(300ms);

    std::vector<double> seconds;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(quillan::test::request_reply(port, std::string(":") + kGalliaSentence), golden);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    dripping = false;
    for (auto& t : slow)
        t.join();
    // The bad clients hold on for 20 s; a good client waits for none of them.
    EXPECT_LT(*std::min_element(seconds.begin(), seconds.end()), 1.0);
    EXPECT_LT(*std::max_element(seconds.begin(), seconds.end()), 5.0);
    EXPECT_TRUE(server.running());
}

// Beyond the connections it may hold, a client is told the server is busy;
// once one goes, the next is served.
TEST(PelmoraService, ConnectionsBeyondTheCapAreToldTheServerIsBusy) {
    PelmoraSandbox sandbox;
    const int port = free_loopback_port();
    sandbox.write_config(quillan::test::fixture_engine_keys() +
                         service_keys(port, "  request_deadline_seconds = 20.0;\n  max_connections = 2;\n"));
    auto& server = sandbox.start({"-l", "la"});
    ASSERT_TRUE(server.wait_until_listening(port, 60s)) << server.err();
    auto first = std::make_unique<RawConnection>(port);
    RawConnection second(port);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(quillan::test::request_reply(port, std::string(":") + kGalliaSentence),
              "Error: the server is busy (2 connections are open); try again later");
    first.reset();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(quillan::test::request_reply(port, std::string(":") + kGalliaSentence),
              quillan::test::read_file(engine_data("gallia.tei")));
}

// The trace shows a long request and its reply by their first 1,000 bytes and
// their lengths; the lines of a short request stay whole.
TEST(PelmoraService, TraceShowsLongRequestsBounded) {
    PelmoraSandbox sandbox;
    const int port = free_loopback_port();
    sandbox.write_config(quillan::test::fixture_engine_keys() + service_keys(port));
    auto& server = sandbox.start({"-l", "la"});
    ASSERT_TRUE(server.wait_until_listening(port, 60s)) << server.err();
    const std::string text = latin_text(30000);
    const std::string reply = quillan::test::request_reply(port, ":" + text);
    ASSERT_EQ(reply.rfind("<!DOCTYPE", 0), 0u);
    EXPECT_EQ(quillan::test::request_reply(port, std::string("debug=true:") + kGalliaSentence),
              quillan::test::read_file(engine_data("gallia.tei")));
    server.stop();
    const std::string trace = server.out();
    EXPECT_NE(trace.find("received string: :" + text.substr(0, 999) + "... [" + std::to_string(text.size() + 1) +
                         " bytes]\n"),
              std::string::npos);
    EXPECT_NE(trace.find("result: " + reply.substr(0, 1000) + "... [" + std::to_string(reply.size()) + " bytes]\n"),
              std::string::npos);
    EXPECT_NE(trace.find(std::string("parameters: debug=true\ncontents: ") + kGalliaSentence + "\ndebug: true\n"),
              std::string::npos);
    EXPECT_LT(trace.size(), 40000u) << "the trace holds the request or the reply whole";
}

// SIGTERM and SIGINT stop the server, and its private work folder (the
// lemmatizer's word list, the replies) goes with it.
TEST(PelmoraService, AStopBySignalRemovesTheWorkFolder) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        PelmoraSandbox sandbox;
        const int port = free_loopback_port();
        sandbox.write_config(quillan::test::fixture_engine_keys() + lemmatizer_keys() + service_keys(port));
        const std::string tmp = sandbox.path("tmp");
        ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0) << tmp;
        quillan::test::write_file(tmp + "/.keep", "");
        auto& server = sandbox.start({"-l", "la"}, {"TMPDIR=" + tmp});
        ASSERT_TRUE(server.wait_until_listening(port, 60s)) << server.err();
        EXPECT_EQ(quillan::test::request_reply(port, ":Gallia est agricolam.").rfind("<!DOCTYPE", 0), 0u);
        std::vector<std::string> folders = entries_of(tmp);
        ASSERT_EQ(folders.size(), 2u) << "no work folder while serving";
        const std::string folder = tmp + "/" + (folders[0] == ".keep" ? folders[1] : folders[0]);
        EXPECT_EQ(folder.rfind(tmp + "/quillan-", 0), 0u) << folder;
        EXPECT_EQ(entries_of(folder), std::vector<std::string>{"lemmas.txt"});

        ASSERT_TRUE(server.signal_and_wait(signal_number, 10s)) << strsignal(signal_number);
        EXPECT_EQ(server.end_signal(), signal_number);
        EXPECT_EQ(entries_of(tmp), std::vector<std::string>{".keep"}) << strsignal(signal_number);
        EXPECT_NE(server.err().find(std::string("pelmora: ") + strsignal(signal_number)), std::string::npos)
            << server.err();
    }
}

// Under an address-space limit of 1.5 GB (a small machine, a container), 40
// idle connections leave the server up: a connection's thread takes little
// address space, and one that cannot be made would turn away only its own
// client. A request is answered all the same, and a stop leaves no work
// folder behind.
TEST(PelmoraService, FortyIdleConnectionsUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space, so the server cannot run under a limit of "
                    "1.5 GB; the release build runs this test";
#endif
    constexpr int kIdle = 40;
    PelmoraSandbox sandbox;
    const int port = free_loopback_port();
    sandbox.write_config(quillan::test::fixture_engine_keys() +
                         service_keys(port, "  request_deadline_seconds = 60.0;\n  max_connections = 64;\n"));
    const std::string tmp = sandbox.path("tmp");
    ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0) << tmp;
    quillan::test::write_file(tmp + "/.keep", "");
    auto& server = sandbox.start({"-l", "la"}, {"TMPDIR=" + tmp}, 1536ull << 20);
    ASSERT_TRUE(server.wait_until_listening(port, 60s)) << server.err();

    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back(std::make_unique<RawConnection>(port));
    // Each connection's thread is reading when the trace shows it.
    server.wait_for_output("receive string start", kIdle, 20s);
    ASSERT_TRUE(server.running()) << "exit status " << server.exit_status() << ", signal " << server.end_signal()
                                  << "\n" << server.err();
    EXPECT_EQ(server.count_in(server.out(), "receive string start"), static_cast<std::size_t>(kIdle)) << server.err();

    EXPECT_EQ(quillan::test::request_reply(port, std::string(":") + kGalliaSentence),
              quillan::test::read_file(engine_data("gallia.tei")));
    ASSERT_TRUE(server.signal_and_wait(SIGTERM, 10s));
    EXPECT_EQ(server.end_signal(), SIGTERM);
    EXPECT_EQ(entries_of(tmp), std::vector<std::string>{".keep"});
}

// A file that is not there is one line of complaint, not a traceback.
TEST(PelmoraClientScript, AMissingInputFileIsOneLine) {
    const auto result = quillan::test::run_program(
        "/usr/bin/env", {"python3", quillan::test::source_dir() + "/scripts/pelmora-client", "--port", "1",
                         "/nonexistent/paragraph.txt"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pelmora-client: cannot read /nonexistent/paragraph.txt: No such file or directory\n");
    EXPECT_EQ(result.out, "");
}

}  // namespace
