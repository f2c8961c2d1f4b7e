// The database's own guards tried through the data layer: rows written from a script, and a
// table of writes each refused with its reason while nothing changes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>

#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

namespace guardtest {

// Runs each statement of `script` (statements end with ";").
inline void execScript(engine::DataLayer& db, const std::string& script) {
    std::size_t start = 0;
    for (std::size_t semi; (semi = script.find(';', start)) != std::string::npos; start = semi + 1)
        db.ExecuteNonQuery(script.substr(start, semi - start));
}

struct Refused {
    const char* sql;
    const char* message;  // a part of the refusal's description
};

// Each write refused naming its message, `state` the same after it as before the first.
inline void expectEachRefused(engine::DataLayer& db, std::span<const Refused> cases,
                              const std::function<std::string()>& state) {
    const std::string before = state();
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            db.ExecuteNonQuery(c.sql);
            ADD_FAILURE() << "the database took it";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find(c.message), std::string::npos) << e.description();
        }
        EXPECT_EQ(state(), before);
    }
}

}  // namespace guardtest
