// The payment complement and the stamp of a CFDi, shared by the readers of every version.
#pragma once

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// What a version's reader takes of the first payment: the 3.2 reader a part of its fields; the 3.3
// reader all fifteen, the related documents' TipoCambioDR, and Monto as the record's Total.
enum class PaymentFields { Reader32, Reader33 };

// The first payment of a payments complement: its attributes as text and one related-document
// record per child, appended to DoctoRelacionados. A file with more payments says, in a message
// titled "LoadXML", how many it holds and that only the first was read. A failure raises.
void readPaymentComplement(model::clsDocument& doc, const xml::XmlDocument& Parser,
                           PaymentFields fields = PaymentFields::Reader32);
// The stamp's UUID, date, seals and SAT certificate number, and with `provider` its RfcProvCertif
// into RFCPAC. False when the file has no stamp. A failure raises.
bool readStamp(model::clsDocument& doc, const xml::XmlDocument& Parser, bool provider = false);

}  // namespace cfdi
