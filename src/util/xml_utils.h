// Queries of a parsed XML document by XPath, giving the text or attribute
// values found, and the namespace prefixes of common RDF vocabularies for
// such queries.
//
// The text of a node is the concatenation, in document order, of the contents
// of its direct content children (text, CDATA, comments, processing
// instructions); element children contribute nothing.
#pragma once

#include <boost/shared_ptr.hpp>
#include <glibmm/ustring.h>
#include <log4cpp/Category.hh>

#include <map>
#include <string>
#include <vector>

namespace xmlpp {
class Node;
}

namespace quillan {

// Prefix -> namespace URI, as xmlpp::Node::find takes it.
using NamespaceMap = std::map<Glib::ustring, Glib::ustring>;

// The process-wide RDF namespace map; null until get_rdf_namespace_map makes it.
extern NamespaceMap* prdf_namespace_map;

// Every query runs `path` from `node` with the prefixes of `namespaces` (null
// counts as no prefixes). The logger may be null; an empty result is logged
// as the error "query with path <path> returned the empty set". An invalid
// expression or an unknown prefix throws the XML library's exception.

// The text of the one node found; "" (and an error logged) when the query
// finds no node or several.
std::string apply_path(const std::string& path, xmlpp::Node* node, NamespaceMap* namespaces,
                       log4cpp::Category* logger);
// The text of every node found, in the order of the query's result; one info
// line "content: " with the content of each node's last content child.
boost::shared_ptr<std::vector<std::string>> apply_path_list(const std::string& path, xmlpp::Node* node,
                                                            NamespaceMap* namespaces, log4cpp::Category* logger);
// As apply_path_list, appending to `texts`.
void apply_path_list_arg(const std::string& path, xmlpp::Node* node, NamespaceMap* namespaces,
                         log4cpp::Category* logger, std::vector<std::string>& texts);
// The values of the attribute nodes found, in order; other nodes are skipped.
boost::shared_ptr<std::vector<std::string>> apply_path_list_attribute(const std::string& path, xmlpp::Node* node,
                                                                      NamespaceMap* namespaces,
                                                                      log4cpp::Category* logger);

// A new map of the 14 RDF vocabulary prefixes (dc, gnd, rda, foaf, isbd,
// dcterms, rdfs, marcRole, lib, umbel, bibo, owl, rdf, skos) to the namespace
// URIs their publishers give; the caller owns it.
NamespaceMap* create_rdf_namespace_map();
// The process-wide map, made on the first call (not safe against concurrent
// first calls) and kept for the life of the process. Read only.
NamespaceMap* get_rdf_namespace_map();

// The UTF-8 bytes of `s` up to its first zero byte.
std::string convert_ustring_to_std_string(const Glib::ustring& s);

}  // namespace quillan
