// The company a test database's rows belong to: business entity 1, the owned business entity
// the engine's session works for (customers, suppliers, holidays and settings are per company).
#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"

inline constexpr std::int32_t kOwnCompany = 1;

// Makes the engine work for `company`, keeping the rest of its session.
inline void workForCompany(engine::Engine& eng, std::int32_t company = kOwnCompany) {
    engine::Session session = eng.session();
    session.OwnedBusinessEntityID = company;
    eng.setSession(session);
}
