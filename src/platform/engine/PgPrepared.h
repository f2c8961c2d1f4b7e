// A statement as the connection keeps it: its PostgreSQL text, the server's name for it once
// prepared, and the columns its rows have once the server told them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/JetTranslator.h"
#include "platform/engine/PgRows.h"

namespace engine {

struct PgPrepared {
    Translation tr;
    std::string name;  // the server's name of the prepared statement; "" runs unnamed (DDL)
    std::string jet;   // the Jet text it was translated from ("" for the server's own text)
    // An INSERT of one row: the same for several rows, by their number (executeRows).
    std::unordered_map<std::size_t, std::unique_ptr<PgPrepared>> rowsOf;
    // The text of those rows as far as made (for the most rows asked so far) and where each row
    // ends in it: the text of fewer rows is its beginning (PgStatementCache::manyRows).
    std::string rowsText;
    std::vector<std::size_t> rowEnds;
    // The columns of its rows, once they are known (PgConnection::describedColumns).
    PgRows described;
    std::vector<unsigned char> reads;  // how each column's values are read (a PgRead each)
    bool describedKnown = false;
};

}  // namespace engine
