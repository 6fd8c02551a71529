/*
 * Turns one payload into one reply. The payload is checked as UTF-8, then cut at its first colon,
 * and the look of the contents picks the XML, JSON or text road. XML and JSON results come back as
 * whole strings, while the text road writes straight into the spool. An exception from a road
 * replaces the reply with an error text.
 */
#include "request_dispatch.h"

#include <glibmm/exception.h>

#include <exception>
#include <map>
#include <ostream>
#include <stdexcept>

#include "text/utf8_input.h"
#include "trace_writer.h"
#include "util/common_utils.h"

namespace quillan {

const char* const kInvalidInputReply = "Error: invalid input format";

RequestKind request_kind(const std::string& contents) {
    if (vstarts_with(contents, "<?xml"))
        return RequestKind::xml;
    // White space at the end does not count.
    std::size_t end = contents.size();
    while (end > 0 && (contents[end - 1] == ' ' || contents[end - 1] == '\n' || contents[end - 1] == '\r' ||
                       contents[end - 1] == '\t' || contents[end - 1] == '\f' || contents[end - 1] == '\v'))
        --end;
    // Only the end was trimmed: a space before the opening bracket makes the contents plain text.
    if (end > 0 && contents.front() == '{' && contents[end - 1] == '}')
        return RequestKind::json;
    // The brackets differ in their shortest form: {} is JSON, but [] has a length of 2 and counts
    // as plain text, while [1] is JSON.
    if (end > 2 && contents.front() == '[' && contents[end - 1] == ']')
        return RequestKind::json;
    return RequestKind::text;
}

bool parse_request(const std::string& payload, PelmoraRequest& request) {
    // For lemmatizer=unk:{"a":1} the cut is at index 14, and the contents {"a":1} keep their own
    // colon.
    const std::string::size_type colon = payload.find(':');
    if (colon == std::string::npos)
        return false;
    request.parameters = payload.substr(0, colon);
    request.contents = payload.substr(colon + 1);
    request.kind = request_kind(request.contents);

    std::map<std::string, std::string> arguments;
    parse_arguments(request.parameters, arguments);
    const auto debug = arguments.find("debug");
    request.debug = debug == arguments.end() ? "" : debug->second;
    // The comparison is exact, so "TRUE" or "1" leaves the flag off.
    request.debug_info = request.debug == "true";
    // "lemmatizer" is read for every road; "unk" means something only to JSON.
    const auto lemmatizer = arguments.find("lemmatizer");
    const std::string use = lemmatizer == arguments.end() ? "" : lemmatizer->second;
    // "yes" gives true here and false below, "unk" gives true for both, and "no" gives false for
    // both.
    request.use_lemmatizer = use.empty() || use == "yes" || use == "unk";
    request.lemmatize_only_unknowns = use == "unk";
    return true;
}

namespace {

void run_road(const PelmoraRequest& request, TaggingRoads& roads, ReplySpool& reply) {
    switch (request.kind) {
    case RequestKind::xml:
        reply.assign(roads.tag_xml(request.contents, request.debug_info, request.use_lemmatizer));
        return;
    case RequestKind::json:
        reply.assign(roads.tag_json(Glib::ustring(request.contents), request.use_lemmatizer,
                                    request.lemmatize_only_unknowns));
        return;
    case RequestKind::text:
        break;
    }
    roads.tag_text(request.contents, request.debug_info, request.use_lemmatizer, reply.stream());
    // A stream does not throw by default when a write fails, so the failure shows only in good().
    // The throw then lets answer_request replace the incomplete reply with an error text.
    reply.stream().flush();
    if (!reply.good())
        throw std::runtime_error("the reply could not be written to the server's work folder");
}

}  // namespace

RequestAnswer answer_request(const std::string& payload, TaggingRoads& roads, ReplySpool& reply, std::ostream& trace) {
    RequestAnswer answer;
    reply.assign("");
    trace << "received string: " << bounded_text(payload) << "\n";
    // Checked before the cut, so that a bad byte in the parameters is refused too and no road is
    // called with invalid UTF-8.
    const std::size_t bad_byte = text_detail::invalid_utf8_offset(payload);
    if (bad_byte != std::string::npos) {
        reply.assign("Error: the request " + text_detail::invalid_text_reason(payload, bad_byte));
        trace.flush();
        return answer;
    }
    trace << "i: " << payload.find(':') << "\n";
    PelmoraRequest request;
    if (!parse_request(payload, request)) {
        reply.assign(kInvalidInputReply);
        trace.flush();
        return answer;
    }
    trace << "parameters: " << bounded_text(request.parameters) << "\n";
    trace << "contents: " << bounded_text(request.contents) << "\n";
    trace << "debug: " << bounded_text(request.debug) << "\n";
    // Set before the call, so that it stays true when the road throws.
    answer.dispatched = true;
    try {
        run_road(request, roads, reply);
    } catch (const std::exception& e) {
        reply.assign(std::string("Error: ") + e.what());
    } catch (const Glib::Exception& e) {
        // Glib::Exception does not derive from std::exception, so the handler above would miss it.
        reply.assign("Error: " + e.what().raw());
    } catch (...) {
        reply.assign("Error: the tagger failed on this request");
    }
    // A little more than the limit, so that a character the limit cuts is seen whole.
    trace << "result: " << bounded_text(reply.head(1004), reply.size(), 1000) << std::endl;
    return answer;
}

RequestAnswer answer_request(const std::string& payload, TaggingRoads& roads, std::ostream& trace) {
    // The empty directory keeps the reply in memory, and head then copies out its full length.
    ReplySpool reply("");
    RequestAnswer answer = answer_request(payload, roads, reply, trace);
    answer.reply = reply.head(static_cast<std::size_t>(reply.size()));
    return answer;
}

}  // namespace quillan
