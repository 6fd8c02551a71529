// Reader of the letter-sequence model index: an XML file whose root element
// carries the settings common to all classes and whose child elements are the
// classes, in the order the classifier reports them.
//
//   <markov alphabetic="true" upper_char="true" tolerance="0.01">
//     <class name="NN" filename="nn.ngrams.xml" quantil="-2.5"
//            source_filename="nn.txt" dest_filename="nn.ngrams.xml"
//            source_data_type="" eval_filename="nn.eval.txt"
//            training_ignore_filename="nn.train.xml"/>
//     ...
//   </markov>
#pragma once

#include <libxml++/libxml++.h>

#include <string>
#include <vector>

#include "letterseq/MorvanelDataType.h"
#include "letterseq/MorvanelDataTypeHeader.h"

namespace quillan {

class MarkovParser {
public:
    MarkovParser() = default;
    virtual ~MarkovParser() = default;

    // Parses `xml_filename` with `dom_parser` (no entity substitution, no DTD
    // loading, no network access), prints the root element's name on a line of
    // its own and gives the root element, which lives as long as the parser's
    // document. A file that cannot be read or is not well-formed throws
    // xmlpp::parse_error whose message names the file.
    xmlpp::Element* read_XML(xmlpp::DomParser& dom_parser, std::string xml_filename);

    // Sets the header from the root's attributes "alphabetic", "upper_char"
    // and "tolerance", and appends one new record per child element of `pel`
    // to `morvanel_data_types` (not cleared first). The caller owns the records.
    void parse_XML_data_type(xmlpp::Element* pel, std::vector<MorvanelDataType*>& morvanel_data_types,
                             MorvanelDataTypeHeader& morvanel_data_type_header);
};

}  // namespace quillan
