// The six link buttons against loopback peers and pseudo-terminals: what each press reads
// from the control beside it, and the colour the button shows for the outcome.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "console/controlids.h"
#include "tests/console/consolefixture.h"

namespace {

using testpeer::CPtyPort;
using testpeer::CTcpListener;

struct Peers {
    std::optional<CTcpListener> depth;
    std::optional<CTcpListener> ctd;
    std::optional<CTcpListener> datDepth;
    std::optional<CPtyPort> serial;
};

// The handler of link button `id`.
void (CtarvelDlg::*Press(int id))() {
    switch (id) {
        case kIdKearfottPort:
            return &CtarvelDlg::OnBnClickedKearfottPort;
        case kIdParosciPort:
            return &CtarvelDlg::OnBnClickedParosciPort;
        case kIdWinfrogPort:
            return &CtarvelDlg::OnBnClickedWinfrogPort;
        case kIdResonIp:
            return &CtarvelDlg::OnBnClickedResonIp;
        case kIdRockIp:
            return &CtarvelDlg::OnBnClickedRockIp;
        default:
            return &CtarvelDlg::OnBnClicked3DatDepth;
    }
}

// Red until a link first opens (a link tried again in the background included), green
// while it works; the Parosci button shows the worse of the depth and CTD links: amber
// while only one works, green when both do.
TEST_F(ConsoleTest, LinkButtonColours) {
    using Arrange = std::function<void(Peers&)>;
    struct Row {
        const char* name;
        Arrange arrange;
        int button;
        COLORREF colour;
    };
    const std::string& address = m_address;
    const std::filesystem::path& dir = m_dir;
    const auto nothing = [](Peers&) {};
    const Row rows[] = {
        {"kearfott_missing_device", nothing, kIdKearfottPort, CLR_LINK_CLOSED},
        {"kearfott_device", [&](Peers& p) { p.serial.emplace(dir, 1); }, kIdKearfottPort,
         CLR_LINK_OPEN},
        {"winfrog_missing_device", nothing, kIdWinfrogPort, CLR_LINK_CLOSED},
        {"winfrog_device", [&](Peers& p) { p.serial.emplace(dir, 8); }, kIdWinfrogPort,
         CLR_LINK_OPEN},
        {"winfrog_port_text_not_a_number",
         [&](Peers& p) {
             p.serial.emplace(dir, 8);
             SetPortList(kIdWinfrogPortList, "abc");
         },
         kIdWinfrogPort, CLR_LINK_CLOSED},
        {"parosci_refused", nothing, kIdParosciPort, CLR_LINK_CLOSED},
        {"parosci_typed_port_depth_only",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, " " + std::to_string(p.depth->Port()) + "x");
         },
         kIdParosciPort, CLR_LINK_AMBER},
        {"parosci_depth_and_ctd",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             p.ctd.emplace(address, 5014);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port()));
         },
         kIdParosciPort, CLR_LINK_OPEN},
        {"parosci_port_beyond_range_is_not_wrapped",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port() + 65536));
         },
         kIdParosciPort, CLR_LINK_CLOSED},
        {"parosci_ctd_only", [&](Peers& p) { p.ctd.emplace(address, 5014); }, kIdParosciPort,
         CLR_LINK_AMBER},
        {"reson", nothing, kIdResonIp, CLR_LINK_OPEN},
        {"rock", nothing, kIdRockIp, CLR_LINK_OPEN},
        {"3datdepth_refused", nothing, kId3DatDepth, CLR_LINK_CLOSED},
        {"3datdepth_listening", [&](Peers& p) { p.datDepth.emplace(address, 2003); }, kId3DatDepth,
         CLR_LINK_OPEN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EndConsole();
        CtarvelDlg& dlg = Dialog();
        Peers peers;
        row.arrange(peers);
        (dlg.*Press(row.button))();
        EXPECT_EQ(BackOf(row.button), row.colour);
        EXPECT_EQ(TextOf(row.button), 0u);
    }
}

}  // namespace
