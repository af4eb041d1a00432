#include "suite/linktable.h"

const std::array<LinkRow, kLinkCount> kLinks = {{
    {ELink::Navigator, "kearfott", "navigator", "Kearfott", "navigator", "frames", true,
     "nav-silence", 1.0, EButton::Kearfott},
    {ELink::Depth, "depth", "depth feed", "Parosci", "depth", "lines", true, "depth-silence", 2.0,
     EButton::Parosci},
    {ELink::Ctd, "ctd", "CTD feed", "CTD", "ctd", "records", true, "ctd-silence", 5.0,
     EButton::Parosci},
    {ELink::Position, "winfrog", "position sentences", "Winfrog", "position", "sentences", true,
     "position-silence", 3.0, EButton::Winfrog},
    {ELink::Sonar, "reson", "sonar host", "Reson", "sonar", "datagrams", false, nullptr, 0.0,
     EButton::Reson},
    {ELink::Pose, "rock", "robotics peer", "Rock", "robotics", "pose lines", false, nullptr, 0.0,
     EButton::Rock},
    {ELink::Lidar, "3datdepth", "lidar unit", "3DatDepth", "lidar", "messages", false, nullptr,
     0.0, EButton::DatDepth},
}};

const std::array<ButtonRow, kButtonCount> kButtons = {{
    {EButton::Kearfott, "Kearfott Port", "kearfott"},
    {EButton::Parosci, "Parosci Port", "parosci"},
    {EButton::Winfrog, "Winfrog Port", "winfrog"},
    {EButton::Reson, "Reson IP", "reson"},
    {EButton::Rock, "Rock IP", "rock"},
    {EButton::DatDepth, "3DatDepth", "3datdepth"},
}};

LinkSet LinksNamedBy(const std::string& word) {
    if (word == "all")
        return kAllLinks;
    LinkSet links = 0;
    for (const ButtonRow& button : kButtons) {
        if (word != button.word)
            continue;
        for (const LinkRow& row : kLinks) {
            if (row.button == button.button)
                links |= LinkBit(row.link);
        }
    }
    for (const LinkRow& row : kLinks) {
        if (word == row.roleWord)
            links |= LinkBit(row.link);
    }
    return links;
}

std::string OpenWords() {
    std::string words = "all";
    for (const ButtonRow& button : kButtons) words += std::string(", ") + button.word;
    for (const LinkRow& row : kLinks) words += std::string(", ") + row.roleWord;
    return words;
}
