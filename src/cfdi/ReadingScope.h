// How much of a CFDi a reading fills into the record.
#pragma once

namespace cfdi {

enum class ReadingScope {
    // Everything the readers know: what the document windows, the conversions and the imports use.
    Whole,
    // What a SAT register row stores: the same values, without the stamp's original string (built
    // through a stylesheet), the currency's id in the catalogue and the register's own classification
    // of the lines (expense type and product), none of which the register's rows keep.
    RegisterRow,
};

}  // namespace cfdi
