// The tagging server under load, against the same engine in-process.
//
//   server_bench [--soak N]
//
// Set-up: the engine of the tests' Latin fixture (tests/data/engine: lexicon,
// abbreviations, part-of-speech hierarchy; the part-of-speech model trained
// here by crfsuite), configured through a private home folder that the real
// pelmora program and the in-process engine both read. Requests are Latin
// running text from the treebank (the fixture's sentences when the corpora
// are absent), cut at sentence ends to about 1 kB, 10 kB and 100 kB.
//
// Figures:
// - for each size, requests/s and tokens/s through pelmora over loopback
//   (wall clock, one request after another) and in-process (Quillan::tag),
//   and the server's overhead: the CPU time of the server process per
//   request against the in-process thread's CPU time for the same text
//   (target < 10 %), with the client's share (its thread's CPU time, the
//   kernel's work on the loopback connection included) and the wall-clock
//   difference beside it;
// - clients that hold their connections: with idle clients, clients that send
//   a byte a second and clients that never read their long replies all held
//   open, the time a good client waits for its reply (target: under 1 s,
//   beside the same request's time with nobody else connected);
// - one request of 10 MB of Latin: the server's peak resident memory beyond
//   what it held before the request (target: under 1 kB per input token and
//   under a fixed 256 MB), and what it still holds once the request is
//   answered (target: at most 32 MB);
// - 40 idle connections to a server under an address-space limit of 1.5 GB
//   (RLIMIT_AS): the server must stay up and answer a good request rightly;
// - text without sentence marks: 50,000 one-letter words ("a b c ..."), on a
//   server of the shipped lexicon, letter-sequence model, lemma model and
//   lemmatizer: its time against the same words with a full stop after
//   every 20th (target: at most 4 times), the server's peak memory beyond
//   what it held before (target: at most 1 kB per word) and what it holds
//   once the request is answered (target: at most 32 MB);
// - one word of 4,000,000 letters on that server: its peak memory beyond
//   what it held before (target: at most 64 MB);
// - a soak of N (default 10,000) requests, good ones mixed with requests
//   that are malformed, oversized, not UTF-8, cut off or abandoned: the
//   server must not crash (target: it still runs), its resident memory may
//   grow by at most 10 % from after the warm-up to the end, and every good
//   request must get the right reply (target: no wrong reply).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_report.h"
#include "shipped_config.h"
#include "engine/Quillan.h"
#include "pelmora/pelmora_client.h"
#include "pelmora_fixture.h"
#include "treebank.h"

namespace {

using namespace quillan;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t count_words(const std::string& tei) {
    std::size_t n = 0;
    for (std::size_t at = tei.find("<w "); at != std::string::npos; at = tei.find("<w ", at + 3))
        ++n;
    return n;
}

// Latin text cut at a line end (one sentence a line) once it reaches `bytes`.
std::string text_of_size(const std::string& source, std::size_t bytes) {
    std::string text;
    std::size_t at = 0;
    while (text.size() < bytes) {
        std::size_t end = source.find('\n', at);
        if (end == std::string::npos) {
            text += source.substr(at) + "\n";
            at = 0;
            continue;
        }
        text += source.substr(at, end + 1 - at);
        at = end + 1 >= source.size() ? 0 : end + 1;
    }
    return text;
}

std::string latin_source() {
    const std::string dir = bench::treebank_dir();
    if (!dir.empty()) {
        std::cout << "text: the treebank's running text (" << dir << ")\n";
        return bench::running_text(bench::read_treebank(dir));
    }
    std::cout << "text: the fixture's sentences (the corpora are absent)\n";
    std::string text;
    for (const auto& sentence : test::read_training_sentences(test::engine_data("training.txt"))) {
        for (const auto& token : sentence)
            text += token.form + " ";
        text += "\n";
    }
    return text;
}

// The best of several rounds of one road.
struct Road {
    double best_seconds_per_request = 1e300;  // wall clock
    double best_cpu_per_request = 1e300;      // the tagging process (the server or this thread)
    double best_client_cpu_per_request = 1e300;
    void add_round(double wall, double cpu, double client_cpu, int requests) {
        best_seconds_per_request = std::min(best_seconds_per_request, wall / requests);
        best_cpu_per_request = std::min(best_cpu_per_request, cpu / requests);
        best_client_cpu_per_request = std::min(best_client_cpu_per_request, client_cpu / requests);
    }
    double requests_per_second() const { return 1.0 / best_seconds_per_request; }
};

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Seconds a whole request takes, connection to reply; -1 when the reply is not `expected`.
double timed_request(int port, const std::string& request, const std::string& expected) {
    const Clock::time_point start = Clock::now();
    test::RawConnection client(port);
    client.send(test::frame(request));
    const auto reply = client.reply(std::chrono::seconds(120));
    const double seconds = seconds_since(start);
    return reply.status == FrameStatus::ok && reply.payload == expected ? seconds : -1;
}

// A server of its own under an address-space limit of 1.5 GB (RLIMIT_AS, as
// on a small machine or in a container), held by 40 idle connections: it must
// stay up and answer a good request rightly. Gives false when the server
// could not be started.
bool idle_connections_under_address_limit(test::TempDir& work, const std::string& source, Quillan& engine) {
    constexpr int kIdle = 40;
    constexpr rlim_t kLimit = 1536ull << 20;
    const int port = test::free_loopback_port();
    work.write("home3/.quillan_la.cfg", test::fixture_engine_keys() + "pelmora: {\n  port_number = " +
                                            std::to_string(port) +
                                            ";\n  internet_address = \"127.0.0.1\";\n  max_connections = 64;\n};\n");
    work.write("etc3/.keep", "");
    work.write("out3/.keep", "");
    test::PelmoraProcess server(test::program_path("pelmora"), {"-l", "la"},
                                {"HOME=" + work.file("home3"), "QUILLAN_CONFIG_DIR=" + work.file("etc3"),
                                 "QUILLAN_LOG_DIR=" + work.file("log"), "TMPDIR=" + work.file("out3")},
                                work.file("out3"), true, kLimit);
    if (!server.wait_until_listening(port, std::chrono::seconds(120))) {
        std::cerr << "server_bench: pelmora does not start under the address-space limit:\n" << server.err() << "\n";
        return false;
    }
    const std::string good_text = text_of_size(source, 300);
    int index = -1;
    const std::string good_reply = engine.tag(good_text, false, true, index);
    std::vector<std::unique_ptr<test::RawConnection>> idle;
    for (int i = 0; i < kIdle; ++i)
        idle.push_back(std::make_unique<test::RawConnection>(port));
    const Clock::time_point read_by = Clock::now() + std::chrono::seconds(30);
    while (count_of(server.out(), "receive string start") < static_cast<std::size_t>(kIdle) && server.running() &&
           Clock::now() < read_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream status("/proc/" + std::to_string(server.pid()) + "/status");
    long virtual_kb = -1;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            virtual_kb = std::strtol(line.c_str() + 7, nullptr, 10);
    const bool answered = server.running() && timed_request(port, ":" + good_text, good_reply) >= 0;
    const bool up = answered && server.running();
    idle.clear();
    server.stop();
    std::cout << "under RLIMIT_AS " << (kLimit >> 20) << " MiB with " << kIdle << " idle connections: address space "
              << (virtual_kb >= 0 ? bench::format_number(virtual_kb / 1024.0, 0) + " MiB" : std::string("unknown"))
              << (server.crashed() ? ", the server crashed" : "") << "\n";
    bench::report("40 idle connections under a 1.5 GB address-space limit: server up and answering", up ? 1 : 0,
                  "(1 = yes)", bench::at_least(1), "a good 300 B request answered rightly, then the server still runs");
    return true;
}

// A server of its own for the clients that hold connections and the large
// request: the real deadline (60 s) and the default request limit (16 MiB).
// Gives false when a part could not be measured.
bool held_connections_and_large_request(test::TempDir& work, const std::string& source, Quillan& engine) {
    const int port = test::free_loopback_port();
    work.write("home2/.quillan_la.cfg", test::fixture_engine_keys() + "pelmora: {\n  port_number = " +
                                            std::to_string(port) + ";\n  internet_address = \"127.0.0.1\";\n};\n");
    work.write("etc2/.keep", "");
    work.write("out2/.keep", "");
    test::PelmoraProcess server(test::program_path("pelmora"), {"-l", "la"},
                                {"HOME=" + work.file("home2"), "QUILLAN_CONFIG_DIR=" + work.file("etc2"),
                                 "QUILLAN_LOG_DIR=" + work.file("log"), "TMPDIR=" + work.file("out2")},
                                work.file("out2"), true);
    if (!server.wait_until_listening(port, std::chrono::seconds(120))) {
        std::cerr << "server_bench: the second pelmora does not start:\n" << server.err() << "\n";
        return false;
    }
    const std::string good_text = text_of_size(source, 300);
    int index = -1;
    const std::string good_reply = engine.tag(good_text, false, true, index);
    double alone = 1e300;
    for (int i = 0; i < 5; ++i) {
        const double seconds = timed_request(port, ":" + good_text, good_reply);
        if (seconds < 0) {
            std::cerr << "server_bench: a good request got a wrong reply\n";
            return false;
        }
        alone = std::min(alone, seconds);
    }

    // Clients that never read: long replies, small receive buffers. Their
    // requests are tagged first, so that the good client's wait is its own.
    constexpr int kNonReaders = 4, kIdle = 8, kSlow = 8;
    const std::string long_frame = test::frame(":" + text_of_size(source, 40000));
    std::vector<std::unique_ptr<test::RawConnection>> held;
    for (int i = 0; i < kNonReaders; ++i) {
        held.push_back(std::make_unique<test::RawConnection>(port, 4096));
        held.back()->send(long_frame);
    }
    const Clock::time_point tagged_by = Clock::now() + std::chrono::seconds(300);
    while (count_of(server.out(), "result: <") < static_cast<std::size_t>(kNonReaders) && Clock::now() < tagged_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kIdle; ++i) {
        held.push_back(std::make_unique<test::RawConnection>(port));
        if (i % 2 == 1)
            held.back()->send(test::frame_header(100));  // a header, then nothing
    }
    std::atomic<bool> dripping{true};
    std::vector<std::thread> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.emplace_back([port, &dripping, &good_text] {
            test::RawConnection client(port);
            const std::string request = test::frame(":" + good_text);
            for (std::size_t at = 0; at < request.size() && dripping; ++at) {
                client.send(request.substr(at, 1));
                for (int tick = 0; tick < 10 && dripping; ++tick)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    double worst = 0;
    bool right = true;
    for (int i = 0; i < 5; ++i) {
        const double seconds = timed_request(port, ":" + good_text, good_reply);
        right = right && seconds >= 0;
        worst = std::max(worst, seconds);
    }
    dripping = false;
    for (std::thread& t : slow)
        t.join();
    held.clear();
    std::cout << "held open: " << kIdle << " idle, " << kSlow << " sending a byte a second, " << kNonReaders
              << " not reading replies of " << bench::format_number(long_frame.size() / 1000.0) << " kB of text\n";
    bench::inform("good request (300 B) with nobody else connected", alone, "s", "wall clock, best of 5", 3);
    bench::report("good request (300 B) with those clients held open", right ? worst : 1e9, "s",
                  bench::at_most(1.0), "wall clock, worst of 5", 3);

    // One large request.
    const std::string large = text_of_size(source, 10000000);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before_kb = server.resident_kb();
    const bool peak_reset = server.reset_peak();
    const double cpu_start = server.cpu_seconds();
    const Clock::time_point start = Clock::now();
    test::RawConnection client(port);
    client.send(test::frame(":" + large));
    const auto reply = client.reply(std::chrono::seconds(3600));
    const double seconds = seconds_since(start);
    const double cpu = server.cpu_seconds() - cpu_start;
    const long peak_kb = server.peak_resident_kb();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long after_kb = server.resident_kb();
    server.stop();
    if (reply.status != FrameStatus::ok || reply.payload.rfind("<!DOCTYPE", 0) != 0 || !peak_reset) {
        std::cerr << "server_bench: the 10 MB request was not answered with a TEI document ("
                  << frame_status_text(reply.status) << ": " << reply.payload.substr(0, 200)
                  << (peak_reset ? "" : "; the peak memory could not be reset") << ")\n";
        return false;
    }
    const std::size_t tokens = bench::tei_token_count(reply.payload);
    const double peak_mb = (peak_kb - before_kb) / 1024.0;
    constexpr double kCeilingMb = 256;
    std::cout << "10 MB request: " << bench::format_number(large.size()) << " bytes, "
              << bench::format_number(static_cast<double>(tokens)) << " tokens, reply "
              << bench::format_number(reply.payload.size()) << " bytes, " << bench::format_number(seconds, 1)
              << " s wall clock, " << bench::format_number(cpu, 1) << " s server CPU; resident " << before_kb
              << " kB before, " << peak_kb << " kB at the peak, " << after_kb << " kB after\n";
    bench::report("10 MB request: peak memory beyond the server before it", peak_mb, "MB",
                  bench::at_most(std::min(kCeilingMb, tokens / 1024.0)),
                  "VmHWM against VmRSS before; target the smaller of 1 kB per token and 256 MB", 1);
    bench::report("10 MB request: peak memory per input token", peak_mb * 1024 * 1024 / tokens, "bytes",
                  bench::at_most(1024), "VmHWM against VmRSS before", 0);
    bench::report("10 MB request: memory still held once answered", (after_kb - before_kb) / 1024.0, "MB",
                  bench::at_most(32), "VmRSS one second after the reply against before", 1);
    return true;
}

// One request to a server of its own, with its time and the server's memory.
struct MeasuredRequest {
    bool answered = false;  // with a TEI document
    double seconds = 0;     // wall clock, connection to reply
    double peak_mb = 0;     // VmHWM during the request against VmRSS before
    double kept_mb = 0;     // VmRSS one second after the reply against before
    std::size_t tokens = 0;
};

MeasuredRequest measured_request(test::PelmoraProcess& server, int port, const std::string& text) {
    MeasuredRequest m;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long before_kb = server.resident_kb();
    const bool peak_reset = server.reset_peak();
    const Clock::time_point start = Clock::now();
    test::RawConnection client(port);
    client.send(test::frame(":" + text));
    const auto reply = client.reply(std::chrono::seconds(3600));
    m.seconds = seconds_since(start);
    const long peak_kb = server.peak_resident_kb();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long after_kb = server.resident_kb();
    m.answered = peak_reset && reply.status == FrameStatus::ok && reply.payload.rfind("<!DOCTYPE", 0) == 0;
    if (!m.answered)
        std::cerr << "server_bench: a request of " << text.size() << " bytes was not answered with a TEI document ("
                  << frame_status_text(reply.status) << ": " << reply.payload.substr(0, 200)
                  << (peak_reset ? "" : "; the peak memory could not be reset") << ")\n";
    m.peak_mb = (peak_kb - before_kb) / 1024.0;
    m.kept_mb = (after_kb - before_kb) / 1024.0;
    m.tokens = bench::tei_token_count(reply.payload);
    return m;
}

// Text without sentence marks and a very long word, on a server of the
// shipped lexicon, letter-sequence model, lemma model and lemmatizer (with
// the fixture's CRF model):
// the lemma model weighs every lemma choice after the lemmas of the sentence
// before it. Gives false when a part could not be measured.
bool unpunctuated_text_and_long_word(test::TempDir& work) {
    const std::string demo = bench::demo_dir();
    std::string lemma_model, lemma_vocabulary;
    if (!bench::shipped_lemma_model(lemma_model, lemma_vocabulary)) {
        std::cerr << "server_bench: the shipped configuration names no lemma model\n";
        return false;
    }
    const int port = test::free_loopback_port();
    work.write("home4/.quillan_la.cfg",
               "quillan: {\n  lexicon_filename = \"" + demo + "/la_lexicon.txt\";\n  crf_model_filename = \"" +
                   test::fixture_models().model + "\";\n  pos_hierarchy_filename = \"" + demo +
                   "/la_pos_hierarchy.xml\";\n  xml_markov_filename = \"" + demo +
                   "/markov/la_markov.xml\";\n  abbreviations_filename = \"" + demo +
                   "/abbreviations.txt\";\n  features = \"" + test::kFixtureFeatures + "\";\n  selectors = \"" +
                   test::kFixtureSelectors + "\";\n};\nlemmatization: {\n  srilm_model = \"" + lemma_model +
                   "\";\n  srilm_vocab = \"" + lemma_vocabulary + "\";\n  lemmatizer_path = \"" +
                   test::program_path("quillan-lemmatizer") + "\";\n  model = \"" + demo +
                   "/lemmatizer/lemmas.txt\";\n  seg_model = \"" + demo +
                   "/lemmatizer/rules.txt\";\n};\npelmora: {\n  port_number = " + std::to_string(port) +
                   ";\n  internet_address = \"127.0.0.1\";\n  request_deadline_seconds = 3600;\n};\n");
    work.write("etc4/.keep", "");
    work.write("out4/.keep", "");
    test::PelmoraProcess server(test::program_path("pelmora"), {"-l", "la"},
                                {"HOME=" + work.file("home4"), "QUILLAN_CONFIG_DIR=" + work.file("etc4"),
                                 "QUILLAN_LOG_DIR=" + work.file("log"), "TMPDIR=" + work.file("out4")},
                                work.file("out4"), true);
    if (!server.wait_until_listening(port, std::chrono::seconds(120))) {
        std::cerr << "server_bench: the fourth pelmora does not start:\n" << server.err() << "\n";
        return false;
    }
    constexpr std::size_t kWords = 50000;
    std::string bare, marked;
    for (std::size_t i = 0; i < kWords; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        bare += letter;
        bare += ' ';
        marked += letter;
        marked += (i + 1) % 20 == 0 ? ". " : " ";
    }
    // Once as a warm-up (the lemmatizer's models, the lexicon's pages).
    measured_request(server, port, marked.substr(0, 2000));
    const MeasuredRequest with_marks = measured_request(server, port, marked);
    const MeasuredRequest without = measured_request(server, port, bare);
    const std::string long_word(4000000, 'a');
    const MeasuredRequest word = measured_request(server, port, long_word);
    server.stop();
    if (!with_marks.answered || !without.answered || !word.answered)
        return false;
    std::cout << "50,000 one-letter words: " << bench::format_number(with_marks.seconds, 2) << " s with a full stop after every 20th, "
              << bench::format_number(without.seconds, 2) << " s without a mark; peak beyond the server before: "
              << bench::format_number(with_marks.peak_mb, 1) << " MB and " << bench::format_number(without.peak_mb, 1)
              << " MB\n";
    bench::inform("50,000 one-letter words with a full stop after every 20th", with_marks.seconds, "s",
                  "wall clock, one request", 2);
    bench::report("50,000 one-letter words without a sentence mark", without.seconds, "s",
                  bench::at_most(4 * with_marks.seconds),
                  "wall clock, one request; target 4 times the words with a full stop after every 20th", 2);
    bench::report("50,000 one-letter words without a sentence mark: peak memory per word",
                  without.peak_mb * 1024 * 1024 / kWords, "bytes", bench::at_most(1024),
                  "VmHWM of the server against VmRSS before", 0);
    bench::report("50,000 one-letter words without a sentence mark: memory still held once answered",
                  without.kept_mb, "MB", bench::at_most(32), "VmRSS one second after the reply against before", 1);
    bench::inform("a word of 4,000,000 letters", word.seconds, "s", "wall clock, one request", 2);
    bench::report("a word of 4,000,000 letters: peak memory beyond the server before it", word.peak_mb, "MB",
                  bench::at_most(64), "VmHWM of the server against VmRSS before", 1);
    bench::inform("a word of 4,000,000 letters: memory still held once answered", word.kept_mb, "MB",
                  "VmRSS one second after the reply against before", 1);
    return true;
}

int run(int soak_requests) {
    bench::print_machine();
    test::TempDir work;
    work.write("home/.keep", "");
    work.write("etc/.keep", "");
    work.write("log/.keep", "");
    const int port = test::free_loopback_port();
    work.write("home/.quillan_la.cfg", test::fixture_engine_keys() + "pelmora: {\n  port_number = " +
                                           std::to_string(port) +
                                           ";\n  internet_address = \"127.0.0.1\";\n"
                                           "  request_deadline_seconds = 0.25;\n  max_request_bytes = 1000000;\n};\n");
    // The in-process engine reads the same file as the server.
    ::setenv("HOME", work.file("home").c_str(), 1);
    ::setenv("QUILLAN_CONFIG_DIR", work.file("etc").c_str(), 1);
    QuillanParams params;
    Quillan::read_config("la", params);
    Quillan engine;
    if (!engine.init(params)) {
        std::cerr << "server_bench: the engine does not load: " << engine.get_init_error() << "\n";
        return 1;
    }
    test::PelmoraProcess server(test::program_path("pelmora"), {"-l", "la"},
                                {"HOME=" + work.file("home"), "QUILLAN_CONFIG_DIR=" + work.file("etc"),
                                 "QUILLAN_LOG_DIR=" + work.file("log")},
                                work.path(), false);
    if (!server.wait_until_listening(port, std::chrono::seconds(120))) {
        std::cerr << "server_bench: pelmora does not start:\n" << server.err() << "\n";
        return 1;
    }

    const std::string source = latin_source();
    // Each size is measured in rounds that alternate the two roads; the best
    // round of each road counts, which keeps out most of what other programs
    // on the machine add.
    const struct {
        const char* name;
        std::size_t bytes;
        int per_round;
    } sizes[] = {{"1 kB", 1000, 100}, {"10 kB", 10000, 12}, {"100 kB", 100000, 2}};
    constexpr int kRounds = 5;
    for (const auto& size : sizes) {
        const std::string text = text_of_size(source, size.bytes);
        int index = -1;
        const std::string expected = engine.tag(text, false, true, index);
        const std::size_t words = count_words(expected);
        if (pelmora_request("127.0.0.1", port, ":" + text) != expected) {
            std::cerr << "server_bench: the server's reply differs from the engine's\n";
            return 1;
        }
        Road local, remote;
        for (int round = 0; round < kRounds; ++round) {
            double cpu_start = bench::thread_cpu_seconds();
            Clock::time_point start = Clock::now();
            for (int i = 0; i < size.per_round; ++i) {
                index = -1;
                engine.tag(text, false, true, index);
            }
            local.add_round(seconds_since(start), bench::thread_cpu_seconds() - cpu_start, 0, size.per_round);

            const double server_cpu_start = server.cpu_seconds();
            cpu_start = bench::thread_cpu_seconds();
            start = Clock::now();
            for (int i = 0; i < size.per_round; ++i)
                pelmora_request("127.0.0.1", port, ":" + text);
            remote.add_round(seconds_since(start), server.cpu_seconds() - server_cpu_start,
                             bench::thread_cpu_seconds() - cpu_start, size.per_round);
        }
        const std::string what = std::string(size.name) + " requests (" + std::to_string(words) + " words)";
        bench::inform(what + ", in-process", local.requests_per_second(), "requests/s", "wall clock, best round", 1);
        bench::inform(what + ", through pelmora", remote.requests_per_second(), "requests/s", "wall clock, best round",
                      1);
        bench::inform(what + ", in-process", local.requests_per_second() * words, "tokens/s", "wall clock, best round");
        bench::inform(what + ", through pelmora", remote.requests_per_second() * words, "tokens/s",
                      "wall clock, best round");
        const double local_cpu = local.best_cpu_per_request;
        bench::inform(what + ", client's share", 100.0 * remote.best_client_cpu_per_request / local_cpu, "%",
                      "CPU time of the client thread against the in-process thread", 1);
        bench::inform(what + ", wall-clock overhead",
                      100.0 * (remote.best_seconds_per_request - local.best_seconds_per_request) /
                          local.best_seconds_per_request,
                      "%", "wall clock, best round", 1);
        bench::report(what + ", server overhead", 100.0 * (remote.best_cpu_per_request - local_cpu) / local_cpu, "%",
                      bench::at_most(10),
                      "CPU time of the server process against the in-process thread, best of " +
                          std::to_string(kRounds) + " rounds",
                      1);
    }

    if (!held_connections_and_large_request(work, source, engine))
        return 1;
    if (!idle_connections_under_address_limit(work, source, engine))
        return 1;
    if (!unpunctuated_text_and_long_word(work))
        return 1;

    if (soak_requests <= 0) {
        server.stop();
        return bench::finish("server_bench");
    }
    // The soak: every bad request is followed by a good one, which waits for
    // its reply.
    const std::string good_text = text_of_size(source, 300);
    int index = -1;
    const std::string good_reply = engine.tag(good_text, false, true, index);
    const std::string good_frame = test::frame(":" + good_text);
    long wrong = 0, good = 0, silent = 0;
    long rss_after_warmup = -1;
    const Clock::time_point soak_start = Clock::now();
    for (int i = 0; i < soak_requests; ++i) {
        if (i == soak_requests / 10)
            rss_after_warmup = server.resident_kb();
        {
            test::RawConnection client(port);
            switch (i % 10) {
            case 0:  // connects and leaves
                break;
            case 1:  // half a header and leaves
                client.send(test::frame_header(50).substr(0, 2));
                break;
            case 2:  // part of the payload and leaves
                client.send(good_frame.substr(0, good_frame.size() / 2));
                break;
            case 3:  // over the limit
                client.send(test::frame_header(2000000));
                client.reply();
                break;
            case 4:  // not UTF-8
                client.send(test::frame(":Gallia \xC3\x28 est."));
                client.reply();
                break;
            case 5:  // no colon
                client.send(test::frame("Gallia"));
                client.reply();
                break;
            case 6:  // malformed XML
                client.send(test::frame(":<?xml version=\"1.0\"?><a>"));
                client.reply();
                break;
            case 7:  // malformed JSON
                client.send(test::frame(":{\"lang\":la}"));
                client.reply();
                break;
            case 8:  // a header, then silence until the deadline answers (now and then) or leaving
                client.send(test::frame_header(50));
                if (++silent % 20 == 0)
                    client.reply();
                break;
            default:  // leaves while the reply is on its way
                client.send(good_frame);
                break;
            }
        }
        test::RawConnection client(port);
        client.send(good_frame);
        const auto reply = client.reply();
        wrong += reply.status != FrameStatus::ok || reply.payload != good_reply;
        ++good;
    }
    const double soak_seconds = seconds_since(soak_start);
    // A last good request: everything sent before has been served.
    const bool last_ok = pelmora_request("127.0.0.1", port, ":" + good_text) == good_reply;
    const long rss_end = server.resident_kb();
    const bool alive = server.running() && last_ok;
    std::cout << "soak: " << soak_requests << " bad and " << good << " good requests in " << bench::format_number(soak_seconds, 1)
              << " s (wall clock); resident memory " << rss_after_warmup << " kB after the warm-up, " << rss_end
              << " kB at the end\n";
    bench::report("soak: server still serving", alive ? 1 : 0, "(1 = yes)", bench::at_least(1), "after the soak");
    bench::report("soak: resident memory growth", 100.0 * (rss_end - rss_after_warmup) / rss_after_warmup, "%",
                  bench::at_most(10), "VmRSS of the server, after the first tenth to the end", 1);
    bench::report("soak: good requests answered wrongly", static_cast<double>(wrong), "", bench::at_most(0),
                  "of " + std::to_string(good));
    server.stop();
    return bench::finish("server_bench");
}

}  // namespace

int main(int argc, char** argv) {
    int soak = 10000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--soak") == 0)
            soak = std::atoi(argv[i + 1]);
    try {
        return run(soak);
    } catch (const std::exception& e) {
        std::cerr << "server_bench: " << e.what() << "\n";
        return 1;
    }
}
