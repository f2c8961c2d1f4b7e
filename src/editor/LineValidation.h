// The checks on the lines before a save: each line's discount from 0 to 100 %, lots, serial
// numbers, the authorised discount, prices below cost, stock of documents that take stock out
// (grouped by product and matrix keys, on what grew since the last save; packages by component),
// expense types, customs entries, matrix values and the CFDi 3.3 defaults. Each returns false
// after telling the user, at the first line that refuses. Rows they decide to write are noted in
// ValidationWrites.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace editor {

class ValidationView;
class ValidationWrites;
struct ValidationWindow;

class LineValidation {
public:
    LineValidation(ValidationView& view, engine::Engine& eng, ValidationWrites& writes)
        : view_(view), eng_(eng), writes_(writes) {}

    bool lots(const ValidationWindow& window);
    bool serialNumbers(const ValidationWindow& window);
    // Every live line's own discount from 0 to 100 %.
    bool discountRange();
    bool discounts();
    bool cost(const ValidationWindow& window);
    bool stock(const ValidationWindow& window);
    bool expenseTypes(const ValidationWindow& window);
    bool pedimentos(const ValidationWindow& window);
    bool matrixValues();
    bool cfdi33(const ValidationWindow& window);
    // A document the company stamps: at least one live line, each with a product, a quantity
    // above 0 and no negative price or amount (the SAT refuses such a voucher).
    bool cfdiConcepts(const ValidationWindow& window);

    // The quantity of a product a new sale may still take from the depot (matrix keys as the
    // line has them): what is present less what live customer orders still have to deliver
    // from there, the order the document comes from given back; never below 0.
    double availableQuantity(std::int32_t productID, std::int32_t depotID, const std::string& key1,
                             const std::string& key2, std::int32_t sourceDocumentID);

private:
    std::int32_t documentDepot() const;
    double presentQuantity(std::int32_t productID, std::int32_t depotID, const std::string& key1,
                           const std::string& key2);
    bool productShouldHaveLot(std::int32_t productID);

    ValidationView& view_;
    engine::Engine& eng_;
    ValidationWrites& writes_;
};

}  // namespace editor
