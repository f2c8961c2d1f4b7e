// Lot labels of the selected lines: the label template (a text file of the application's
// templates folder named by the module parameter "PrintBarcodeFileName") with its placeholders
// replaced by each row's values, as many copies as the user asks for, all sent to the default
// printer as one raw job. The template's bytes go to the printer unchanged outside the
// placeholders (it is the printer's own language); values are put in as Windows-1252 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/office/LabelTemplate.h"
#include "runtime/Variant.h"

namespace editor {

// The cells of one selected grid row the label shows (the grid's values, saved or not).
struct LotLabelRow {
    rt::Variant ProductID, ProductKey, Description, Unit, Quantity, Lot, ExpirationDate;
};

// ProductID "." Lot "." the expiry as YYYYMMDD (nothing after the second "." without an expiry).
std::string BarcodeLote(const LotLabelRow& row);

// The template with "[ProductID]", "[ProductKey]", "[Description]", "[Unit]", "[Quantity]", "[Lot]",
// "[ExpirationDate]" and "[BarcodeLote]" replaced, in that order, wherever they occur (exact
// case).
std::string LotLabelText(const std::string& labelTemplate, const LotLabelRow& row);

// Label templates are read and found as every label of the suite reads them.
using office::LabelTemplatePath;
using office::ReadLabelTemplate;

// The command: the parameter's file (empty or "0": the message that asks for it; a missing file,
// or a name with a folder part: the message that names the path; an empty file: its message),
// the copies question when a row is selected (a non-number ends the command with error 13
// before any label), and one job with copies x rows labels in row order. Copies of 0 or less
// print nothing; no selected row gives an empty job.
void PrintBarcodeProduct(const std::string& fileParameter, const std::string& templatesFolder,
                         const std::vector<LotLabelRow>& selectedRows);

}  // namespace editor
