// The server's trace: lines written whole and in order by a thread of their
// own, dropped and counted while standard output is not read, and the bounded
// view of long requests and replies.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "pelmora/trace_writer.h"

namespace {

using quillan::bounded_text;
using quillan::TraceLineBuffer;
using quillan::TraceWriter;

TEST(BoundedText, ShowsTheFirstBytesAndTheLengthOfALongText) {
    const std::string accented = "\xC3\xA9";  // one character of two bytes
    struct Case {
        const char* name;
        std::string text;
        std::uint64_t size;
        std::size_t limit;
        std::string shown;
    };
    const Case cases[] = {
        {"short", "abc", 3, 5, "abc"},
        {"exactly the limit", "abcde", 5, 5, "abcde"},
        {"one byte over", "abcdef", 6, 5, "abcde... [6 bytes]"},
        {"a character across the limit", "abcd" + accented + "f", 7, 5, "abcd... [7 bytes]"},
        {"a character ending at the limit", "abc" + accented + "f", 6, 5, "abc" + accented + "... [6 bytes]"},
        {"the head of a longer reply", "abc", 2000, 1000, "abc... [2000 bytes]"},
        {"empty", "", 0, 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bounded_text(c.text, c.size, c.limit), c.shown) << c.name;
    EXPECT_EQ(bounded_text(std::string(1001, 'x')), std::string(1000, 'x') + "... [1001 bytes]");
}

TEST(TraceWriter, WritesEveryLineInOrder) {
    std::ostringstream out;
    {
        TraceWriter writer(out);
        for (int i = 0; i < 200; ++i)
            writer.write("line " + std::to_string(i) + "\n");
        EXPECT_TRUE(writer.flush());
        std::string expected;
        for (int i = 0; i < 200; ++i)
            expected += "line " + std::to_string(i) + "\n";
        EXPECT_EQ(out.str(), expected);
        writer.write("last\n");
    }
    // The writer's end writes what still waits.
    EXPECT_EQ(out.str().substr(out.str().size() - 5), "last\n");
}

// An output that holds its writer until released, as a pipe nobody reads.
class HeldOutput : public std::streambuf {
public:
    void wait_until_held() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    std::string text() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_held = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
        m_text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            const char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    std::string m_text;
};

// While the output is held, writing never waits: lines beyond the bound are
// dropped, and their number is said once the output takes lines again.
TEST(TraceWriter, DropsAndCountsWhatDoesNotFitWhileTheOutputIsHeld) {
    HeldOutput held;
    std::ostream out(&held);
    TraceWriter writer(out, 25);
    writer.write("first\n");
    held.wait_until_held();
    writer.write("second 10\n");
    writer.write("third  10\n");
    writer.write("fourth 10\n");  // 30 bytes would wait: dropped
    writer.write("fifth  10\n");  // dropped
    EXPECT_FALSE(writer.flush(0.01));
    held.release();
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(held.text(),
              "first\n"
              "(2 trace lines dropped: standard output was not read)\n"
              "second 10\nthird  10\n");
}

// A stream over the line buffer hands over whole lines only; what is left
// when it goes is handed over as a line of its own.
TEST(TraceLineBuffer, HandsOverWholeLines) {
    std::ostringstream out;
    TraceWriter writer(out);
    {
        TraceLineBuffer buffer(writer);
        std::ostream trace(&buffer);
        trace << "received string: " << 42;
        trace.flush();
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(out.str(), "");
        trace << " bytes\nparameters: " << 'x' << '\n' << "contents: ";
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(out.str(), "received string: 42 bytes\nparameters: x\n");
        trace << "abc";
    }
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(out.str(), "received string: 42 bytes\nparameters: x\ncontents: abc\n");
}

}  // namespace
