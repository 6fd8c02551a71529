#include "request_dispatch.h"

#include <glibmm/exception.h>

#include <exception>
#include <map>
#include <ostream>

#include "text/utf8_input.h"
#include "util/common_utils.h"

namespace quillan {

const char* const kInvalidInputReply = "Error: invalid input format";

RequestKind request_kind(const std::string& contents) {
    if (vstarts_with(contents, "<?xml"))
        return RequestKind::xml;
    if (!contents.empty() && contents.front() == '{' && contents.back() == '}')
        return RequestKind::json;
    if (contents.size() > 2 && contents.front() == '[' && contents.back() == ']')
        return RequestKind::json;
    return RequestKind::text;
}

bool parse_request(const std::string& payload, PelmoraRequest& request) {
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
    request.debug_info = request.debug == "true";
    const auto lemmatizer = arguments.find("lemmatizer");
    const std::string use = lemmatizer == arguments.end() ? "" : lemmatizer->second;
    request.use_lemmatizer = use.empty() || use == "yes" || use == "unk";
    request.lemmatize_only_unknowns = use == "unk";
    return true;
}

namespace {

std::string run_road(const PelmoraRequest& request, TaggingRoads& roads) {
    switch (request.kind) {
    case RequestKind::xml:
        return roads.tag_xml(request.contents, request.debug_info);
    case RequestKind::json:
        return roads.tag_json(Glib::ustring(request.contents), request.use_lemmatizer,
                              request.lemmatize_only_unknowns);
    case RequestKind::text:
        break;
    }
    return roads.tag_text(request.contents, request.debug_info);
}

}  // namespace

RequestAnswer answer_request(const std::string& payload, TaggingRoads& roads, std::ostream& trace) {
    RequestAnswer answer;
    trace << "received string: " << payload << "\n";
    const std::size_t bad_byte = text_detail::invalid_utf8_offset(payload);
    if (bad_byte != std::string::npos) {
        answer.reply = "Error: the request is not valid UTF-8 (byte " + std::to_string(bad_byte) + ")";
        trace.flush();
        return answer;
    }
    trace << "i: " << payload.find(':') << "\n";
    PelmoraRequest request;
    if (!parse_request(payload, request)) {
        answer.reply = kInvalidInputReply;
        trace.flush();
        return answer;
    }
    trace << "parameters: " << request.parameters << "\n";
    trace << "contents: " << request.contents << "\n";
    trace << "debug: " << request.debug << "\n";
    answer.dispatched = true;
    try {
        answer.reply = run_road(request, roads);
    } catch (const std::exception& e) {
        answer.reply = std::string("Error: ") + e.what();
    } catch (const Glib::Exception& e) {
        answer.reply = "Error: " + e.what().raw();
    } catch (...) {
        answer.reply = "Error: the tagger failed on this request";
    }
    trace << "result: " << answer.reply << std::endl;
    return answer;
}

}  // namespace quillan
