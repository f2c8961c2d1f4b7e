// The setup catalogue that the host applies when it sets up a documents module: one text
// statement per row of the ribbon tables and of the module's parameters.
//
// A statement reads "Table=<table> WHERE <condition>, [{Var}=KeyColumn,] Column=Value, ...".
// "{ProductID}" and "{ModuleID}" are supplied by the host; any other "{Var}" is the key of a
// row bound by an earlier statement, so the statements are applied in order.
#pragma once

#include <string>

namespace document {

// Positions 1-132 are ribbon rows, 133-288 module parameters.
inline constexpr int kRibbonStatementCount = 132;
inline constexpr int kSetupCatalogueSize = 288;

// The statement at position i (1 to 288); the empty text for any other i. Never fails and
// depends on no state: the same text for every module and every call.
std::string AffectDB(int i);

}  // namespace document
