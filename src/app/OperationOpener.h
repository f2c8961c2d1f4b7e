// The program's opener of financial operations: what the financial-operations library shows when
// the documents module asks it to open an operation (the new transaction dialog of the documents
// library, not modal). Only the program installs it; tests install their own.
#pragma once

namespace suite {

void installOperationOpener();

}  // namespace suite
