#include "platform/engine/Session.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace engine {

Session sessionForUser(DataLayer& db, std::int32_t userID) {
    Session s;
    s.UserID = userID;
    RecordsetRef rs =
        db.GetRecordset("SELECT UserName, GroupID, LanguageID FROM engUser WHERE UserID = ? AND DeletedOn Is Null",
                        {rt::Variant(userID)});
    if (!rs->isOpen()) {
        const std::string failure = rs->failure();
        db.Dispose(rs);
        rt::raise(DatabaseError, failure);
    }
    const bool found = !rs->eof();
    if (found) {
        const rt::Variant name = rs->value(0);
        s.UserName = name.isNull() ? std::string() : name.toString();
        s.GroupID = static_cast<std::int32_t>(toNumber(rs->value(1)));
        const auto language = static_cast<std::int32_t>(toNumber(rs->value(2)));
        s.UserLanguageID = language > 0 ? language : 1;
    }
    db.Dispose(rs);
    if (!found) rt::raise(rt::err::InvalidProcedureCall, "El usuario " + std::to_string(userID) + " no existe.");
    s.OwnedBusinessEntityID = static_cast<std::int32_t>(
        toNumber(db.ExecuteScalar("SELECT Min(BusinessEntityID) FROM orgBusinessEntity WHERE IsOwned <> 0")));
    return s;
}

}  // namespace engine
