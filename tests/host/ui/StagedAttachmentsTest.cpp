// Two document windows of the same user, each with attachments staged for a record it has not
// saved yet: closing one removes only the rows that window staged.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"

namespace {

class StagedAttachments : public windowtest::WindowTest<> {
protected:
    std::shared_ptr<document::frmMainObject> openNew() {
        openForm(0);
        return current();
    }
    // A file attached to a record not saved yet, as the attachments panel stores it.
    std::int32_t stage(document::frmMainObject& w, const std::string& file, std::int32_t user = 1) {
        db->ExecuteNonQuery("INSERT INTO engModuleFile (ModuleID, ID, FileName, CreatedBy) VALUES (0, 0, ?, ?)",
                            {rt::Variant(file), rt::Variant(user)});
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        w.StagedModuleFileIDs.push_back(id);
        return id;
    }
    std::string files() {
        const rt::Variant v = db->ExecuteScalar(
            "SELECT GROUP_CONCAT(FileName, ',') FROM (SELECT FileName FROM engModuleFile ORDER BY FileName)");
        return v.isNull() ? std::string() : rt::CStr(v);
    }
};

TEST_F(StagedAttachments, ClosingAWindowRemovesOnlyWhatItStaged) {
    auto first = openNew();
    auto second = openNew();
    ASSERT_TRUE(first && second && first != second);
    db->ExecuteNonQuery("DELETE FROM engModuleFile");
    stage(*first, "a1.pdf");
    stage(*first, "a2.pdf");
    stage(*second, "b1.pdf");
    // Saved with its record before the close: no longer unbound, so it stays.
    const std::int32_t saved = stage(*first, "saved.pdf");
    db->ExecuteNonQuery("UPDATE engModuleFile SET ModuleID = 21, ID = 6 WHERE ModuleFileID = ?", {rt::Variant(saved)});

    closeWindow(*first);
    EXPECT_EQ(files(), "b1.pdf,saved.pdf");
    closeWindow(*second);
    EXPECT_EQ(files(), "saved.pdf");
    EXPECT_EQ(messages.count(), 0u) << messages.last().text;
}

}  // namespace
