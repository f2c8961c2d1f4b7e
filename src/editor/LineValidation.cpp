/*
 * Checks a document's lines before it is saved, one method per rule, each returning true to go on
 * and false to stop. A method that stops the save has already shown its message or asked its
 * question, so the caller needs only the result. Lines, lots, serial numbers and control values
 * come from view_, stored facts from eng_. Rows to be written later are only noted in writes_, and
 * cfdi33 also reads the customer row noted there, so that note must be made before it runs. Two
 * checks also change what they look at: pedimentos fills in lines and cfdi33 may select an entry
 * in the window.
 */
#include "editor/LineValidation.h"

#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "editor/ValidationView.h"
#include "editor/ValidationWrites.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "logistics/clsSerialNumber.h"
#include "logistics/clsSerialNumbers.h"
#include "model/DocumentKinds.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/stamping/GeneratedLines.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/SameAmount.h"

namespace editor {

namespace {

using rt::Variant;

constexpr const char* kCrLf = "\r\n";
// Quantities are sums of doubles, so comparisons allow this margin. A request of 0.1 + 0.2 comes
// out slightly above 0.3 and would otherwise be turned down against a stock of exactly 0.3.
constexpr double kLineQuantityTolerance = 1e-6;

std::string num(double x) { return rt::numberToString(x); }
// Deleted rows stay in their collections with a deletion mark, so loops over them have to ask this
// first. Null, Empty and an empty text all mean that the row is still live.
bool alive(const Variant& deletedOn) {
    return deletedOn.isNull() || deletedOn.isEmpty() || engine::textOf(deletedOn).empty();
}
bool isCustomer(const ValidationWindow& w) { return w.DocRecipient == model::Recipient::Customer; }

// A physical inventory keeps its counted amount in a field of its own, so lots must be compared
// with that one there.
double lineQuantity(const model::clsDocumentItem& line, std::int32_t documentType) {
    return documentType == model::DocKind::PhysicalInventory ? line.QuantityInventory : line.Quantity;
}

// Returns false so that a check can show its message and end in a single statement.
bool refuse(const std::string& text, const char* title) {
    ui::showInfo(text, title);
    return false;
}

// The criteria of a product's quantity row: product, depot and, when the keys are given, the
// matrix keys as bound values.
std::string quantityCriteria(const std::string& key1, const std::string& key2, engine::Params& params) {
    // The caller has already put the product and depot into params; each key is appended in the
    // same order as its question mark. An empty key adds no condition, so rows match whatever they
    // hold in that column.
    std::string criteria = "ProductID=? AND DepotID=?";
    if (!key1.empty()) {
        criteria += " AND MatrixKey1=?";
        params.push_back(Variant(key1));
    }
    if (!key2.empty()) {
        criteria += " AND MatrixKey2=?";
        params.push_back(Variant(key2));
    }
    return criteria;
}

}  // namespace

// Gives 0 when no depot is chosen. It serves as the fallback for lines that carry no depot of
// their own.
std::int32_t LineValidation::documentDepot() const {
    return view_.hasSelection("cboDepot") ? view_.selectedID("cboDepot") : 0;
}

// A membership test: it looks up the very ProductID it filters by, so a positive result means that
// the view lists the product.
bool LineValidation::productShouldHaveLot(std::int32_t productID) {
    return engine::toNumber(engine::getValue(
               eng_.DLookup("ProductID", "vwQTVProductShouldHaveLot", "ProductID=?", {Variant(productID)}))) > 0;
}

double LineValidation::presentQuantity(std::int32_t productID, std::int32_t depotID, const std::string& key1,
                                       const std::string& key2) {
    engine::Params params{Variant(productID), Variant(depotID)};
    const std::string criteria = quantityCriteria(key1, key2, params);
    return engine::toNumber(eng_.Dlookupvalue("QtyPresent", "vwQTVProductQuantityList", criteria, params));
}

// Both matrix keys are bound even when empty, unlike in presentQuantity, so an empty key finds
// only a row whose key is empty too. What the source document has reserved is added back, so that
// converting an order is not stopped by its own reservation: 2 available plus 3 reserved by the
// order gives 5. A result below zero is reported as 0.
double LineValidation::availableQuantity(std::int32_t productID, std::int32_t depotID, const std::string& key1,
                                         const std::string& key2, std::int32_t sourceDocumentID) {
    engine::Params params{Variant(productID), Variant(depotID), Variant(key1), Variant(key2)};
    const Variant found = eng_.DLookup("QtyAvailable", "vwQTVProductQuantityList",
                                       "ProductID=? AND DepotID=? AND MatrixKey1=? AND MatrixKey2=?", params);
    double available = engine::toNumber(engine::getValue(found));  // no row: nothing available there
    if (sourceDocumentID > 0) {
        // The reservation query repeats the four conditions above in the same order, so the vector
        // is reused with the document as its fifth value.
        params.push_back(Variant(sourceDocumentID));
        available += engine::toNumber(eng_.db().ExecuteScalar(
            "SELECT IFNULL(SUM(QtyReserved), 0) FROM vwQTVProductReservedByOrder "
            "WHERE ProductID=? AND DepotID=? AND MatrixKey1=? AND MatrixKey2=? AND DocumentID=?",
            params));
    }
    return available < 0 ? 0 : available;
}

// Check 1: lots of each line.
bool LineValidation::lots(const ValidationWindow& window) {
    if (!window.UseLot) return true;
    const bool automaticLots = eng_.GetDefaultValue("UseLotAutomatic") == "1";
    const std::shared_ptr<logistics::clsLots> lotRows = view_.lots();
    const std::int16_t stockAffectation = view_.numericModuleParameter("StockAffectation");
    const bool customer = isCustomer(window);
    // Two questions are put to each line: whether a product that needs lots has them, which
    // depends on the direction of the stock movement, and whether the lots entered add up to the
    // line's quantity.
    for (const auto& line : view_.lines()) {
        double lotQuantity = 0;
        bool lotMatch = true;
        if (lotRows)
            for (const auto& lot : *lotRows) {
                if (!alive(lot->DeletedOn) || lot->DocumentItemID != line->DocumentItemID) continue;
                // Coef scales the lot's quantity before it is summed: a lot of 2 with a Coef of 12
                // counts as 24 towards the line.
                lotQuantity += lot->Quantity * lot->Coef;
                if (lot->ProductID != line->ProductID) {
                    lotMatch = false;
                    break;
                }
            }
        // Lots entered before the line's product was changed still carry the old ProductID. Only
        // customer documents are stopped for it.
        if (customer && !lotMatch)
            return refuse(
                "El producto '" + line->Description + "' ha sido cambiado y no corresponde con la información de lote",
                "Validación de lotes y caducidad");
        const double quantity = lineQuantity(*line, window.DocumentTypeID);
        const bool hasQuantity = quantity != 0;
        const std::string missingLot =
            "El producto '" + line->Description + "' debería de tener información de lote y no se ha especificado";
        // Lines marked MustBeDelivered skip the missing-lot and availability tests, but the
        // comparison of quantities after this block still applies to them.
        if (!line->MustBeDelivered) {
            if (stockAffectation < 0) {
                // A customer document with automatic lots may lack them at this point, so it is
                // let through here and tested for available stock instead. The product look-up
                // stands last in the condition, so it is made only when the cheaper tests have not
                // decided.
                if ((!customer || !automaticLots) && hasQuantity && lotQuantity == 0 &&
                    productShouldHaveLot(line->ProductID))
                    return refuse(missingLot, "Validación de lotes y caducidad");
                // Only a new document (ID 0) is tested.
                if (customer && automaticLots && window.ID == 0 && productShouldHaveLot(line->ProductID)) {
                    // The line's own depot takes precedence over the one chosen for the document.
                    const std::int32_t depot = line->DepotID > 0 ? line->DepotID : documentDepot();
                    const double available = availableQuantity(line->ProductID, depot, line->MatrixKey1,
                                                               line->MatrixKey2, window.SourceDocumentID);
                    if (available < line->Quantity - kLineQuantityTolerance)
                        return refuse("La cantidad disponible para el producto '" + line->Description + "' es " +
                                          num(available) +
                                          ". No puede vender este producto hasta tener existencia suficiente.",
                                      "Validación de disponibilidad");
                }
            } else if (stockAffectation > 0) {
                if (hasQuantity && lotQuantity == 0 && productShouldHaveLot(line->ProductID))
                    return refuse(missingLot, "Validación de lotes y caducidad");
            }
        }
        // A lot quantity of 0 means that none were entered, which the tests above have dealt with,
        // so only lots actually given are compared.
        if (lotQuantity != 0 && !automaticLots && !rt::sameQuantity(quantity, lotQuantity))
            return refuse("La cantidad especificada para el producto '" + line->Description +
                              "' no corresponde a la cantidad de lotes especificada",
                          "Validación de lotes y caducidad");
    }
    return true;
}

// Check 2: serial numbers of each line. Rows of documents that take stock out are negative:
// their count is compared as an absolute value.
bool LineValidation::serialNumbers(const ValidationWindow& window) {
    if (!window.UseSerialNumber) return true;
    const std::int32_t effect = rt::CLng(engine::getValue(
        eng_.Dlookupvalue("StockAffectation", "vwQTVDocumentMainParameters", "DocumentTypeID=? AND DocRecipient=?",
                          {Variant(window.DocumentTypeID), Variant(window.DocRecipient)})));
    // A document type that moves no stock needs no serial numbers, so none of its lines are looked
    // at.
    if (effect == 0) return true;
    const std::shared_ptr<logistics::clsSerialNumbers> serials = view_.serialNumbers();
    const bool out = effect == -1 || effect == -3;
    const bool in = effect == 1 || effect == 3;
    for (const auto& line : view_.lines()) {
        double serialQuantity = 0;
        if (serials)
            for (const auto& s : *serials) {
                if (!alive(s->DeletedOn) || s->DocumentItemID != line->DocumentItemID) continue;
                // Only rows whose sign fits the document's direction are counted. An outgoing line
                // with three rows of -1 sums to -3, which becomes 3 below and is compared with the
                // line's positive quantity.
                if ((out && s->Quantity < 0) || (in && s->Quantity > 0)) serialQuantity += s->Quantity;
            }
        serialQuantity = std::abs(serialQuantity);
        if (serialQuantity > 0 && !rt::sameQuantity(serialQuantity, line->Quantity))
            return refuse("La cantidad especificada para el producto '" + line->Description +
                              "' no corresponde a la cantidad de números de serie especificada",
                          "Validación de número de serie");
        // Reached with 0 when no serial number was given. That is accepted unless the product
        // itself is flagged as using them; lines without a product are not looked up.
        if (line->ProductID > 0 && serialQuantity == 0 &&
            engine::toNumber(
                eng_.Dlookupvalue("UseSerialNumber", "orgProduct", "ProductID=?", {Variant(line->ProductID)})) != 0)
            return refuse(
                "El producto '" + line->Description + "' debería de tener información de serie pero no se especificó",
                "Validación");
    }
    return true;
}

// Before the other line checks, in a module whose documents are stamped: the first line that
// cannot become a concept of the voucher is named (its place among the live lines). A text line
// is no concept; a line without a product is one only when a generator wrote it (a globalized
// note, an instalment), which a line typed here never is.
bool LineValidation::cfdiConcepts(const ValidationWindow& window) {
    if (!window.StampsCFDi) return true;
    constexpr const char* title = "Validación CFDI";
    // A document not yet saved has no stored lines, so the query is skipped and the map stays
    // empty. Every line without a product is then refused, unless it is a text line.
    const std::map<std::int32_t, std::string> generated =
        window.ID > 0 ? fiscora::generatedLines(eng_.db(), window.ID) : std::map<std::int32_t, std::string>{};
    // The two counters differ on purpose: place also counts text lines, so the number in a message
    // matches the position among the live lines, while concepts counts only what would go into the
    // voucher.
    int place = 0, concepts = 0;
    for (const auto& line : view_.lines()) {
        if (!alive(line->DeletedOn)) continue;
        ++place;
        if (fiscora::isTextLine(line->ProductID, line->Quantity, line->UnitPrice)) continue;
        ++concepts;
        std::string name = "La línea " + std::to_string(place);
        if (!line->Description.empty()) name += " (" + line->Description + ")";
        if (line->ProductID <= 0 && (line->DocumentItemID <= 0 || !generated.contains(line->DocumentItemID)))
            return refuse(name + " no tiene un producto del catálogo. Un CFDI solo puede llevar productos.", title);
        if (line->Quantity <= kLineQuantityTolerance)
            return refuse(name + " tiene cantidad " + num(line->Quantity) + ". La cantidad debe ser mayor que cero.",
                          title);
        // Price and amount are rounded to cents before the sign is tested, so a residue such as
        // -0.004 becomes zero and passes, while -0.01 is refused.
        if (engine::roundValue(line->UnitPrice, 2) < 0)
            return refuse(name + " tiene un precio negativo. Un CFDI no admite precios negativos.", title);
        if (engine::roundValue(line->Total, 2) < 0)
            return refuse(name + " tiene un importe negativo. Un CFDI no admite importes negativos.", title);
    }
    // Also reached by a document that has lines, when all of them are deleted or plain text.
    if (concepts == 0) return refuse("El documento no tiene líneas. Un CFDI debe llevar al menos una línea.", title);
    return true;
}

// Before the other line checks: each live line's own discount lies between 0 and 100 % (a
// fraction from 0 to 1), in every kind of document. The line is named by its place among the
// live lines.
bool LineValidation::discountRange() {
    int place = 0;
    for (const auto& line : view_.lines()) {
        if (!alive(line->DeletedOn)) continue;
        ++place;
        // Rounding to four decimals of a percent absorbs floating-point noise at the limits: a
        // stored 1.0000000001 becomes 100 and passes, while 1.00001 becomes 100.001 and is
        // refused.
        const double percent = engine::roundValue(line->DiscountPerc * 100, 4);
        if (percent >= 0 && percent <= 100) continue;
        std::string name = "La línea " + std::to_string(place);
        if (!line->Description.empty()) name += " (" + line->Description + ")";
        return refuse(
            name + " tiene un descuento de " + num(percent) + " %: el descuento de una línea va de 0 a 100 %.",
            "Validación");
    }
    return true;
}

// Check 3: a discount above the one the customer's price list authorises.
bool LineValidation::discounts() {
    // A DiscountSalePrice of 0 sets no limit. Both values are fractions: with 0.10 authorised, a
    // line at 0.15 is refused and the message shows the limit as 10 %.
    for (const auto& line : view_.lines())
        if (line->DiscountSalePrice > 0 && line->DiscountPerc > line->DiscountSalePrice)
            return refuse("La línea " + line->Description + " tiene un porcentaje mayor al autorizado de " +
                              num(line->DiscountSalePrice * 100) + "%",
                          "Documento");
    return true;
}

// Check 4: a price below cost, compared in the document's currency (the cost's).
bool LineValidation::cost(const ValidationWindow& window) {
    // Runs only for customer documents and only when the installation switch is exactly "1".
    if (!isCustomer(window) || eng_.GetDefaultValue("DocSalesWarnCost<UnitPrice") != "1") return true;
    for (const auto& line : view_.lines()) {
        if (line->ProductID <= 0) continue;
        const Variant type = eng_.DLookup("ProductTypeID", "orgProduct", "ProductID=?", {Variant(line->ProductID)});
        // A Null type, as when the product's row is not found, leaves nothing to compare, so the
        // line is passed over just like one of type 4.
        if (type.isNull() || engine::toNumber(type) == 4) continue;
        const double price = view_.discountedUnitPrice(line->Key);
        const double rate = engine::toNumber(engine::getValue(Variant(view_.text("txtCurrencyRate"))));
        // The converted price serves the message only; the comparison with the cost uses
        // documentPrice.
        const double localPrice = engine::roundValue(rate * price, 2);
        const double documentPrice = engine::roundValue(price, 2);
        std::string priceText = eng_.FormatCurrency(localPrice, 3);
        if (window.CurrencyID != 3) priceText += " (" + eng_.FormatCurrency(documentPrice, window.CurrencyID) + ")";
        const double costPrice = engine::roundValue(line->CostPrice, 2);
        // Both sides are already rounded to cents, so a real difference is at least 0.01, and the
        // half cent only keeps binary noise from counting. Cost 10.00 against price 9.99 asks;
        // 10.00 against 10.00 does not.
        if (costPrice - documentPrice < 0.005) continue;
        const std::string text = "El producto " + line->Description + " tiene un precio unitario inferior al costo." +
                                 kCrLf + "Precio Unitario con descuento: " + priceText + kCrLf +
                                 "Precio costo: " + eng_.FormatCurrency(costPrice, 3) + kCrLf + kCrLf +
                                 "¿Desea continuar?";
        // Asked once for each line below cost: a Yes moves on to the next line, and the first No
        // stops the save.
        if (!ui::askYesNo(text, "Documento")) return false;
    }
    return true;
}

// Check 5: stock for documents that take it out, on what each product and matrix cell grew by
// since the last save.
bool LineValidation::stock(const ValidationWindow& window) {
    const std::int16_t stockAffectation = view_.numericModuleParameter("StockAffectation");
    // Only documents that lower stock go further. From here the lines are summed into groups, each
    // group gets a depot, the stock is fetched in batches, and a last loop judges the groups one
    // by one.
    if (stockAffectation >= 0) return true;
    // One product and matrix cell. Quantity is the growth since the last save, not the total of
    // the lines, because what was saved earlier is already reflected in the stock.
    struct Group {
        std::string key;
        std::int32_t ProductID = 0;
        std::string Description, Unit, MatrixKey1, MatrixKey2;
        std::int32_t DepotID = 0;
        std::int32_t ProductTypeID = 0;
        double Quantity = 0;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    // Each product's type, negative-stock switch and base unit, read together for all the lines;
    // the stock look-up reuses the type and unit.
    struct Product {
        std::int32_t type = 0;
        bool canSaleNegative = false;
    };
    std::unordered_map<std::int32_t, Product> products;
    engine::StockProductFactsMap facts;
    {
        std::vector<std::int32_t> ids;
        // try_emplace reports whether the product is new to the map, so each ID goes into the
        // query once however many lines use it. It also leaves a default entry, so a product whose
        // row is not found counts as one that may not go negative.
        for (const auto& line : view_.lines())
            if (line->ProductID > 0 && products.try_emplace(line->ProductID).second) ids.push_back(line->ProductID);
        engine::eachRowOfIds(
            eng_.db(), "SELECT ProductID, ProductTypeID, CanSaleNegative, Unit FROM orgProduct WHERE ProductID IN ",
            ids, "", {}, [&](engine::Recordset& rs) {
                const std::int32_t id = rt::CLng(engine::getValue(rs.value(0)));
                Product& p = products[id];
                p.type = rt::CLng(engine::getValue(rs.value(1)));
                p.canSaleNegative = engine::toNumber(rs.value(2)) != 0;
                // Keeps the type and base unit in the form GetProductStocks takes, so that they
                // need not be read again there.
                facts[id] = {p.type, rs.value(3)};
            });
    }
    // Each group takes its texts, unit and depot from its last line.
    std::vector<const model::clsDocumentItem*> lastLine;
    std::string key;
    for (const auto& line : view_.lines()) {
        if (line->ProductID <= 0) continue;
        const std::int32_t type = products[line->ProductID].type;
        if (type == engine::productType::kUnchecked) continue;
        // Lines of one product with the same matrix keys share a group: product 12 with keys "R"
        // and "42" gives "ID12-R42".
        key.assign("ID")
            .append(std::to_string(line->ProductID))
            .append("-")
            .append(line->MatrixKey1)
            .append(line->MatrixKey2);
        // The map stores the index the new group is about to get. groups and lastLine must
        // therefore grow together, or the indexes would point at the wrong entries.
        const auto [at, added] = groupOf.try_emplace(key, groups.size());
        if (added) {
            groups.push_back(Group{});
            groups.back().key = key;
            groups.back().ProductID = line->ProductID;
            groups.back().ProductTypeID = type;
            lastLine.push_back(nullptr);
        }
        // A line saved with 5 and now at 8 adds 3. A line lowered by 2 in the same group offsets
        // that, so the group asks for 1 more.
        groups[at->second].Quantity += line->Quantity - line->QuantityInit;
        lastLine[at->second] = line.get();
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Group& g = groups[i];
        const model::clsDocumentItem& line = *lastLine[i];
        g.Description = line.Description;
        g.Unit = line.Unit;
        g.DepotID = line.DepotID;
        g.MatrixKey1 = line.MatrixKey1;
        g.MatrixKey2 = line.MatrixKey2;
    }
    const bool transfer =
        window.DocumentTypeID == model::DocKind::Transfer || window.DocumentTypeID == model::DocKind::BranchTransfer;
    const bool block =
        engine::toNumber(engine::getValue(Variant(eng_.GetDefaultValue("BlockSaleProductNotAvailable")))) != 0;
    // Runs parallel to groups: depots[i] belongs to groups[i].
    std::vector<std::int32_t> depots;
    depots.reserve(groups.size());
    for (const Group& g : groups) {
        std::int32_t depot = g.DepotID;
        if (depot == 0) {
            // A group without a depot uses the document's. In a transfer the depot the goods leave
            // from replaces it when one is selected, since that is where the stock must be.
            depot = documentDepot();
            if (transfer && view_.hasSelection("cboDepotFrom")) depot = view_.selectedID("cboDepotFrom");
        }
        depots.push_back(depot);
    }
    // The stock of every group that may not go negative, one batched look-up per depot.
    std::vector<double> stocks(groups.size(), 0);
    {
        // Holds indexes into groups, so that the answers can be put back in place. The conditions
        // below must stay in step with the last loop: a group left out here keeps a stock of 0 and
        // would be reported as short if that loop read it.
        std::map<std::int32_t, std::vector<std::size_t>> byDepot;
        for (std::size_t i = 0; i < groups.size(); ++i) {
            const Group& g = groups[i];
            if (!transfer && g.ProductTypeID != engine::productType::kKit && g.Quantity > kLineQuantityTolerance &&
                !products[g.ProductID].canSaleNegative)
                byDepot[depots[i]].push_back(i);
        }
        for (const auto& [depot, at] : byDepot) {
            std::vector<engine::StockKey> keys;
            keys.reserve(at.size());
            for (std::size_t i : at)
                keys.push_back({groups[i].ProductID, groups[i].Unit, groups[i].MatrixKey1, groups[i].MatrixKey2});
            const std::vector<double> found = eng_.GetProductStocks(depot, keys, &facts);
            // The answers come in the order of the keys, so found[n] belongs to group at[n].
            for (std::size_t n = 0; n < at.size(); ++n) stocks[at[n]] = found[n];
        }
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        const std::int32_t depot = depots[i];
        // A group that did not grow takes nothing more out: a line lowered from 5 to 3 gives -2
        // and needs no stock.
        if (g.Quantity <= kLineQuantityTolerance) continue;
        // A kit is judged by its components, not by a stock of its own. For 3 more kits with 4
        // pieces each, 12 pieces of that component are needed.
        if (g.ProductTypeID == engine::productType::kKit) {
            const engine::RecordsetRef rs = eng_.db().GetRecordset(
                "SELECT ComponentProductID, Unit, Quantity, Description FROM orgProductComponent WHERE ProductID=?",
                {Variant(g.ProductID)});
            engine::requireOpen(eng_.db(), rs);
            std::vector<std::tuple<std::int32_t, std::string, double, std::string>> components;
            for (; !rs->eof(); rs->MoveNext())
                components.emplace_back(rt::CLng(engine::getValue(rs->value("ComponentProductID"))),
                                        engine::textOf(rs->value("Unit")), engine::toNumber(rs->value("Quantity")),
                                        engine::textOf(rs->value("Description")));
            // The components are copied out and the recordset is released before the loop, which
            // runs further look-ups and may wait on a question to the user.
            eng_.db().Dispose(rs);
            for (const auto& [component, unit, perPackage, description] : components) {
                if (engine::toNumber(
                        eng_.Dlookupvalue("CanSaleNegative", "orgProduct", "ProductID=?", {Variant(component)})) != 0)
                    continue;
                const double available = eng_.GetProductStock(component, depot, unit);
                const double needed = g.Quantity * perPackage;
                // A missing component only leads to a question, even when the installation blocks
                // sales without stock.
                if (available < needed - kLineQuantityTolerance &&
                    !ui::askYesNo("La cantidad solicitada " + num(needed) + " es mayor a la cantidad disponible " +
                                      num(available) + " para el producto '" + description + "' del paquete '" +
                                      g.Description + "'. ¿Desea continuar?",
                                  "Documento"))
                    return false;
            }
            continue;
        }
        auto presentText = [&](double present) {
            return "La cantidad solicitada " + num(g.Quantity) + " es mayor a la cantidad presente " + num(present) +
                   " para el producto '" + g.Description + "'";
        };
        // A transfer is measured against the quantity present, not the quantity available, and a
        // shortage is refused outright. Neither the product's negative-stock switch nor the
        // installation's block setting is consulted.
        if (transfer) {
            const double present = presentQuantity(g.ProductID, depot, g.MatrixKey1, g.MatrixKey2);
            if (present < g.Quantity - kLineQuantityTolerance) return refuse(presentText(present), "Documento");
            continue;
        }
        // For a product that may not go negative, the batched stock decides. A shortage is refused
        // when block is set; otherwise the user may accept it.
        if (!products[g.ProductID].canSaleNegative) {
            const double available = stocks[i];
            if (available >= g.Quantity - kLineQuantityTolerance) continue;
            std::string text = "La cantidad solicitada " + num(g.Quantity) + " es mayor a la cantidad disponible " +
                               num(available) + " para el producto '" + g.Description + "'";
            if (!g.MatrixKey1.empty()) text += " " + g.MatrixKey1;
            if (!g.MatrixKey2.empty()) text += " " + g.MatrixKey2;
            if (block) return refuse(text, "Documento");
            if (!ui::askYesNo(text + "." + " ¿Desea continuar?", "Documento")) return false;
            continue;
        }
        // Only products allowed to go negative get this far. They are still compared with the
        // quantity present, provided the movement is -1 and a depot is known; block then chooses
        // between a refusal and a question.
        if (view_.numericModuleParameter("Stockaffectation") != -1 || depot <= 0) continue;
        const double present = presentQuantity(g.ProductID, depot, g.MatrixKey1, g.MatrixKey2);
        if (present >= g.Quantity - kLineQuantityTolerance) continue;
        if (block) return refuse(presentText(present), "Documento");
        if (!ui::askYesNo("La cantidad solicitada " + num(g.Quantity) + " es mayor a la cantidad prsente " +
                              num(present) + " para el producto '" + g.Description + "'. ¿Desea continuar?",
                          "Documento"))
            return false;
    }
    return true;
}

// Check 6: expense types of an expense document; the switch row is created on first use.
bool LineValidation::expenseTypes(const ValidationWindow& window) {
    if (window.DocumentTypeID != model::DocKind::Expense) return true;
    const Variant stored =
        eng_.db().ExecuteScalar("SELECT [Value] FROM engParameter WHERE [Key]='AskIfTypeOfExpenseNotAssigned'");
    double askSwitch = 1;
    // An empty value has two causes, which the count tells apart. With no row at all, one is noted
    // for creation and the question is asked; a row that exists without a value counts as switched
    // off.
    if (stored.isNull() || stored.isEmpty()) {
        const Variant exists =
            eng_.db().ExecuteScalar("SELECT COUNT(*) FROM engParameter WHERE [Key]='AskIfTypeOfExpenseNotAssigned'");
        if (engine::toNumber(exists) == 0)
            writes_.SwitchRow = true;
        else
            askSwitch = 0;
    } else {
        askSwitch = engine::toNumber(engine::getValue(stored));
    }
    if (askSwitch == 0) return true;
    // The first line without a type decides for the whole document. Yes returns false, which stops
    // the save so that the types can be assigned; No lets it be saved without them.
    for (const auto& line : view_.lines())
        if (line->ExpenseTypeID == 0)
            return !ui::askYesNo("¿Desea asignar el tipo de gasto antes de guardar el documento?",
                                 "Asignación de tipo de gasto");
    return true;
}

// Check 7: customs entries of a purchase; the header's entry goes into lines without one.
bool LineValidation::pedimentos(const ValidationWindow& window) {
    if (!window.UseProductImport || window.DocumentTypeID != model::DocKind::CustomsEntry) return true;
    // The header's entry counts only while its control is visible and has a selection; otherwise
    // it is 0 and fills nothing.
    const std::int32_t header = view_.visible("cboProductImport") && view_.hasSelection("cboProductImport")
                                    ? view_.selectedID("cboProductImport")
                                    : 0;
    for (const auto& line : view_.lines()) {
        // Filling comes before the test, so a header entry satisfies the lines that had none.
        // Lines filled before a later refusal keep the entry.
        if (line->ProductImportID == 0) line->assign(line->ProductImportID, header);
        if (line->ProductImportID == 0 &&
            engine::toNumber(
                eng_.Dlookupvalue("UseProductImport", "orgProduct", "ProductID=?", {Variant(line->ProductID)})) != 0)
            return refuse("Tiene que asignar un pedimento al producto '" + line->Description + "'", "Validación");
    }
    return true;
}

// Check 8: the matrix values a matrix product needs.
bool LineValidation::matrixValues() {
    for (const auto& line : view_.lines()) {
        if (line->ProductID <= 0) continue;
        // Pairs each matrix column of the product with the line's key for it. The keys are held by
        // pointer, so they are valid only while the line exists.
        const std::pair<const char*, const std::string*> matrices[] = {{"MatrixID1", &line->MatrixKey1},
                                                                       {"MatrixID2", &line->MatrixKey2}};
        for (const auto& [column, key] : matrices) {
            const std::int32_t matrix = rt::CLng(
                engine::getValue(eng_.Dlookupvalue(column, "orgProduct", "ProductID=?", {Variant(line->ProductID)})));
            // A matrix ID of 0 means that the product does not use that dimension, so an empty key
            // is fine there.
            if (matrix > 0 && key->empty())
                return refuse(
                    "Tiene que asignar el valor matricial '" +
                        engine::textOf(eng_.db().DLookup("MatrixName", "engMatrix", "MatrixID=?", {Variant(matrix)})) +
                        "' para el producto '" + line->Description + "'",
                    "Validación");
        }
    }
    return true;
}

// Check 9: the CFDi 3.3 defaults (use of CFDi, the customer's default, PUE with 99).
bool LineValidation::cfdi33(const ValidationWindow& window) {
    if (window.CFDIAnexo20 != "3.3") return true;
    const bool customer = isCustomer(window);
    bool usoSet = false;
    if (customer && view_.visible("cboUsoCFDIReceptor") && view_.text("cboUsoCFDIReceptor").empty()) {
        // No stops the save, leaving the field for the user to fill in.
        if (!ui::askYesNo("No seleccionó un uso de CFDI Receptor ¿Desea usar el predeterminado?", "CFDI 3.3"))
            return false;
        const std::vector<std::string> entries = view_.entries("cboUsoCFDIReceptor");
        // Selects the first entry that begins with "P01". If the list has none, usoSet stays false
        // and the check goes on without a selection.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].rfind("P01", 0) == 0) {
                view_.select("cboUsoCFDIReceptor", static_cast<int>(i));
                usoSet = true;
                break;
            }
    }
    // The customer's row: the stored one, or the role row this run is about to write.
    bool rowFound = false;
    std::int32_t rowID = 0;
    std::string rowUso;
    const engine::RecordsetRef rs = eng_.db().GetRecordset(
        "SELECT CustomerID, ReceptorUsoCFDI FROM orgCustomer WHERE BusinessEntityID=? AND OwnedBusinessEntityID=?",
        {Variant(window.BusinessEntityID), Variant(eng_.OwnedBusinessEntityID())});
    engine::requireOpen(eng_.db(), rs);
    if (!rs->eof()) {
        rowFound = true;
        rowID = rt::CLng(engine::getValue(rs->value("CustomerID")));
        rowUso = engine::textOf(rs->value("ReceptorUsoCFDI"));
    }
    eng_.db().Dispose(rs);
    // A customer whose role row is still waiting in writes_ is not found by the query above, but
    // counts as existing. Its rowID stays 0, the same value the pending row carries.
    if (!rowFound && writes_.Customer && writes_.Customer->RowID == 0 &&
        writes_.Customer->BusinessEntityID == window.BusinessEntityID)
        rowFound = true;  // the new role row, written at the exit
    // Offered only when the default use was taken in this very run and the customer has none
    // stored, so an existing preference is not overwritten.
    if (rowFound && rowUso.empty() && usoSet && view_.visible("cboUsoCFDIReceptor") &&
        ui::askYesNo("¿Desea asignar los valores de 'Uso CFDI', 'Forma de pago' y 'Método de pago' que no están "
                     "especificados en la ficha cliente como predeterminado?",
                     "CFDI 3.3"))
        writes_.UsoCFDIForCustomer = rowID;
    if (!customer || !view_.visible("cboFormaDePago") || !view_.visible("cboPaymentCondition")) return true;
    const std::string form = view_.text("cboFormaDePago");
    const std::string method = view_.text("cboPaymentCondition");
    // Only the leading code of each text is used, two characters for the form and three for the
    // method. A text too short to hold one falls back to 99 or PUE, so two empty controls also
    // lead to the question below.
    const std::string formOfPayment = form.size() < 2 ? "99" : form.substr(0, 2);
    const std::string paymentMethod = method.size() < 3 ? "PUE" : method.substr(0, 3);
    if (formOfPayment != "99" || paymentMethod != "PUE") return true;
    // An already stamped document is not asked about again. A new document has no ID to look up,
    // so it goes straight to the question.
    if (window.ID > 0 &&
        rt::CLng(engine::getValue(eng_.Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=?",
                                                    {Variant(window.ID)}))) == engine::cfdStatus::kStamped)
        return true;
    return ui::askYesNo(
        std::string("Se ha seleccionado el método de pago PUE (Pago en una sola exhibición) y la forma de pago 99 "
                    "(Por definir) las cuales no se recomiendan ya que se considerará que el CFDI ya está pagado.") +
            kCrLf + "¿Desea continuar?",
        "Validación");
}

}  // namespace editor
