// The console's three lists over a long dive: each keeps its newest lines only.
#include <string>

#include "tests/faults/faultrig.h"

namespace faults {
namespace {

// Fills each list exactly to its cap, then adds one line, so the last insert that drops nothing
// and the first that drops a row are both checked.
TEST_F(FaultTest, ListsKeepTheirNewestLines) {
    struct Row {
        const char* name;
        // A pointer to member: the row names which list to use, and the loop applies it to
        // Dialog().
        std::unique_ptr<CListView> CtarvelDlg::*list;
    };
    const Row rows[] = {
        {"GPS Data", &CtarvelDlg::m_pListNav},
        {"Parosci Data", &CtarvelDlg::m_pListDepth},
        {"Winfrog Data", &CtarvelDlg::m_pListWinfrog},
    };
    constexpr int kMax = CtarvelDlg::kListMaxRows;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CListView& list = *(Dialog().*(row.list));
        for (int i = 0; i < kMax; ++i) list.InsertTop("line " + std::to_string(i));
        ASSERT_EQ(list.GetItemCount(), kMax);
        EXPECT_EQ(list.GetItemText(kMax - 1), "line 0");

        list.InsertTop("line " + std::to_string(kMax));
        EXPECT_EQ(list.GetItemCount(), kMax);
        EXPECT_EQ(list.GetItemText(0), "line " + std::to_string(kMax));
        EXPECT_EQ(list.GetItemText(kMax - 1), "line 1") << "the oldest line went";
    }
}

}  // namespace
}  // namespace faults
