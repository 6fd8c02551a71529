// A request of the tagging server and its reply.
//
// Request payload (UTF-8): parameters, ':', contents. The first ':' ends the
// parameters; the contents keep any further colons. Parameters are
// "key=value" pairs joined by '&' (the first value of a key wins):
//
//   debug=true        the engine's debug flag (any other value: off)
//   lemmatizer=yes    lemmatize every word form (also when absent or empty);
//                     "unk": JSON requests lemmatize only unknown word forms
//                     (text and XML requests all); anything else: no
//                     outside lemmatizer, on every road
//
// The contents choose the road: "<?xml" at the start is XML; '{' ... '}', or
// '[' ... ']' longer than two bytes, is JSON (white space after the closing
// bracket does not count: a JSON file ends with a line feed); anything else
// (the empty text included) is plain text, answered with a TEI document with
// its header.
//
// Reply payload: the road's result unchanged, or an error text that begins
// with "Error: ".
#pragma once

#include <iosfwd>
#include <string>

#include "TaggingRoads.h"
#include "reply_spool.h"

namespace quillan {

// The reply to a payload that holds no ':' (or that could not be read).
extern const char* const kInvalidInputReply;  // "Error: invalid input format"

enum class RequestKind { text, xml, json };

RequestKind request_kind(const std::string& contents);

struct PelmoraRequest {
    std::string parameters;
    std::string contents;
    RequestKind kind = RequestKind::text;
    std::string debug;  // the value of "debug", "" when absent
    bool debug_info = false;
    bool use_lemmatizer = true;
    bool lemmatize_only_unknowns = false;
};

// Cuts and reads a payload; false when it holds no ':'.
bool parse_request(const std::string& payload, PelmoraRequest& request);

struct RequestAnswer {
    std::string reply;        // answer_request without a spool: the reply
    bool dispatched = false;  // a road was called (its result or its failure is the reply)
};

// Answers one payload into `reply`: "Error: invalid input format" without
// ':'; an error naming the byte offset for bytes that are not UTF-8;
// otherwise the road's result. Whatever a road throws becomes "Error: " and
// its message (what the road wrote before is dropped), so that one request
// can never end the server. Writes the server's trace lines ("received
// string: ", "i: ", "parameters: ", "contents: ", "debug: ", "result: ") to
// `trace`, each showing at most the first 1,000 bytes of what it shows and
// then its length.
RequestAnswer answer_request(const std::string& payload, TaggingRoads& roads, ReplySpool& reply, std::ostream& trace);
// The same with the reply in RequestAnswer::reply.
RequestAnswer answer_request(const std::string& payload, TaggingRoads& roads, std::ostream& trace);

}  // namespace quillan
