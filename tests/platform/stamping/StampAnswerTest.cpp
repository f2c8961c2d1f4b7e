// A provider's "stamped" answer is a stamp only when its folio fiscal has the SAT's form, all of
// it: 8-4-4-4-12 hexadecimal digits (Anexo 20's pattern for the TimbreFiscalDigital's UUID) and
// nothing before or after them. Anything else leaves the document unstamped.
#include <gtest/gtest.h>

#include <string>

#include "platform/stamping/StampingClient.h"

namespace {

struct FolioCase {
    const char* uuid;
    bool stamp;
};

constexpr FolioCase kFolios[] = {
    {"5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B", true},
    {"5e2a3b4c-1d2e-4f30-8a1b-2c3d4e5f6a7b", true},    // the pattern takes either case
    {"5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B0", false},  // one digit too many in the last group
    {"5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B; x", false},
    {"5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B ", false},
    {" 5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B", false},
    {"5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7", false},   // one digit short
    {"5E2A3B4C1D2E-4F30-8A1B-2C3D4E5F6A7B-", false},  // a dash moved
    {"5E2A3B4G-1D2E-4F30-8A1B-2C3D4E5F6A7B", false},  // G is no hexadecimal digit
    {"", false},
};

TEST(StampAnswer, AFolioFiscalIsTheSatsFormAndNothingMore) {
    for (const FolioCase& c : kFolios) {
        SCOPED_TRACE(std::string("uuid \"") + c.uuid + "\"");
        EXPECT_EQ(fiscora::StampingClient::isFolioFiscal(c.uuid), c.stamp);
        const fiscora::StampAnswer a =
            fiscora::StampingClient::parse(std::string("result=stamped\nuuid=") + c.uuid + "\n");
        if (c.stamp) {
            EXPECT_EQ(a.kind, fiscora::StampAnswer::Kind::Stamped) << a.message;
            EXPECT_EQ(a.uuid, c.uuid);
        } else {
            EXPECT_EQ(a.kind, fiscora::StampAnswer::Kind::Error);
            EXPECT_EQ(a.uuid, "");
            EXPECT_NE(a.message.find("no devolvió un folio fiscal (UUID) válido"), std::string::npos) << a.message;
        }
    }
}

}  // namespace
