// The payroll complement of a CFDi (payroll 1.1 "nomina" and 1.2 "nomina12"), shared by the
// readers of every CFDi version: a file with a payroll node becomes a payroll receipt whose lines
// are its perceptions and deductions, with the employee and period data and the disability and
// overtime records.
#pragma once

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// Sets Nomina. Without a payroll node nothing else changes. With one, the record's lines are
// emptied and replaced by one line per perception, then one per deduction (negative amounts);
// the payroll node's attributes and, in payroll 1.2, those of its Receptor fill the employee and
// period fields; disabilities and overtime (also overtime given inside a perception) are appended
// to the record's lists. A failure raises to the reader's handler.
void readPayrollComplement(model::clsDocument& doc, const xml::XmlDocument& Parser);

}  // namespace cfdi
