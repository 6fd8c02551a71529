// Requests cut into parameters and contents, sent down the right road with the
// right flags, and every failure turned into an "Error: ..." reply.
#include <gtest/gtest.h>

#include <glibmm/convert.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "pelmora/request_dispatch.h"

namespace {

using quillan::RequestAnswer;

// Answers every road with a text that says which road ran with what.
class RecordingRoads : public quillan::TaggingRoads {
public:
    void tag_text(const std::string& text, bool debug_info, bool use_lemmatizer, std::ostream& out) override {
        out << "text|" << text << "|debug=" << (debug_info ? "1" : "0") << (use_lemmatizer ? "" : "|no lemmatizer");
    }
    std::string tag_xml(const std::string& xml, bool debug_info, bool use_lemmatizer) override {
        return "xml|" + xml + "|debug=" + (debug_info ? "1" : "0") + (use_lemmatizer ? "" : "|no lemmatizer");
    }
    std::string tag_json(const Glib::ustring& json, bool use_lemmatizer, bool only_unknowns) override {
        return "json|" + json.raw() + "|lemmatizer=" + (use_lemmatizer ? "1" : "0") +
               "|unknowns=" + (only_unknowns ? "1" : "0");
    }
};

RequestAnswer answer(const std::string& payload, quillan::TaggingRoads& roads, std::string* trace = nullptr) {
    std::ostringstream os;
    RequestAnswer a = quillan::answer_request(payload, roads, os);
    if (trace != nullptr)
        *trace = os.str();
    return a;
}

TEST(PelmoraDispatch, RoadsAndFlags) {
    struct Case {
        const char* payload;
        const char* reply;
    };
    const Case cases[] = {
        {"debug=true:Gallia est omnis divisa.", "text|Gallia est omnis divisa.|debug=1"},
        {":", "text||debug=0"},
        {"a=b:x:y", "text|x:y|debug=0"},
        {"debug=True:x", "text|x|debug=0"},
        {"debug=true&debug=false:x", "text|x|debug=1"},  // the first value of a key wins
        // "no" turns the lemmatizer off on every road; "unk" is for JSON.
        {"lemmatizer=no&debug=true:x", "text|x|debug=1|no lemmatizer"},
        {"lemmatizer=unk:x", "text|x|debug=0"},
        {"lemmatizer=no:<?xml version=\"1.0\"?><a/>", "xml|<?xml version=\"1.0\"?><a/>|debug=0|no lemmatizer"},
        {":{}", "json|{}|lemmatizer=1|unknowns=0"},
        {":[]", "text|[]|debug=0"},
        {":[ā]", "json|[ā]|lemmatizer=1|unknowns=0"},
        {":[x", "text|[x|debug=0"},
        {":{\"a\":1", "text|{\"a\":1|debug=0"},
        {"lemmatizer=unk:{\"a\":1}", "json|{\"a\":1}|lemmatizer=1|unknowns=1"},
        {"lemmatizer=yes:{\"a\":1}", "json|{\"a\":1}|lemmatizer=1|unknowns=0"},
        {"lemmatizer=:{\"a\":1}", "json|{\"a\":1}|lemmatizer=1|unknowns=0"},
        {"lemmatizer=no:{\"a\":1}", "json|{\"a\":1}|lemmatizer=0|unknowns=0"},
        {"debug=true:<?xml version=\"1.0\"?><a>}", "xml|<?xml version=\"1.0\"?><a>}|debug=1"},
        {": <?xml version=\"1.0\"?><a/>", "text| <?xml version=\"1.0\"?><a/>|debug=0"},
        // White space after the closing bracket does not count (a JSON file
        // ends with a line feed); the contents go to the road as they came.
        {"lemmatizer=yes:{\"a\":1}\n", "json|{\"a\":1}\n|lemmatizer=1|unknowns=0"},
        {":{\"a\":1} \t\r\n", "json|{\"a\":1} \t\r\n|lemmatizer=1|unknowns=0"},
        {":[{\"a\":1}]\n", "json|[{\"a\":1}]\n|lemmatizer=1|unknowns=0"},
        {":[]\n", "text|[]\n|debug=0"},
        {":{\n", "text|{\n|debug=0"},
        {":\n{}", "text|\n{}|debug=0"},
    };
    RecordingRoads roads;
    for (const Case& c : cases) {
        const RequestAnswer a = answer(c.payload, roads);
        EXPECT_EQ(a.reply, c.reply) << c.payload;
        EXPECT_TRUE(a.dispatched) << c.payload;
    }
}

TEST(PelmoraDispatch, TraceLinesOfAValidAndAnInvalidRequest) {
    RecordingRoads roads;
    std::string trace;
    answer("debug=true:a:b", roads, &trace);
    EXPECT_EQ(trace,
              "received string: debug=true:a:b\ni: 10\nparameters: debug=true\ncontents: a:b\ndebug: true\n"
              "result: text|a:b|debug=1\n");

    const RequestAnswer invalid = answer("no colon here", roads, &trace);
    EXPECT_EQ(invalid.reply, "Error: invalid input format");
    EXPECT_FALSE(invalid.dispatched);
    EXPECT_EQ(trace, "received string: no colon here\ni: 18446744073709551615\n");

    EXPECT_EQ(answer("", roads).reply, "Error: invalid input format");
}

// A long request or reply shows in the trace with its first 1,000 bytes and
// its length, never whole; a short one whole, as before.
TEST(PelmoraDispatch, TraceLinesShowTheFirstThousandBytesAndTheLength) {
    RecordingRoads roads;
    std::string trace;
    const std::string contents = std::string(5000, 'a') + "\u00e4" + std::string(3000, 'b');
    answer("debug=true:" + contents, roads, &trace);
    const std::string payload_line = "received string: debug=true:" + std::string(989, 'a') + "... [8013 bytes]\n";
    EXPECT_NE(trace.find(payload_line), std::string::npos) << trace.substr(0, 300);
    EXPECT_NE(trace.find("contents: " + std::string(1000, 'a') + "... [8002 bytes]\n"), std::string::npos);
    EXPECT_NE(trace.find("result: text|" + std::string(995, 'a') + "... [8015 bytes]\n"), std::string::npos);
    EXPECT_LT(trace.size(), 4000u);

    // A character is never cut: the line stops before it.
    answer(":" + std::string(998, 'a') + "\u00e4\u00e4", roads, &trace);
    EXPECT_NE(trace.find("received string: :" + std::string(998, 'a') + "... [1003 bytes]\n"), std::string::npos);
}

TEST(PelmoraDispatch, BytesThatAreNotUtf8AreRefusedBeforeAnyRoad) {
    RecordingRoads roads;
    const struct {
        std::string payload;
        std::string reply;
    } cases[] = {
        {":Gallia \xC3(", "Error: the request is not valid UTF-8 (byte 8)"},
        {std::string(":a\0b", 4), "Error: the request holds a NUL byte (byte 2), which text may not contain"},
        {"\xFF:x", "Error: the request is not valid UTF-8 (byte 0)"},
        {":{\"w\":\"\xED\xA0\x80\"}", "Error: the request is not valid UTF-8 (byte 7)"},  // a surrogate
    };
    for (const auto& c : cases) {
        const RequestAnswer a = answer(c.payload, roads);
        EXPECT_EQ(a.reply, c.reply);
        EXPECT_FALSE(a.dispatched);
    }
}

// A road that fails the way it is told to.
class ThrowingRoads : public quillan::TaggingRoads {
public:
    explicit ThrowingRoads(std::function<void()> fail) : m_fail(std::move(fail)) {}
    void tag_text(const std::string&, bool, bool, std::ostream& out) override {
        out << "half a reply";
        m_fail();
    }
    std::string tag_xml(const std::string&, bool, bool) override { return m_fail(), ""; }
    std::string tag_json(const Glib::ustring&, bool, bool) override { return m_fail(), ""; }

private:
    std::function<void()> m_fail;
};

TEST(PelmoraDispatch, WhateverARoadThrowsBecomesAnErrorReply) {
    const struct {
        std::function<void()> fail;
        const char* reply;
    } cases[] = {
        {[] { throw std::invalid_argument("The tagger is not opened"); }, "Error: The tagger is not opened"},
        {[] { throw Glib::ConvertError(Glib::ConvertError::ILLEGAL_SEQUENCE, "bad sequence"); },
         "Error: bad sequence"},
        {[] { throw 42; }, "Error: the tagger failed on this request"},
    };
    for (const auto& c : cases) {
        ThrowingRoads roads(c.fail);
        for (const char* payload : {":text", ":<?xml version=\"1.0\"?><x/>", ":{\"a\":1}"}) {
            std::string trace;
            const RequestAnswer a = answer(payload, roads, &trace);
            // What the road wrote before it failed is not part of the reply.
            EXPECT_EQ(a.reply, c.reply) << payload;
            EXPECT_NE(trace.find(std::string("result: ") + c.reply), std::string::npos);
        }
    }
}

}  // namespace
