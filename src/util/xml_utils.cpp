/*
 * Runs XPath queries on a libxml++ tree and turns the nodes found into strings. The queries all go
 * through run_query, after which node_text reads the text of each node, or get_value that of an
 * attribute. An empty result is logged and yields an empty string or no new entries, so a caller
 * cannot tell from the result of apply_path alone whether a node was missing, repeated or without
 * text. The RDF prefix map is the one piece of shared state; queries do not consult it themselves,
 * so a caller who wants its prefixes passes it in.
 */
#include "util/xml_utils.h"

#include <libxml++/libxml++.h>

namespace quillan {

NamespaceMap* prdf_namespace_map = nullptr;

namespace {

// Looks at direct children only: for <a>x<b>y</b>z</a> the result is "xz", because the cast fails
// for the element b and its "y" is never reached.
std::string node_text(const xmlpp::Node* node) {
    std::string text;
    for (const xmlpp::Node* child : node->get_children()) {
        if (const auto* content = dynamic_cast<const xmlpp::ContentNode*>(child))
            text += content->get_content().raw();
    }
    return text;
}

// Each content child overwrites the one before, so <a>x<b>y</b>z</a> gives "z" where node_text
// gives "xz". Used for the log line only, never for a returned value.
std::string last_content(const xmlpp::Node* node) {
    std::string text;
    for (const xmlpp::Node* child : node->get_children()) {
        if (const auto* content = dynamic_cast<const xmlpp::ContentNode*>(child))
            text = content->get_content().raw();
    }
    return text;
}

xmlpp::NodeSet run_query(const std::string& path, xmlpp::Node* node, NamespaceMap* namespaces) {
    // The map is dereferenced below, so null has to take the overload without prefixes.
    if (namespaces == nullptr)
        return node->find(path);
    return node->find(path, *namespaces);
}

void log_error(log4cpp::Category* logger, const std::string& path, const char* what) {
    if (logger != nullptr)
        logger->error("query with path " + path + " returned " + what + "\n");
}

void append_texts(const std::string& path, const xmlpp::NodeSet& nodes, log4cpp::Category* logger,
                  std::vector<std::string>& texts) {
    // Returns before touching `texts`, so whatever the caller had collected there stays as it was.
    if (nodes.empty()) {
        log_error(logger, path, "the empty set");
        return;
    }
    // Asked once, before the loop, so that last_content does not walk the children of every node
    // when info lines are off.
    const bool log_contents = logger != nullptr && logger->isInfoEnabled();
    for (const xmlpp::Node* found : nodes) {
        if (log_contents)
            logger->info("content: " + last_content(found));
        texts.push_back(node_text(found));
    }
}

}  // namespace

std::string apply_path(const std::string& path, xmlpp::Node* node, NamespaceMap* namespaces,
                       log4cpp::Category* logger) {
    const xmlpp::NodeSet nodes = run_query(path, node, namespaces);
    if (nodes.empty()) {
        log_error(logger, path, "the empty set");
        return std::string();
    }
    // Several matches are an error here instead of a silent choice of the first; a path that may
    // repeat belongs in apply_path_list.
    if (nodes.size() > 1) {
        log_error(logger, path, "several nodes");
        return std::string();
    }
    return node_text(nodes.front());
}

boost::shared_ptr<std::vector<std::string>> apply_path_list(const std::string& path, xmlpp::Node* node,
                                                            NamespaceMap* namespaces, log4cpp::Category* logger) {
    // Allocated before the query runs, so the returned pointer is non-null even when nothing is
    // found.
    auto texts = boost::shared_ptr<std::vector<std::string>>(new std::vector<std::string>());
    append_texts(path, run_query(path, node, namespaces), logger, *texts);
    return texts;
}

void apply_path_list_arg(const std::string& path, xmlpp::Node* node, NamespaceMap* namespaces,
                         log4cpp::Category* logger, std::vector<std::string>& texts) {
    append_texts(path, run_query(path, node, namespaces), logger, texts);
}

boost::shared_ptr<std::vector<std::string>> apply_path_list_attribute(const std::string& path, xmlpp::Node* node,
                                                                      NamespaceMap* namespaces,
                                                                      log4cpp::Category* logger) {
    auto values = boost::shared_ptr<std::vector<std::string>>(new std::vector<std::string>());
    const xmlpp::NodeSet nodes = run_query(path, node, namespaces);
    if (nodes.empty())
        log_error(logger, path, "the empty set");
    // The cast keeps attribute nodes, as a path ending in "@name" selects. A path that finds only
    // elements gives an empty vector with no error logged, since the node set itself was not
    // empty.
    for (const xmlpp::Node* found : nodes) {
        if (const auto* attribute = dynamic_cast<const xmlpp::Attribute*>(found))
            values->push_back(attribute->get_value().raw());
    }
    return values;
}

NamespaceMap* create_rdf_namespace_map() {
    return new NamespaceMap{
        {"dc", "http://purl.org/dc/elements/1.1/"},
        {"gnd", "https://d-nb.info/standards/elementset/gnd#"},
        {"rda", "http://rdaregistry.info/Elements/u/"},
        {"foaf", "http://xmlns.com/foaf/0.1/"},
        {"isbd", "http://iflastandards.info/ns/isbd/elements/"},
        {"dcterms", "http://purl.org/dc/terms/"},
        {"rdfs", "http://www.w3.org/2000/01/rdf-schema#"},
        {"marcRole", "http://id.loc.gov/vocabulary/relators/"},
        {"lib", "http://purl.org/library/"},
        {"umbel", "http://umbel.org/umbel#"},
        {"bibo", "http://purl.org/ontology/bibo/"},
        {"owl", "http://www.w3.org/2002/07/owl#"},
        {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
        {"skos", "http://www.w3.org/2004/02/skos/core#"},
    };
}

NamespaceMap* get_rdf_namespace_map() {
    // Later calls return this same pointer, so a caller must not delete it: the others would be
    // left with a dangling map.
    if (prdf_namespace_map == nullptr)
        prdf_namespace_map = create_rdf_namespace_map();
    return prdf_namespace_map;
}

std::string convert_ustring_to_std_string(const Glib::ustring& s) { return std::string(s.c_str()); }

}  // namespace quillan
