// The payment complement and the stamp of a CFDi, shared by the readers of every version.
#pragma once

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// The first payment of a payments complement: its attributes as text and one related-document
// record per child, appended to DoctoRelacionados. A file with more payments says, in a message
// titled "LoadXML", how many it holds and that only the first was read. A failure raises.
void readPaymentComplement(model::clsDocument& doc, const xml::XmlDocument& Parser);
// The stamp's UUID, date, seals and SAT certificate number. A failure raises.
void readStamp(model::clsDocument& doc, const xml::XmlDocument& Parser);

}  // namespace cfdi
