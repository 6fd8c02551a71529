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
    std::string tag_text(const std::string& text, bool debug_info) override {
        return "text|" + text + "|debug=" + (debug_info ? "1" : "0");
    }
    std::string tag_xml(const std::string& xml, bool debug_info) override {
        return "xml|" + xml + "|debug=" + (debug_info ? "1" : "0");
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
        {"lemmatizer=no&debug=true:x", "text|x|debug=1"},  // the lemmatizer key is for JSON only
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

TEST(PelmoraDispatch, BytesThatAreNotUtf8AreRefusedBeforeAnyRoad) {
    RecordingRoads roads;
    const struct {
        std::string payload;
        std::string reply;
    } cases[] = {
        {":Gallia \xC3(", "Error: the request is not valid UTF-8 (byte 8)"},
        {std::string(":a\0b", 4), "Error: the request is not valid UTF-8 (byte 2)"},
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
    std::string tag_text(const std::string&, bool) override { return m_fail(), ""; }
    std::string tag_xml(const std::string&, bool) override { return m_fail(), ""; }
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
            EXPECT_EQ(a.reply, c.reply) << payload;
            EXPECT_NE(trace.find(std::string("result: ") + c.reply), std::string::npos);
        }
    }
}

}  // namespace
