// The console's links, once: every list that names them (the health checks, the status
// file, the tool tips, the --open words, the silence settings, the buttons) is made from
// this table.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One per link, in the order the status file lists them.
enum class ELink { Navigator, Depth, Ctd, Position, Sonar, Pose, Lidar, Nmea };
constexpr size_t kLinkCount = 8;

// The operator's six link buttons; "Parosci Port" opens the depth and the CTD feeds. A
// link without a button of its own (the chart output, opened at start-up) has None.
enum class EButton { Kearfott, Parosci, Winfrog, Reson, Rock, DatDepth, None };
constexpr size_t kButtonCount = 6;

struct LinkRow {
    ELink link;
    const char* key;         // in the status file: "kearfott"
    const char* role;        // in tool tips and the glossary: "navigator"
    const char* instrument;  // the instrument or peer it talks to: "Kearfott"
    const char* roleWord;    // the role as an --open word: "navigator"; null: not opened by --open
    const char* units;       // what its count counts: "frames"
    bool bInput;
    const char* silenceKey;  // the setting of an input's silence limit; null for an output
    double silenceDefaultS;  // its default, seconds
    EButton button;
};

// Links by ELink: kLinks[size_t(link)].link == link.
inline constexpr std::array<LinkRow, kLinkCount> kLinks = {{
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
    {ELink::Nmea, "nmea", "chart output", "NMEA 0183", nullptr, "fixes", false, nullptr, 0.0,
     EButton::None},
}};

constexpr const LinkRow& LinkFacts(ELink link) {
    return kLinks[static_cast<size_t>(link)];
}

struct ButtonRow {
    EButton button;
    const char* caption;  // "Kearfott Port"
    const char* word;     // the --open word that presses it: "kearfott"
};

// Buttons by EButton, in the order --open presses them.
inline constexpr std::array<ButtonRow, kButtonCount> kButtons = {{
    {EButton::Kearfott, "Kearfott Port", "kearfott"},
    {EButton::Parosci, "Parosci Port", "parosci"},
    {EButton::Winfrog, "Winfrog Port", "winfrog"},
    {EButton::Reson, "Reson IP", "reson"},
    {EButton::Rock, "Rock IP", "rock"},
    {EButton::DatDepth, "3DatDepth", "3datdepth"},
}};

constexpr const ButtonRow& ButtonFacts(EButton button) {
    return kButtons[static_cast<size_t>(button)];
}

// A set of links, one bit per ELink.
using LinkSet = unsigned;
constexpr LinkSet LinkBit(ELink link) {
    return 1u << static_cast<unsigned>(link);
}
// Every link --open can name: all but the chart output, which opens at start-up.
constexpr LinkSet kAllLinks = (1u << kLinkCount) - 1 - LinkBit(ELink::Nmea);

// The links an --open word names: "all"; a button's word, the instrument's name that
// the button carries (the Parosci button's word names the depth and CTD feeds); a
// link's role word. 0 for a word that names none.
LinkSet LinksNamedBy(const std::string& word);
// Every word LinksNamedBy takes, in the order help lists them.
std::vector<std::string> OpenWords();
