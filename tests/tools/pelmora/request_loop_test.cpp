// The request loop over a real socket, with an engine of the test's own
// behind it: one that fails on some requests must not stop the loop.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "pelmora/PelmoraServer.h"
#include "pelmora/pelmora_client.h"
#include "raw_client.h"

namespace {

// Echoes text requests; "throw" makes every road throw.
class FragileRoads : public quillan::TaggingRoads {
public:
    void tag_text(const std::string& text, bool, bool, std::ostream& out) override {
        check(text);
        out << "tagged:" << text;
    }
    std::string tag_xml(const std::string& xml, bool, bool) override { return check(xml), "xml"; }
    std::string tag_json(const Glib::ustring& json, bool, bool) override { return check(json.raw()), "json"; }

private:
    static void check(const std::string& contents) {
        if (contents.find("throw") != std::string::npos)
            throw std::runtime_error("the engine broke on this one");
        if (contents.find("abort") != std::string::npos)
            throw "not even an exception class";
    }
};

// A server over FragileRoads on 127.0.0.1 that serves `connections`
// connections on a thread of its own.
class LoopUnderTest {
public:
    explicit LoopUnderTest(long connections) {
        std::string error;
        m_socket = quillan::open_server_socket("127.0.0.1", 0, error);
        EXPECT_GE(m_socket, 0) << error;
        sockaddr_in address{};
        socklen_t length = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_settings.internet_address = "127.0.0.1";
        m_settings.port_number = ntohs(address.sin_port);
        m_settings.request_deadline_seconds = 2;
        // Listening before the thread starts: a client may connect at once.
        EXPECT_EQ(::listen(m_socket, 1), 0);
        m_first_socket = m_socket;
        m_thread = std::thread([this, connections] {
            quillan::PelmoraServer server(m_roads, m_settings, nullptr, m_trace);
            m_status = server.serve(m_socket, connections);
            m_done = true;
        });
    }
    ~LoopUnderTest() { finish(); }
    int port() const { return m_settings.port_number; }
    // The listening socket the loop started with.
    int first_socket() const { return m_first_socket; }
    // Waits until the loop has served its connections; gives its status.
    int finish() {
        // After a failed check the loop may still wait for connections the
        // test never made: give it empty ones until it is through.
        while (m_thread.joinable() && !m_done) {
            quillan::test::RawConnection knock(port());
            knock.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        return m_status;
    }
    std::string trace() const { return m_trace.str(); }

private:
    FragileRoads m_roads;
    quillan::PelmoraServerSettings m_settings;
    std::ostringstream m_trace;
    int m_socket = -1;
    int m_first_socket = -1;
    int m_status = -1;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(PelmoraLoop, AnEngineThatThrowsGetsAnErrorReplyAndTheNextRequestIsServed) {
    LoopUnderTest loop(5);
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), ":Gallia est"), "tagged:Gallia est");
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), ":throw"), "Error: the engine broke on this one");
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), "lemmatizer=unk:{\"throw\":1}"),
              "Error: the engine broke on this one");
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), ":abort"),
              "Error: the tagger failed on this request");
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), ":omnis divisa"), "tagged:omnis divisa");
    EXPECT_EQ(loop.finish(), 0);
    const std::string trace = loop.trace();
    EXPECT_NE(trace.find("listen\ndone\nreceive string start\nreceived string: :Gallia est\ni: 0\n"),
              std::string::npos)
        << trace;
    // The reply header is traced as the bytes taken as signed numbers.
    EXPECT_NE(trace.find("result: tagged:Gallia est\n0: 4294967168\n1: 4294967168\n2: 4294967168\n3: 4294967185\n"),
              std::string::npos)
        << trace;
}

// A listening socket that accept fails on is closed and replaced by a new one
// on the same address and port, and serving goes on.
TEST(PelmoraLoop, AnAcceptFailureReplacesTheListeningSocket) {
    testing::internal::CaptureStderr();
    LoopUnderTest loop(2);
    EXPECT_EQ(quillan::pelmora_request("127.0.0.1", loop.port(), ":before"), "tagged:before");
    // Shut down, the listening socket no longer accepts (accept gives EINVAL).
    ::shutdown(loop.first_socket(), SHUT_RDWR);
    std::string reply;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reply.empty() && std::chrono::steady_clock::now() < give_up) {
        try {
            reply = quillan::pelmora_request("127.0.0.1", loop.port(), ":after", 2);
        } catch (const std::runtime_error&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    EXPECT_EQ(reply, "tagged:after");
    EXPECT_EQ(loop.finish(), 0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("client connection failed!\nerror: " + std::to_string(EINVAL) + "\n"), std::string::npos)
        << errors;
}

// Holds every text request until the test lets it go, so that the test can
// act while the engine is at work.
class GatedRoads : public quillan::TaggingRoads {
public:
    void tag_text(const std::string& text, bool, bool, std::ostream& out) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        out << "tagged:" << text;
    }
    std::string tag_xml(const std::string&, bool, bool) override { return "xml"; }
    std::string tag_json(const Glib::ustring&, bool, bool) override { return "json"; }

    // True once a request is being tagged (waits at most `within`).
    bool wait_entered(std::chrono::milliseconds within) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, within, [this] { return m_entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_released = false;
};

// A stop while the engine tags a request: that request's reply still reaches
// its client, the idle connections are closed, and serve() ends.
TEST(PelmoraLoop, StopLetsTheLastReplyGoOut) {
    std::string error;
    int listening = quillan::open_server_socket("127.0.0.1", 0, error);
    ASSERT_GE(listening, 0) << error;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
    quillan::PelmoraServerSettings settings;
    settings.internet_address = "127.0.0.1";
    settings.port_number = ntohs(address.sin_port);
    settings.request_deadline_seconds = 10;
    GatedRoads roads;
    std::ostringstream trace;
    quillan::PelmoraServer server(roads, settings, nullptr, trace);
    // Listening before the thread starts: the clients connect at once.
    ASSERT_EQ(::listen(listening, 1), 0);
    int status = -1;
    std::thread serving([&] { status = server.serve(listening); });

    quillan::test::RawConnection idle(settings.port_number);
    quillan::test::RawConnection client(settings.port_number);
    client.send(quillan::test::frame(":Gallia est"));
    ASSERT_TRUE(roads.wait_entered(std::chrono::seconds(10)));
    server.stop();
    roads.release();
    const quillan::ReceivedFrame reply = client.reply(std::chrono::seconds(10));
    EXPECT_EQ(reply.status, quillan::FrameStatus::ok) << quillan::frame_status_text(reply.status);
    EXPECT_EQ(reply.payload, "tagged:Gallia est");
    serving.join();
    EXPECT_EQ(status, 0);
    ::close(listening);
    // The idle client is let go without a reply.
    EXPECT_NE(idle.reply(std::chrono::seconds(10)).status, quillan::FrameStatus::ok);
}

TEST(PelmoraLoop, ClientReportsAServerThatIsNotThere) {
    const int port = quillan::test::free_loopback_port();
    try {
        quillan::pelmora_request("127.0.0.1", port, ":x", 2);
        FAIL() << "no server, yet a reply";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect to 127.0.0.1:" + std::to_string(port)),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
