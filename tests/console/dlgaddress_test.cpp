// The three peer buttons take their address field's text only when it is a complete
// dotted IPv4 address; otherwise they open nothing, keep their colour and say why, and
// the field shows the address in use again. Enter in a field presses its button.
#include <gtest/gtest.h>

#include "console/controlids.h"
#include "tests/console/consolefixture.h"
#include "tests/platform/operatorinput.h"

namespace {

struct PeerButton {
    const char* caption;
    int buttonId;
    int addressId;
    void (CtarvelDlg::*press)();
};

const PeerButton kPeerButtons[] = {
    {"Reson IP", kIdResonIp, kIdResonAddress, &CtarvelDlg::OnBnClickedResonIp},
    {"Rock IP", kIdRockIp, kIdRockAddress, &CtarvelDlg::OnBnClickedRockIp},
    {"3DatDepth", kId3DatDepth, kId3DatDepthAddress, &CtarvelDlg::OnBnClicked3DatDepth},
};

TEST_F(ConsoleTest, IncompleteAddressOpensNothingAndSaysWhy) {
    const char* const typedTexts[] = {"127.0.0",   "abc300.1x.2.3", "127.0.0.",
                                      "256.0.0.1", "127.0.0.01",    ""};
    for (const PeerButton& peer : kPeerButtons) {
        for (const char* typed : typedTexts) {
            SCOPED_TRACE(std::string(peer.caption) + " '" + typed + "'");
            EndConsole();
            CtarvelDlg& dlg = Dialog();
            TypeInto(dlg, peer.addressId, typed);
            EXPECT_EQ(dlg.GetDlgItemText(peer.addressId), typed) << "shown as typed";
            EXPECT_TRUE(IsMarked(dlg, peer.addressId));

            testing::internal::CaptureStderr();
            (dlg.*(peer.press))();
            const std::string err = TakeCapturedStderr();

            const std::string why =
                std::string("'") + typed + "' is not a complete IPv4 address; nothing opened";
            EXPECT_EQ(BackOf(peer.buttonId), CLR_LINK_CLOSED) << "nothing opened";
            const std::string tip = dlg.GetDlgItemToolTip(peer.buttonId);
            EXPECT_NE(tip.find("last error: " + why), std::string::npos) << tip;
            EXPECT_NE(
                tip.find(std::string("not applied: '") + typed + "'; field back to: " + m_address),
                std::string::npos)
                << tip;
            EXPECT_EQ(err, std::string("tarvel: ") + peer.caption + ": " + why + "\n");
            EXPECT_EQ(dlg.GetDlgItemText(peer.addressId), m_address) << "never shown as if in use";
            EXPECT_FALSE(IsMarked(dlg, peer.addressId));
        }
    }
}

// An open link stays open and green when a later press finds a mistyped address; a
// press with a good address again clears the complaint.
TEST_F(ConsoleTest, RefusedPressKeepsAnOpenLinkAndItsColour) {
    testpeer::CTcpListener datDepthPeer(m_address, 2003);
    for (const PeerButton& peer : kPeerButtons) {
        SCOPED_TRACE(peer.caption);
        CtarvelDlg& dlg = Dialog();
        (dlg.*(peer.press))();
        ASSERT_EQ(BackOf(peer.buttonId), CLR_LINK_OPEN);

        TypeInto(dlg, peer.addressId, "127.0.0.999");
        testing::internal::CaptureStderr();
        (dlg.*(peer.press))();
        EXPECT_NE(TakeCapturedStderr().find("'127.0.0.999' is not a complete IPv4 address"),
                  std::string::npos);
        EXPECT_EQ(BackOf(peer.buttonId), CLR_LINK_OPEN) << "the open link was kept";
        EXPECT_EQ(dlg.GetDlgItemText(peer.addressId), m_address) << "the address in use";
        // Said until a press is accepted, however often the tool tips are renewed.
        Tick(2 * 40);
        EXPECT_NE(dlg.GetDlgItemToolTip(peer.buttonId)
                      .find("not applied: '127.0.0.999'; in use: " + m_address),
                  std::string::npos)
            << dlg.GetDlgItemToolTip(peer.buttonId);

        TypeInto(dlg, peer.addressId, m_address);
        EXPECT_FALSE(IsMarked(dlg, peer.addressId));
        (dlg.*(peer.press))();
        EXPECT_EQ(BackOf(peer.buttonId), CLR_LINK_OPEN);
        EXPECT_EQ(dlg.GetDlgItemToolTip(peer.buttonId).find("nothing opened"), std::string::npos)
            << "the complaint is over once the link opened again";
        EXPECT_EQ(dlg.GetDlgItemToolTip(peer.buttonId).find("not applied"), std::string::npos);
    }
}

// Enter in an address field applies that field's address: its link's button is pressed
// (a good address opens the link, a refused one is said), and the console does not ask
// to end.
TEST_F(ConsoleTest, EnterInAnAddressFieldPressesItsButton) {
    for (const PeerButton& peer : kPeerButtons) {
        SCOPED_TRACE(peer.caption);
        testpeer::CTcpListener datDepthPeer(m_address, 2003);
        EndConsole();
        CtarvelDlg& dlg = Dialog();
        ShowForOperator(dlg);
        PressKey(dlg, peer.addressId, EOperatorKey::Return);
        EXPECT_EQ(BackOf(peer.buttonId), CLR_LINK_OPEN);
        EXPECT_FALSE(dlg.IsAsking()) << "Enter is not the default button here";

        TypeInto(dlg, peer.addressId, "");
        testing::internal::CaptureStderr();
        PressKey(dlg, peer.addressId, EOperatorKey::Return);
        EXPECT_NE(TakeCapturedStderr().find("nothing opened"), std::string::npos);
        EXPECT_EQ(dlg.GetDlgItemText(peer.addressId), m_address);
        EXPECT_FALSE(dlg.IsAsking());
        EXPECT_TRUE(IsWindowShown(dlg));
    }
}

}  // namespace
