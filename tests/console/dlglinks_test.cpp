// The six link buttons against loopback peers and pseudo-terminals: what each press reads
// from the control beside it, and the colour the button shows for the outcome.
#include <gtest/gtest.h>

#include <QImage>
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

// The word beside link button `id`.
int StateOf(int id) {
    switch (id) {
        case kIdKearfottPort:
            return kIdKearfottState;
        case kIdParosciPort:
            return kIdParosciState;
        case kIdWinfrogPort:
            return kIdWinfrogState;
        case kIdResonIp:
            return kIdResonState;
        case kIdRockIp:
            return kIdRockState;
        default:
            return kId3DatDepthState;
    }
}

// Red until a link first opens (a link tried again in the background included), green
// while it works; the Parosci button shows the worse of the depth and CTD links: amber
// while only one works, green when both do. Beside each, its state in a word: a press
// that fails leaves its link being tried again in the background, "connecting".
TEST_F(ConsoleTest, LinkButtonColours) {
    using Arrange = std::function<void(Peers&)>;
    struct Row {
        const char* name;
        Arrange arrange;
        int button;
        RgbColour colour;
        const char* word;
    };
    const std::string& address = m_address;
    const std::filesystem::path& dir = m_dir;
    const auto nothing = [](Peers&) {};
    const Row rows[] = {
        {"kearfott_missing_device", nothing, kIdKearfottPort, CLR_LINK_CLOSED, "connecting"},
        {"kearfott_device", [&](Peers& p) { p.serial.emplace(dir, 1); }, kIdKearfottPort,
         CLR_LINK_OPEN, "live"},
        {"winfrog_missing_device", nothing, kIdWinfrogPort, CLR_LINK_CLOSED, "connecting"},
        {"winfrog_device", [&](Peers& p) { p.serial.emplace(dir, 8); }, kIdWinfrogPort,
         CLR_LINK_OPEN, "live"},
        {"winfrog_port_text_not_a_number",
         [&](Peers& p) {
             p.serial.emplace(dir, 8);
             SetPortList(kIdWinfrogPortList, "abc");
         },
         kIdWinfrogPort, CLR_LINK_CLOSED, "connecting"},
        {"parosci_refused", nothing, kIdParosciPort, CLR_LINK_CLOSED, "connecting"},
        {"parosci_typed_port_depth_only",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, " " + std::to_string(p.depth->Port()) + "x");
         },
         kIdParosciPort, CLR_LINK_AMBER, "connecting"},
        {"parosci_depth_and_ctd",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             p.ctd.emplace(address, 5014);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port()));
         },
         kIdParosciPort, CLR_LINK_OPEN, "live"},
        {"parosci_port_beyond_range_is_not_wrapped",
         [&](Peers& p) {
             p.depth.emplace(address, 0);
             SetPortList(kIdParosciPortList, std::to_string(p.depth->Port() + 65536));
         },
         kIdParosciPort, CLR_LINK_CLOSED, "connecting"},
        {"parosci_ctd_only", [&](Peers& p) { p.ctd.emplace(address, 5014); }, kIdParosciPort,
         CLR_LINK_AMBER, "connecting"},
        {"reson", nothing, kIdResonIp, CLR_LINK_OPEN, "live"},
        {"rock", nothing, kIdRockIp, CLR_LINK_OPEN, "live"},
        {"3datdepth_refused", nothing, kId3DatDepth, CLR_LINK_CLOSED, "connecting"},
        {"3datdepth_listening", [&](Peers& p) { p.datDepth.emplace(address, 2003); }, kId3DatDepth,
         CLR_LINK_OPEN, "live"},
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
        EXPECT_EQ(dlg.GetDlgItemText(StateOf(row.button)), row.word);
    }
}

// The words are drawn, not only held: each state label as the window renders it carries
// ink in its text colour, and the word of a live link differs on screen from a closed one.
TEST_F(ConsoleTest, StateWordsAreDrawn) {
    const int words[] = {kIdKearfottState, kIdParosciState,   kIdWinfrogState,    kIdResonState,
                         kIdRockState,     kId3DatDepthState, kIdChartOutputState};
    CtarvelDlg& dlg = Dialog();
    const auto render = [&](int id) {
        const std::string path = (m_dir / "window.png").string();
        EXPECT_TRUE(dlg.SaveScreenshot(path));
        const CRect rc = dlg.GetDlgItemRect(id);
        return QImage(QString::fromStdString(path)).copy(rc.left, rc.top, rc.Width(), rc.Height());
    };
    // Pixels much darker than the label's lightest (its background).
    const auto ink = [](const QImage& image) {
        int lightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lightest = std::max(lightest, qGray(image.pixel(x, y)));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < lightest - 96;
        return count;
    };
    for (const int id : words) {
        SCOPED_TRACE(id);
        EXPECT_EQ(dlg.GetDlgItemText(id), "closed");
        EXPECT_GT(ink(render(id)), 10) << "the word is drawn";
    }
    const QImage closed = render(kIdRockState);
    dlg.OnBnClickedRockIp();
    EXPECT_EQ(dlg.GetDlgItemText(kIdRockState), "live");
    EXPECT_NE(render(kIdRockState), closed);
}

}  // namespace
