// The stylesheets the module runs (the SAT's original-string transformations), each compiled once
// per path and kept for the life of the process. They run under security preferences that forbid
// network access and file writes; a stylesheet and what it includes are read only from the folder
// the stylesheet itself sits in.
//
//   std::string text = xml::XsltStylesheets::transform(stampDocument, "/app/data/x.xslt");
#pragma once

#include <string>

namespace xml {

class XsltStylesheets {
public:
    // The text output of the stylesheet at `xsltPath` applied to `nativeDocument` (an xmlDocPtr),
    // trimmed of surrounding white space. A stylesheet that is missing or does not compile raises
    // (75, naming the file); a failed transformation raises (440).
    static std::string transform(void* nativeDocument, const std::string& xsltPath);
    // How many stylesheets have been compiled so far (each path once).
    static int compiledCount();
};

}  // namespace xml
