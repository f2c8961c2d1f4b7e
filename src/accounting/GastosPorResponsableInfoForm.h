// The rules of the responsible-person dialog ("Gastos por responsable"), without Qt: the people
// (the company's creditors and debtors), the references of a person's settlements, the cost
// centres, the creation of a person (contact, party, creditor and debtor accounts of the company,
// found rows reused unchanged) and of a cost centre, each in one transaction, and the person's
// two accounts that OK hands back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace accounting {

struct InfoEntry {
    std::int32_t key = 0;
    std::string text;
};

class GastosPorResponsableInfoForm {
public:
    static constexpr std::int32_t kCreditorType = 6;
    static constexpr std::int32_t kDebtorType = 7;
    static constexpr const char* kPersonQuestion =
        "Esta persona no existe en la lista de responsables.\r\n¿Desea añadirlo?";

    // One entry per person of the company (key: the person's BusinessEntityID), by name.
    static std::vector<InfoEntry> responsables();
    // The live cost centres (key: CostCenterID).
    static std::vector<InfoEntry> costCenters();
    // The titles of the company's settlements charged to the person's debtor account of the company.
    static std::vector<std::string> referencias(std::int32_t personID);
    // Creates the person `name` as the dialog does; returns the person's BusinessEntityID.
    static std::int32_t createPerson(const std::string& name);
    // A new cost centre of the company; its CostCenterID.
    static std::int32_t createCostCenter(const std::string& name);
    static std::string costCenterQuestion(const std::string& name) {
        return "El centro de costo '" + name + "' no existe. ¿Desea añadirlo a la lista de centros de costo?";
    }
    // The person's live account of the type (6 creditor, 7 debtor) owned by the company; 0 when none.
    static std::int32_t account(std::int32_t personID, std::int32_t type);
};

}  // namespace accounting
