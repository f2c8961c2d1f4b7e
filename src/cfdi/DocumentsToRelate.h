// The search of the document picker: the party's documents of one type that a CFDi may relate
// to under a relation type, with the optional bounds the user typed. Every typed text is bound
// (the UUID part matches literally, "%" and "_" included); id lists are built from integers;
// the total of a substitution is compared to the cent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cfdi/RelatedDocuments.h"

namespace engine {
class DataLayer;
}

namespace cfdi {

struct DocumentsToRelateQuery {
    std::int32_t BusinessEntityID = 0;
    std::int32_t DocumentTypeID = 0;
    std::optional<double> DateFrom, DateTo;  // days; unset: no bound
    std::string Serie, Folio, UUID;          // as typed; empty: no condition (an empty UUID lists stamped ones only)
    std::vector<std::int32_t> AllreadyLoadedIDs;
    std::int16_t TipoRelacionID = 0;
    double Total = 0;
    bool Cancelado = false;  // the check box as the user left it
};

// What the relation type does to "Cancelado": types 1, 2 and 7 clear it and lock it; 4
// (substitution) opens with it cleared and leaves it to the user (cleared: the live CFDi this one
// substitutes before it is cancelled with the SAT's reason 01; ticked: the cancelled CFDi of the
// same total this one replaces); any other type leaves it to the user. Only stamped documents are
// ever listed.
enum class CanceladoRule { User, Cleared, Substitution };
CanceladoRule canceladoRule(std::int16_t TipoRelacionID);

std::vector<RelatedDocumentRow> SearchDocumentsToRelate(engine::DataLayer& db, const DocumentsToRelateQuery& query);

// (id, name) entries of the relation-type list for the allowed ids "1,4,7" (type 6 never), by id.
std::vector<std::pair<std::int32_t, std::string>> RelationTypeEntries(engine::DataLayer& db, std::string_view IDs);
// (id, name) entries of the document types offered ("5,7,8"), by name.
std::vector<std::pair<std::int32_t, std::string>> DocumentTypeEntries(engine::DataLayer& db, std::string_view IDs);

// The pattern that finds `text` anywhere in a column with LIKE ... ESCAPE '\'.
std::string containsPattern(std::string_view text);

}  // namespace cfdi
