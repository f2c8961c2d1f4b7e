// The demo company's CFDi files: two invoices received from its suppliers and two it issued (to
// Construcciones del Norte and to the general public), none of them in the SAT register yet. They
// live in "<database name>-CFDi/XMLRecibidos" and ".../XMLEmitidos" beside the database, which the
// company's CFDi settings name. A supplier invoice and its payment complement that the demo's SAT
// register already holds are in "XMLRecibidos/Procesado". "ListadoSAT.pdf" beside them is the SAT
// portal's listing of the received CFDi: that invoice cancelled, its payment valid, and two
// invoices the register lacks. "XMLCobros" beside them, the company's payment-receipt folder,
// holds two receipts of Construcciones del Norte paying invoice F 1. Beside the folders is the
// template of the commercial terms mailed with the invoices on 30 days' credit, which that payment
// term names.
#pragma once

#include <string>

struct sqlite3;

namespace platform::db {

class SchemaConnection;

// Names the folders in the company's CFDi settings, and the terms' template in its payment term;
// databaseFile is the name the new database will have. Throws rt::Error.
void setDemoCfdiFolders(sqlite3* db, const std::string& databaseFile);
void setDemoCfdiFolders(SchemaConnection& db, const std::string& databaseFile);
// Writes the files (replacing files of the same names). Throws rt::Error when one cannot be
// written.
void writeDemoCfdiFiles(const std::string& databaseFile);

}  // namespace platform::db
