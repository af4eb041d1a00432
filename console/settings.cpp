/*
 * Turns an INI file and the command line into one ConsoleSettings, or into a message that says
 * what was refused and where. LoadSettings reads the arguments first and holds the site settings
 * back, applies the file through ApplyIniText, then applies the held settings over it, and ends
 * with ResolveSettings. Both sources go through the same table of keys, whose functions write a
 * setting only once its value has passed. The origins map, filled in as settings are applied, lets
 * a check made at the end still name the file line or option the value came from. On an error the
 * settings may already be partly changed, so a caller should use them only after the outcome Run.
 */
#include "console/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

#include "comm/ipv4.h"
#include "console/settingstext.h"
#include "suite/statusfile.h"

namespace {

// The highest serial port number a setting may name.
constexpr int kMaxComPort = 256;

// Applies one setting's value; false with the reason in `why` for a value it refuses.
using ApplyFn = bool (*)(ConsoleSettings& s, const std::string& value, std::string& why);

// A value as a message repeats it: quoted, cut and escaped.
std::string Quote(std::string_view value) {
    // EchoText runs on the bare value, so the quotes added here always stand whole at both ends,
    // whatever was cut from the value.
    return "'" + EchoText(value) + "'";
}

// A decimal number (an exponent allowed; no hexadecimal, no blanks, independent of the
// locale) that is finite and within lo..hi, and nothing after it.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The isfinite test is what stops a NaN: from_chars reads the word nan, and both range
    // comparisons are false for it. The test against end refuses trailing text: 0x10 stops after
    // the 0, and "5 s" after the 5.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < lo || value > hi)
        return false;
    // Written only on success, so a refused value leaves the caller's earlier setting in place.
    // The setters that pass a settings member straight in as out rely on this.
    out = value;
    return true;
}

// A whole number in decimal digits within lo..hi, and nothing after it.
bool ParseWhole(const std::string& text, int lo, int hi, int& out) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // A number too big for an int comes back as an error code, not as a wrapped value. A minus
    // sign is parsed and then left to the range, and 4800.0 is refused because parsing stops at
    // the point.
    if (ec != std::errc() || ptr != end || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

std::string Trim(std::string_view text) {
    // The carriage return is among the blanks, so a file with CRLF line ends reads the same as one
    // with LF.
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    // Text that is empty or all blanks has no first character to keep; without this return, first
    // would be npos and substr would throw.
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(blanks);
    // Both ends are inclusive, hence the + 1: in " ab " first is 1 and last is 2, which gives two
    // characters.
    return std::string(text.substr(first, last - first + 1));
}

std::string Number(double value) {
    char text[32];
    // The g format drops trailing zeros, so a limit of 0.05 reads as 0.05 in a message, where
    // std::to_string would give 0.050000.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The member is a template argument, so each instance is a plain function that fits ApplyFn and
// can sit in the constexpr table. Nothing is refused here: the addresses and the status file set
// this way are checked by ResolveSettings, once all sources are in.
template <std::string CoreSettings::*Member>
bool SetText(ConsoleSettings& s, const std::string& value, std::string&) {
    s.*Member = value;
    return true;
}

// A serial device: any path, but a path.
template <std::string CoreSettings::*Member>
bool SetDevice(ConsoleSettings& s, const std::string& value, std::string& why) {
    // A line such as "winfrog-device =" arrives here with an empty value and is refused, whereas
    // SetText would take it.
    if (value.empty()) {
        why = "needs a device path, such as /dev/ttyUSB0";
        return false;
    }
    s.*Member = value;
    return true;
}

// A port list's start-up entry: one of the list's numbers.
template <int CoreSettings::*Member, PortListRange Range>
bool SetPort(ConsoleSettings& s, const std::string& value, std::string& why) {
    // ParseWhole writes the member itself, and only for a number in the range, so there is nothing
    // to undo on refusal.
    if (!ParseWhole(value, Range.first, Range.Last(), s.*Member)) {
        why = Quote(value) + " is not one of the list's ports, " + std::to_string(Range.first) +
              " to " + std::to_string(Range.Last());
        return false;
    }
    return true;
}

// A link's silence limit: seconds (fractions allowed) within kMinSilenceS..kMaxSilenceS.
template <ELink Link>
bool SetSeconds(ConsoleSettings& s, const std::string& value, std::string& why) {
    // The link's enum value is its index in silenceS, so the order of ELink and the layout of that
    // array have to stay in step.
    if (!ParseNumber(value, kMinSilenceS, kMaxSilenceS, s.silenceS[static_cast<size_t>(Link)])) {
        why = Quote(value) + " is not a positive number of seconds from " + Number(kMinSilenceS) +
              " to " + Number(kMaxSilenceS);
        return false;
    }
    return true;
}

// The chart output's UDP destinations: HOST:PORT[,HOST:PORT...], at most
// kMaxNmeaDestinations, each a dotted IPv4 address and a port 1 to 65535. An empty entry
// (two commas, a comma at either end) is refused like any other entry that is not
// HOST:PORT, rather than passed over.
bool SetNmeaOut(ConsoleSettings& s, const std::string& value, std::string& why) {
    // Built before any parsing because two refusals share it: a blank value and too many
    // destinations.
    const std::string needs = "needs 1 to " + std::to_string(kMaxNmeaDestinations) +
                              " destinations HOST:PORT, comma-separated, not " + Quote(value);
    // Without this test a blank value would reach the loop as a single empty entry and be reported
    // as '' is not HOST:PORT, which says less about what the setting needs.
    if (Trim(value).empty()) {
        why = needs;
        return false;
    }
    std::vector<NmeaDestination> destinations;
    // The loop has no condition of its own: the last entry has to be parsed before the missing
    // comma ends it, and a comma at the very end has to yield one more, empty, entry to be
    // refused.
    for (size_t from = 0;;) {
        const size_t comma = value.find(',', from);
        const std::string item = Trim(std::string_view(value).substr(from, comma - from));
        const size_t colon = item.rfind(':');
        NmeaDestination to{};
        // The npos test has to come first: colon + 1 would otherwise wrap to 0 and the whole entry
        // would be read as a port. Blanks around an entry are trimmed, but one between the colon
        // and the port is refused by ParseWhole.
        if (colon == std::string::npos || !IsDottedIpv4(item.substr(0, colon)) ||
            !ParseWhole(item.substr(colon + 1), 1, 65535, to.port)) {
            why = Quote(item) + " is not HOST:PORT (a dotted IPv4 address and a port 1 to 65535)";
            return false;
        }
        to.address = item.substr(0, colon);
        destinations.push_back(to);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // Counted after the loop, so a malformed entry is reported ahead of an excess of them.
    if (destinations.size() > kMaxNmeaDestinations) {
        why = needs;
        return false;
    }
    // The list is replaced as a whole, never added to: destinations on the command line displace
    // those of the file. Until this point s is untouched, so a refusal halfway leaves the earlier
    // list.
    s.nmeaOut = std::move(destinations);
    return true;
}

bool SetNmeaSerial(ConsoleSettings& s, const std::string& value, std::string& why) {
    // Zero is within the accepted range, as it is how a file's port gets switched off again from
    // the command line.
    if (!ParseWhole(value, 0, kMaxComPort, s.nmeaSerial)) {
        why = Quote(value) + " is not a serial port number 1 to " + std::to_string(kMaxComPort) +
              " (0: none)";
        return false;
    }
    return true;
}

bool SetNmeaBaud(ConsoleSettings& s, const std::string& value, std::string& why) {
    // The text is compared, not a parsed number, so 04800 or 4800.0 is refused.
    if (value != "4800" && value != "38400") {
        why = Quote(value) + " is neither 4800 nor 38400";
        return false;
    }
    // Only two texts get past the test above, so one comparison decides between them; a third rate
    // has to be added in both places. The on/off, day/night and time settings below work the same
    // way.
    s.nmeaBaud = value == "4800" ? 4800 : 38400;
    return true;
}

bool SetNmeaHz(ConsoleSettings& s, const std::string& value, std::string& why) {
    if (!ParseNumber(value, kMinNmeaHz, kMaxNmeaHz, s.nmeaHz)) {
        why = Quote(value) + " is not a rate from " + Number(kMinNmeaHz) + " to " +
              Number(kMaxNmeaHz) + " a second";
        return false;
    }
    return true;
}

bool SetNmeaQuality(ConsoleSettings& s, const std::string& value, std::string& why) {
    if (!ParseWhole(value, 1, 8, s.nmeaQuality)) {
        why = Quote(value) + " is not a GGA fix quality 1 to 8";
        return false;
    }
    return true;
}

bool SetNmeaTalker(ConsoleSettings& s, const std::string& value, std::string& why) {
    // The size is tested first so that both characters exist when they are read. The casts are
    // needed because isupper is undefined for a negative char, which a byte above 127 may be.
    if (value.size() != 2 || !std::isupper(static_cast<unsigned char>(value[0])) ||
        !std::isupper(static_cast<unsigned char>(value[1]))) {
        why = Quote(value) + " is not two upper-case letters";
        return false;
    }
    s.nmeaTalker = value;
    return true;
}

bool SetNmeaTime(ConsoleSettings& s, const std::string& value, std::string& why) {
    if (value != "navigator" && value != "console") {
        why = Quote(value) + " is neither navigator nor console";
        return false;
    }
    s.bNmeaConsoleTime = value == "console";
    return true;
}

bool SetReconnect(ConsoleSettings& s, const std::string& value, std::string& why) {
    if (value != "on" && value != "off") {
        why = Quote(value) + " is neither on nor off";
        return false;
    }
    s.bReconnect = value == "on";
    return true;
}

bool SetPalette(ConsoleSettings& s, const std::string& value, std::string& why) {
    if (value != "day" && value != "night") {
        why = Quote(value) + " is neither day nor night";
        return false;
    }
    s.bNightPalette = value == "night";
    return true;
}

// Settings that the INI file and the command line share, by key.
struct SiteKey {
    // Written without dashes, as the INI file has it; the command line strips its dashes before
    // the lookup.
    const char* key;
    ApplyFn apply;
};
// The one list of site settings: the lookup, the key names in messages and the suggestions for a
// mistyped name all read it, so a new entry is at once valid in the file and on the command line.
// The silence keys come from LinkFacts so that they are spelled in one place. SettingsHelp does
// not read this table and has to be extended by hand.
constexpr SiteKey kSiteKeys[] = {
    {"reson-ip", SetText<&CoreSettings::resonIp>},
    {"rock-ip", SetText<&CoreSettings::rockIp>},
    {"3datdepth-ip", SetText<&CoreSettings::threeDatDepthIp>},
    {"depth-host", SetText<&CoreSettings::depthHost>},
    {"ctd-host", SetText<&CoreSettings::ctdHost>},
    {"serial-dir", SetText<&CoreSettings::serialDir>},
    {"kearfott-device", SetDevice<&CoreSettings::kearfottDevice>},
    {"winfrog-device", SetDevice<&CoreSettings::winfrogDevice>},
    {"kearfott-port", SetPort<&CoreSettings::kearfottPort, kKearfottPorts>},
    {"parosci-port", SetPort<&CoreSettings::parosciPort, kParosciPorts>},
    {"winfrog-port", SetPort<&CoreSettings::winfrogPort, kWinfrogPorts>},
    {"status-file", SetText<&CoreSettings::statusFile>},
    {LinkFacts(ELink::Navigator).silenceKey, SetSeconds<ELink::Navigator>},
    {LinkFacts(ELink::Depth).silenceKey, SetSeconds<ELink::Depth>},
    {LinkFacts(ELink::Ctd).silenceKey, SetSeconds<ELink::Ctd>},
    {LinkFacts(ELink::Position).silenceKey, SetSeconds<ELink::Position>},
    {"reconnect", SetReconnect},
    {"nmea-out", SetNmeaOut},
    {"nmea-serial", SetNmeaSerial},
    {"nmea-baud", SetNmeaBaud},
    {"nmea-hz", SetNmeaHz},
    {"nmea-quality", SetNmeaQuality},
    {"nmea-talker", SetNmeaTalker},
    {"nmea-time", SetNmeaTime},
    {"palette", SetPalette},
};

// The options that exist on the command line only, without their dashes.
constexpr const char* kCommandLineOnly[] = {
    "config",           "headless", "open", "check",      "screenshot",
    "screenshot-after", "track",    "help", "tick-stats",
};

// The settings that must be dotted IPv4 addresses. They are checked once every source is
// applied, so that the command line may mend a bad address in the file.
struct AddressKey {
    // Has to be spelled as in kSiteKeys, because Refusal looks it up in the origins map, which is
    // filled under those names.
    const char* key;
    std::string CoreSettings::*member;
};
// The order matters for blame. A host left empty takes over the value of an earlier entry, so with
// a bad reson-ip and no depth-host both are bad, and reson-ip, checked first, is the one reported.
constexpr AddressKey kAddressKeys[] = {
    {"reson-ip", &CoreSettings::resonIp},
    {"rock-ip", &CoreSettings::rockIp},
    {"3datdepth-ip", &CoreSettings::threeDatDepthIp},
    {"depth-host", &CoreSettings::depthHost},
    {"ctd-host", &CoreSettings::ctdHost},
};

// Pairs a word of a list option with its flag. ParseNameList ORs the flags together, so each entry
// needs a bit of its own: both names of --check give 1 | 2 = 3.
struct NamedBit {
    const char* name;
    unsigned bit;
};
constexpr unsigned kCheckLatLonValid = 1;
constexpr unsigned kCheckGpsAid = 2;
constexpr NamedBit kCheckNames[] = {
    {"lat-lon-valid", kCheckLatLonValid},
    {"gps-aid", kCheckGpsAid},
};

// A UTF-8 byte-order mark, which some editors put before the first line.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Matches the exact spelling, case included. The pointer returned leads into a constant table, so
// LoadSettings can hold it until the file has been read.
const SiteKey* FindSiteKey(std::string_view key) {
    for (const SiteKey& k : kSiteKeys) {
        if (key == k.key)
            return &k;
    }
    return nullptr;
}

std::vector<std::string> SiteKeyNames() {
    std::vector<std::string> names;
    for (const SiteKey& k : kSiteKeys) names.emplace_back(k.key);
    return names;
}

// "unknown <what> 'word' (did you mean 'x'?); the <plural> are: a, b, c"
std::string UnknownName(const char* what, std::string_view word,
                        const std::vector<std::string>& names, const char* plural) {
    std::string message = std::string("unknown ") + what + " " + Quote(word);
    // An empty answer stands for no suggestion; the full list of names follows either way.
    const std::string nearest = NearestName(word, names);
    if (!nearest.empty())
        message += " (did you mean '" + nearest + "'?)";
    return message + "; the " + plural + " are: " + JoinNames(names);
}

// The message for an argument that is no option; suggests the nearest option.
std::string UnknownOption(const std::string& arg) {
    // Site keys and command-line options are pooled, so that a slip in either kind can find its
    // neighbour.
    std::vector<std::string> names = SiteKeyNames();
    names.insert(names.end(), std::begin(kCommandLineOnly), std::end(kCommandLineOnly));
    // For an argument made only of dashes, or an empty one, find_first_not_of gives npos, and
    // substr would throw on it; min brings it down to the size, which leaves an empty word.
    const size_t dashes = std::min(arg.find_first_not_of('-'), arg.size());
    std::string message = "unknown option " + Quote(arg);
    // A word without dashes is more likely a stray value than a mistyped option, so it gets no
    // suggestion.
    std::string nearest = dashes > 0 ? NearestName(arg.substr(dashes), names) : std::string();
    if (!nearest.empty())
        message += " (did you mean --" + nearest + "?)";
    return message + "; see --help";
}

// ORs the bits of a comma-separated list of names into `bits`; false names the first
// unknown or empty name in `error`, with the names there are.
template <size_t N>
bool ParseNameList(const std::string& list, const NamedBit (&names)[N], const char* option,
                   unsigned& bits, std::string& error) {
    std::stringstream in(list);
    std::string item;
    bool bAny = false;
    // An empty list never enters the loop, which is why bAny is tested afterwards. Between two
    // commas getline yields an empty item, which matches no name and is refused.
    while (std::getline(in, item, ',')) {
        item = Trim(item);
        const NamedBit* pFound = nullptr;
        for (const NamedBit& n : names) {
            if (item == n.name)
                pFound = &n;
        }
        if (pFound == nullptr) {
            std::vector<std::string> valid;
            for (const NamedBit& n : names) valid.emplace_back(n.name);
            error = std::string(option) + ": " + UnknownName("name", item, valid, "names");
            return false;
        }
        // Added to what bits already holds, so --check given twice ticks the boxes of both.
        bits |= pFound->bit;
        bAny = true;
    }
    if (!bAny) {
        error = std::string(option) + " needs at least one name";
        return false;
    }
    return true;
}

// ORs the links each word of a comma-separated --open list names (a button's, an
// instrument's or a role's word, or "all": LinksNamedBy) into `links`; false names the
// first unknown or empty word in `error`, with the words there are.
bool ParseOpenList(const std::string& list, LinkSet& links, std::string& error) {
    std::stringstream in(list);
    std::string item;
    bool bAny = false;
    while (std::getline(in, item, ',')) {
        item = Trim(item);
        // One word may stand for several links, so the answer is a set; the empty set means the
        // word is not known.
        const LinkSet named = LinksNamedBy(item);
        if (named == 0) {
            error = "--open: " + UnknownName("name", item, OpenWords(), "names");
            return false;
        }
        // Sets are joined, so a link named twice, or by both its button and its role, is opened
        // once, and the order of the words is lost.
        links |= named;
        bAny = true;
    }
    if (!bAny) {
        error = "--open needs at least one name";
        return false;
    }
    return true;
}

// The longest wait --screenshot-after takes: a day.
constexpr double kMaxScreenshotAfterSeconds = 86400.0;

// Seconds, a decimal number from 0 to a day, as milliseconds; false for anything else.
bool ParseScreenshotAfter(const std::string& text, int& ms) {
    double seconds = 0.0;
    if (!ParseNumber(text, 0.0, kMaxScreenshotAfterSeconds, seconds))
        return false;
    // The range test above keeps the product at 86,400,000 at most, which fits an int. Rounding
    // turns 0.0006 seconds into 1 ms, where a plain cast would give 0.
    ms = static_cast<int>(std::lround(seconds * 1000.0));
    return true;
}

// Reads the file at `path` into `text`, at most kMaxSettingsFileBytes. Returns 0, or the
// errno of the failure: a folder gives EISDIR (a stream would open it and read nothing,
// in silence), a longer file (or an endless one, /dev/zero) EFBIG.
int ReadFile(const std::string& path, std::string& text) {
    // Opening a folder read-only succeeds, so the kind of file is looked at through the descriptor
    // afterwards.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    // Any error found here keeps the loop below from running, and control goes straight to the
    // close.
    int err = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    std::string content;
    char chunk[4096];
    while (err == 0) {
        // A read cut short by a signal is simply tried again: EINTR sets no error and the loop
        // goes round. Zero bytes mark the end of the file.
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0)
            content.append(chunk, static_cast<size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            err = errno;
        // Tested after each chunk rather than from the size fstat gives, since a device such as
        // /dev/zero has no useful size. Memory use stays within the limit plus one chunk.
        if (content.size() > kMaxSettingsFileBytes)
            err = EFBIG;
    }
    // The cause of a failure is already saved in err, so whatever close does to errno cannot
    // change the result.
    close(fd);
    if (err == 0)
        text = std::move(content);
    return err;
}

// A setting refused once every source was applied, named by where its value came from.
std::string Refusal(const ConsoleSettings& s, const std::string& key, const std::string& why) {
    const auto origin = s.origins.find(key);
    if (origin == s.origins.end())
        return key + ": " + why;
    if (origin->second.rfind("--", 0) == 0)
        return origin->second + ": " + why;
    return origin->second + ": " + key + ": " + why;
}

}  // namespace

// Applies the lines in order, so a key given twice keeps its last value and that line's origin. It
// stops at the first bad line, and the settings of the lines before it stay applied.
bool ApplyIniText(const std::string& text, const std::string& origin, ConsoleSettings& s,
                  std::string& error) {
    std::string_view rest(text);
    // Left in place, the mark would become part of the first key, which would then be reported as
    // unknown although it looks right in an editor.
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        rest.remove_prefix(kUtf8Bom.size());
    int lineNo = 0;
    while (!rest.empty()) {
        ++lineNo;
        const size_t end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        // A last line without a line end has end at npos, where end + 1 would wrap to 0 and the
        // loop would never finish; taking the whole rest ends it instead.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::string where = origin + ":" + std::to_string(lineNo) + ": ";
        // Measured on the raw line, before comments and blanks are cut, so a long comment counts
        // towards the limit too.
        if (raw.size() > kMaxSettingsLineBytes) {
            error = where + "a line longer than " + std::to_string(kMaxSettingsLineBytes) +
                    " bytes: " + Quote(raw);
            return false;
        }
        // The comment goes first, so that the blanks left in front of it are trimmed as well.
        const std::string line = Trim(StripTrailingComment(raw));
        // Section headings are passed over and not remembered: a key means the same under any of
        // them.
        if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[')
            continue;
        // Split at the first equals sign, so a value, such as a path, may contain others.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = where + "not a 'key = value' line: " + Quote(line);
            return false;
        }
        const std::string key = Trim(std::string_view(line).substr(0, eq));
        const SiteKey* pKey = FindSiteKey(key);
        if (pKey == nullptr) {
            error = where + UnknownName("key", key, SiteKeyNames(), "keys");
            return false;
        }
        std::string why;
        if (!pKey->apply(s, Trim(std::string_view(line).substr(eq + 1)), why)) {
            error = where + pKey->key + ": " + why;
            return false;
        }
        // Kept for ResolveSettings, which checks some values only after this text is gone and
        // still has to name the line.
        s.origins[pKey->key] = origin + ":" + std::to_string(lineNo);
    }
    return true;
}

std::string DefaultConfigPath(const char* xdgConfigHome, const char* home) {
    // A variable that is set but empty counts as unset, here and for the home folder, as a path
    // built on it would start at the root.
    if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
        return std::string(xdgConfigHome) + "/tarvel/tarvel.ini";
    }
    if (home != nullptr && *home != '\0')
        return std::string(home) + "/.config/tarvel/tarvel.ini";
    // With neither variable there is no default file, and LoadSettings takes the empty path to
    // mean that nothing is to be read.
    return "";
}

bool ResolveSettings(ConsoleSettings& s, std::string& error) {
    if (s.depthHost.empty())
        s.depthHost = s.resonIp;
    if (s.ctdHost.empty())
        s.ctdHost = s.depthHost;
    for (const AddressKey& k : kAddressKeys) {
        const std::string& value = s.*(k.member);
        if (!IsDottedIpv4(value)) {
            error = Refusal(s, k.key, Quote(value) + " is not a dotted IPv4 address");
            return false;
        }
    }
    // A status file that can never be written would go unseen until a script missed it.
    if (!s.statusFile.empty()) {
        const std::string why = CheckStatusPath(s.statusFile);
        if (!why.empty()) {
            error = Refusal(s, "status-file", why);
            return false;
        }
    }
    return true;
}

// Reports problems in a fixed order: the form of the arguments, the settings file, the values of
// the site options, and last the checks across settings. Help and Error return at once, with s
// possibly half filled.
ESettingsOutcome LoadSettings(const std::vector<std::string>& args, const char* xdgConfigHome,
                              const char* home, ConsoleSettings& s, std::string& message) {
    // The command line is read first, so that --config can name the INI file, and its
    // site settings are applied after the file's.
    std::vector<std::pair<const SiteKey*, std::string>> siteArgs;
    std::string configPath;
    bool bExplicitConfig = false;
    unsigned checks = 0;
    bool bScreenshotAfter = false;
    // Starts at 1 because the first argument is the program's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool bInlineValue = false;
        if (name.rfind("--", 0) == 0) {
            // Split at the first equals sign, so "--config=a=b" names the file "a=b". Both forms,
            // "--open=all" and "--open all", come together further down.
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.resize(eq);
                bInlineValue = true;
            }
        }
        // Arguments are handled from left to right, so help wins over mistakes that follow it, but
        // not over one that comes before.
        if (name == "--help" || name == "-h")
            return ESettingsOutcome::Help;
        // A switch takes no value: "--headless=1" fails this test, matches nothing below and is
        // refused as unknown, and so are the other two switches when given one.
        if (name == "--headless" && !bInlineValue) {
            s.bHeadless = true;
            continue;
        }
        if (name == "--tick-stats" && !bInlineValue) {
            s.bTickStats = true;
            continue;
        }
        if (name == "--track" && !bInlineValue) {
            s.bTrack = true;
            continue;
        }
        // Only a name with both dashes is looked up, so a bare "palette" is not taken for the
        // option. The last else of the chain below relies on the list of known names here: an
        // option added to it needs a branch of its own, or its value would land in screenshotPath.
        const SiteKey* pKey = name.rfind("--", 0) == 0 ? FindSiteKey(name.substr(2)) : nullptr;
        bool bKnown = pKey != nullptr || name == "--config" || name == "--open" ||
                      name == "--check" || name == "--screenshot" || name == "--screenshot-after";
        if (!bKnown) {
            message = UnknownOption(args[i]);
            return ESettingsOutcome::Error;
        }
        if (!bInlineValue) {
            if (i + 1 >= args.size()) {
                message = "option " + name + " needs a value";
                return ESettingsOutcome::Error;
            }
            // Takes the next argument whatever it looks like, leading dashes included, and moves i
            // past it so that it is not read as an option.
            value = args[++i];
        }
        // Only set aside here: the value is neither checked nor applied until the file has been
        // read, or the file would overwrite it.
        if (pKey != nullptr) {
            siteArgs.emplace_back(pKey, value);
        } else if (name == "--config") {
            configPath = value;
            bExplicitConfig = true;
        } else if (name == "--open") {
            if (!ParseOpenList(value, s.openLinks, message)) {
                return ESettingsOutcome::Error;
            }
        } else if (name == "--check") {
            if (!ParseNameList(value, kCheckNames, "--check", checks, message)) {
                return ESettingsOutcome::Error;
            }
        } else if (name == "--screenshot-after") {
            if (!ParseScreenshotAfter(value, s.screenshotAfterMs)) {
                message = "--screenshot-after needs a number of seconds from 0 to 86400, not " +
                          Quote(value);
                return ESettingsOutcome::Error;
            }
            bScreenshotAfter = true;
        } else {
            s.screenshotPath = value;
        }
    }
    // A wait for a screenshot that is never taken would pass without a word.
    if (bScreenshotAfter && s.screenshotPath.empty()) {
        message = "--screenshot-after needs --screenshot";
        return ESettingsOutcome::Error;
    }
    // Without a window nothing else could ever press a link button: a console that ran on
    // would look started (a service "active") and serve nothing.
    if (s.bHeadless && s.openLinks == 0 && s.screenshotPath.empty()) {
        message =
            "--headless without --open has nothing to open; name the links to open with "
            "--open (" +
            JoinNames(OpenWords()) + ")";
        return ESettingsOutcome::Error;
    }
    // Joined with what s already holds, so a box the caller has ticked beforehand stays ticked.
    s.bCheckLatLonValid = s.bCheckLatLonValid || (checks & kCheckLatLonValid) != 0;
    s.bCheckGpsAid = s.bCheckGpsAid || (checks & kCheckGpsAid) != 0;

    if (!bExplicitConfig)
        configPath = DefaultConfigPath(xdgConfigHome, home);
    std::string text;
    if (!configPath.empty()) {
        // Only a default file that does not exist is passed over; one that exists but
        // cannot be read would otherwise drop the site's settings unseen.
        const int err = ReadFile(configPath, text);
        // ENOTDIR belongs here as well: it means that a part of the default path is a plain file,
        // so the settings file cannot exist. A file named by --config gets no such leave and has
        // to be readable.
        const bool bMissingDefault = !bExplicitConfig && (err == ENOENT || err == ENOTDIR);
        if (err == 0) {
            if (!ApplyIniText(text, configPath, s, message))
                return ESettingsOutcome::Error;
        } else if (err == EFBIG) {
            message = "cannot read the settings file '" + configPath + "': it is longer than " +
                      std::to_string(kMaxSettingsFileBytes) + " bytes (1 MiB)";
            return ESettingsOutcome::Error;
        } else if (!bMissingDefault) {
            message = "cannot read the settings file '" + configPath + "': " + std::strerror(err);
            return ESettingsOutcome::Error;
        }
    }
    // Applied in the order given, so an option repeated on the command line keeps its last value.
    for (const auto& [pKey, value] : siteArgs) {
        std::string why;
        if (!pKey->apply(s, value, why)) {
            message = std::string("--") + pKey->key + ": " + why;
            return ESettingsOutcome::Error;
        }
        // Replaces the origin the file may have left for this key, so that a later refusal names
        // the option and not a line whose value is no longer in use.
        s.origins[pKey->key] = std::string("--") + pKey->key;
    }
    // Has to come last, since the fallbacks and the address checks are about the final values.
    if (!ResolveSettings(s, message))
        return ESettingsOutcome::Error;
    return ESettingsOutcome::Run;
}

// The defaults, ranges and limits below are typed in as text, not taken from the constants or the
// key table. A change to a port range, a silence limit, the number of destinations or a size limit
// has to be repeated here.
std::string SettingsHelp() {
    return "Usage: tarvel [options]\n"
           "Operator console of the vehicle's navigation suite.\n"
           "\n"
           "Site settings (also read as 'key = value' lines, without the dashes, from\n"
           "$XDG_CONFIG_HOME/tarvel/tarvel.ini or ~/.config/tarvel/tarvel.ini;\n"
           "the command line wins):\n"
           "  --reson-ip A       start-up address of \"Reson IP\" (default 127.0.0.2)\n"
           "  --rock-ip A        start-up address of \"Rock IP\" (default 127.0.0.3)\n"
           "  --3datdepth-ip A   start-up address of \"3DatDepth\" (default 127.0.0.4)\n"
           "  --depth-host A     pressure depth feed host (default: the reson-ip setting)\n"
           "  --ctd-host A       CTD feed host (default: the depth host)\n"
           "  --kearfott-port N  start-up entry of the \"Kearfott Port\" list, 1 to 8\n"
           "                     (default 1)\n"
           "  --parosci-port N   start-up entry of the \"Parosci Port\" list (the depth\n"
           "                     feed's TCP port), 4001 to 4008 (default 4001)\n"
           "  --winfrog-port N   start-up entry of the \"Winfrog Port\" list, 1 to 8\n"
           "                     (default 8)\n"
           "  --kearfott-device PATH\n"
           "                     the navigator's serial device by path (/dev/ttyUSB0,\n"
           "                     /dev/serial/by-id/...), added to its list and selected;\n"
           "                     wins over the port number and --serial-dir\n"
           "  --winfrog-device PATH\n"
           "                     the same for the position sentences' serial device\n"
           "  --serial-dir DIR   serial port N is the device DIR/COM<N>\n"
           "                     (default: the system's device of COM N, /dev/ttyS<N-1>)\n"
           "  --config FILE      read the settings from FILE instead (at most 1 MiB,\n"
           "                     lines of at most 4096 bytes)\n"
           "\n"
           "Link health (also settings keys):\n"
           "  --nav-silence S       seconds without a navigator frame before its link counts\n"
           "                        as silent and its button turns amber (default 1)\n"
           "  --depth-silence S     the same for pressure depth lines (default 2)\n"
           "  --ctd-silence S       the same for CTD records (default 5)\n"
           "  --position-silence S  the same for position sentences (default 3)\n"
           "                        each from 0.05 to 3600 seconds\n"
           "  --reconnect on|off    reopen links that were lost, and try again links that\n"
           "                        could not be opened, in the background (default on;\n"
           "                        off: a link once open is never closed)\n"
           "  --status-file FILE    rewrite FILE once a second with every link's state, as\n"
           "                        JSON (its fields: STATUS FILE in tarvel(1))\n"
           "\n"
           "Position out to chart programs, NMEA 0183 (also settings keys; off by default):\n"
           "  --nmea-out HOST:PORT[,HOST:PORT...]\n"
           "                        GGA, RMC, VTG, HDT and ZDA sentences as UDP datagrams\n"
           "                        to up to 4 destinations (charts listen on port 10110)\n"
           "  --nmea-serial N       the same sentences on serial port N (COM N)\n"
           "  --nmea-baud B         4800 (default) or 38400\n"
           "  --nmea-hz R           sentences at most R times a second, 0.1 to 25\n"
           "                        (default 1; 25: after every navigation message)\n"
           "  --nmea-quality Q      GGA fix quality while the navigator is in Aided\n"
           "                        Navigation, 1 to 8 (default 6, estimated); 0 otherwise\n"
           "  --nmea-talker XX      the talker, two upper-case letters (default GP)\n"
           "  --nmea-time navigator|console\n"
           "                        the fix's time: the navigator's, as UTC seconds of the\n"
           "                        day (default), or the console's clock\n"
           "\n"
           "Window (also a settings key):\n"
           "  --palette day|night   the window's colours: day (default), or night, dark\n"
           "                        with dimmed text and state colours; a check box in\n"
           "                        the window switches between them\n"
           "\n"
           "Unattended use:\n"
           "  --headless         run without a window; needs --open (or --screenshot)\n"
           "  --check BOXES      tick check boxes at start-up: lat-lon-valid, gps-aid\n"
           "  --open LINKS       press link buttons once after start-up: kearfott,\n"
           "                     parosci, winfrog, reson, rock, 3datdepth, or all;\n"
           "                     always pressed in that order; or a link by its role:\n"
           "                     navigator, depth, ctd, position, sonar, robotics, lidar\n"
           "  --track            open the Track window at start-up\n"
           "  --screenshot FILE  write the dialog after start-up to a PNG file and exit;\n"
           "                     with --track the Track window too, to FILE with -track\n"
           "                     before the extension\n"
           "  --screenshot-after SECONDS\n"
           "                     let the links run this long first, 0 to 86400 (default 0)\n"
           "  --tick-stats       at exit, print to standard error how many timer ticks\n"
           "                     ran and the longest and 99th-percentile time one took,\n"
           "                     the same for the wake-ups that served the links, and\n"
           "                     how many ticks were passed over, having nothing to do\n"
           "  -h, --help         show this text\n"
           "\n"
           "Exit codes: 0 after Cancel or a screenshot, 1 after OK, SIGINT, SIGTERM or\n"
           "SIGHUP, 2 for a refused option or setting (a value outside its range, an\n"
           "unknown key, a settings file too long) or when there is no display for the\n"
           "window (--headless runs without one), 3 when the screenshot cannot be\n"
           "written.\n";
}
