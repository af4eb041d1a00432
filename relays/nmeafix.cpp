#include "relays/nmeafix.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "nav/angles.h"

namespace {

constexpr long long kCentisPerDay = 8640000;
constexpr long long kMicroMinutesPerDegree = 60000000;
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double kKmhPerMetrePerSecond = 3.6;
// Above this many units a double no longer rounds to a long long safely; any such value
// is far too long for a sentence anyway.
constexpr double kUnitsMax = 1e18;
constexpr int kQualityMax = 8;
// The RMC and VTG mode indicator for each GGA quality 0 to 8: no fix, autonomous,
// differential, precise, RTK, float RTK, estimated, manual, simulator.
constexpr char kModeIndicator[kQualityMax + 2] = "NADPRFEMS";

long long PowerOfTen(int decimals) {
    long long p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    return p;
}

bool ContextValid(const NmeaContext& ctx) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    return upper(ctx.talker[0]) && upper(ctx.talker[1]) && ctx.talker[2] == '\0' &&
           ctx.quality >= 1 && ctx.quality <= kQualityMax;
}

// The fix's date and time of day in hundredths of a second, the rounding's carry past
// midnight moved into the date.
struct Stamp {
    NmeaDate date;
    long long centis;
};

bool StampOf(const NmeaContext& ctx, Stamp& stamp) {
    if (!(ctx.secondsOfDay >= 0.0 && ctx.secondsOfDay < kSecondsPerDay) ||
        !NmeaDateValid(ctx.date)) {
        return false;
    }
    stamp.date = ctx.date;
    stamp.centis = std::llround(ctx.secondsOfDay * 100.0);
    if (stamp.centis == kCentisPerDay) {
        stamp.centis = 0;
        stamp.date = NmeaAddDays(ctx.date, 1);
    }
    return NmeaDateValid(stamp.date);
}

// The hundredths of degrees of `degrees` taken modulo 360, 0 to 35999.
long long CentiDegreesOfTurn(double degrees) {
    const long long c = std::llround(std::fmod(degrees, 360.0) * 100.0) % 36000;
    return c < 0 ? c + 36000 : c;
}

// One sentence body being written: talker and type, then comma-separated fields. Any
// value it cannot write, or a body past the longest allowed, marks the whole sentence
// refused; nothing is ever cut.
class CNmeaBody {
public:
    CNmeaBody(const NmeaContext& ctx, const char* type) {
        m_bOk = ContextValid(ctx);
        if (m_bOk)
            Append("%c%c%s", ctx.talker[0], ctx.talker[1], type);
    }

    void Refuse() { m_bOk = false; }

    void Text(const char* text) { Append(",%s", text); }
    void Empty(int count) {
        for (int i = 0; i < count; ++i) Append(",");
    }
    void Number(long long n, int width) { Append(",%0*lld", width, n); }
    void Letter(char c) { Append(",%c", c); }
    void DayMonthYear(const NmeaDate& date) {
        Append(",%02d%02d%02d", date.day, date.month, date.year % 100);
    }

    // `units` of 10^-decimals, decimals at least 1, its sign from `negative` unless it
    // is zero (so no "-0.00").
    void Units(long long units, int decimals, bool negative) {
        const long long scale = PowerOfTen(decimals);
        Append(",%s%lld.%0*lld", negative && units != 0 ? "-" : "", units / scale, decimals,
               units % scale);
    }

    void Fixed(double value, int decimals) {
        const double scaled = std::fabs(value) * static_cast<double>(PowerOfTen(decimals));
        if (!(scaled < kUnitsMax)) {
            Refuse();
            return;
        }
        Units(std::llround(scaled), decimals, value < 0);
    }

    void Time(long long centis) {
        Append(",%02lld%02lld%02lld.%02lld", centis / 360000, centis / 6000 % 60, centis / 100 % 60,
               centis % 100);
    }

    // Degrees and minutes to six decimals with `degreeDigits` digits of degrees, then
    // the hemisphere letter.
    void Angle(double radians, int degreeDigits, int maxDegrees, char positive, char negative) {
        const double degrees = RadToDeg(radians);
        if (!(std::fabs(degrees) <= maxDegrees + 1.0)) {
            Refuse();
            return;
        }
        const long long units = std::llround(std::fabs(degrees) * kMicroMinutesPerDegree);
        if (units > maxDegrees * kMicroMinutesPerDegree) {
            Refuse();
            return;
        }
        const long long whole = units / kMicroMinutesPerDegree;
        const long long micro = units % kMicroMinutesPerDegree;
        Append(",%0*lld%02lld.%06lld,%c", degreeDigits, whole, micro / 1000000, micro % 1000000,
               units != 0 && degrees < 0 ? negative : positive);
    }

    void Position(const NavData& nav) {
        Angle(nav.lat, 2, 90, 'N', 'S');
        Angle(nav.lon, 3, 180, 'E', 'W');
    }

    size_t Frame(char (&out)[kNmeaSentenceSize]) const {
        if (!m_bOk) {
            out[0] = '\0';
            return 0;
        }
        return FrameNmeaSentence(m_text, m_length, out);
    }

private:
    __attribute__((format(printf, 2, 3))) void Append(const char* format, ...) {
        if (!m_bOk)
            return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(m_text + m_length, sizeof m_text - m_length, format, args);
        va_end(args);
        if (n < 0 || static_cast<size_t>(n) >= sizeof m_text - m_length) {
            Refuse();
            return;
        }
        m_length += static_cast<size_t>(n);
    }

    // One byte more than the longest body, so that a body one byte too long is seen.
    char m_text[kNmeaBodyMax + 2] = {};
    size_t m_length = 0;
    bool m_bOk = false;
};

// Speed in knots and course for RMC and VTG; refused when a velocity is not finite.
struct Motion {
    double metresPerSecond;
    bool hasCourse;    // false when the speed written is 0.000 knots
    long long course;  // hundredths of a degree, 0 to 35999
};

bool MotionOf(const NavData& nav, Motion& motion) {
    const double vn = nav.VN;
    const double ve = nav.VE;
    if (!std::isfinite(vn) || !std::isfinite(ve))
        return false;
    motion.metresPerSecond = std::hypot(vn, ve);
    // The same product the knots field rounds: below a half of its last digit it reads 0.000.
    motion.hasCourse = motion.metresPerSecond * kKnotsPerMetrePerSecond * 1000.0 >= 0.5;
    motion.course = motion.hasCourse ? CentiDegreesOfTurn(RadToDeg(std::atan2(ve, vn))) : 0;
    return true;
}

void Course(CNmeaBody& body, const Motion& motion) {
    if (motion.hasCourse)
        body.Units(motion.course, 2, false);
    else
        body.Empty(1);
}

int QualityWritten(const NmeaContext& ctx) {
    return ctx.navigating ? ctx.quality : 0;
}

// A quality out of range has already refused the sentence; it still indexes nothing.
char ModeIndicator(const NmeaContext& ctx) {
    const int quality = QualityWritten(ctx);
    return quality >= 0 && quality <= kQualityMax ? kModeIndicator[quality] : 'N';
}

}  // namespace

size_t BuildGga(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]) {
    CNmeaBody body(ctx, "GGA");
    Stamp stamp{};
    if (!StampOf(ctx, stamp))
        body.Refuse();
    body.Time(stamp.centis);
    if (ctx.navigating)
        body.Position(nav);
    else
        body.Empty(4);
    body.Number(QualityWritten(ctx), 1);
    body.Empty(2);  // satellites in use, HDOP
    if (ctx.navigating)
        body.Fixed(-static_cast<double>(nav.depth), 2);
    else
        body.Empty(1);
    body.Text("M");
    body.Empty(1);  // geoid separation
    body.Text("M");
    body.Empty(2);  // age of differential data, station
    return body.Frame(out);
}

size_t BuildRmc(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]) {
    CNmeaBody body(ctx, "RMC");
    Stamp stamp{};
    if (!StampOf(ctx, stamp))
        body.Refuse();
    Motion motion{};
    if (ctx.navigating && !MotionOf(nav, motion))
        body.Refuse();
    body.Time(stamp.centis);
    body.Text(ctx.navigating ? "A" : "V");
    if (ctx.navigating) {
        body.Position(nav);
        body.Fixed(motion.metresPerSecond * kKnotsPerMetrePerSecond, 3);
        Course(body, motion);
    } else {
        body.Empty(6);
    }
    body.DayMonthYear(stamp.date);
    body.Empty(2);  // magnetic variation and its direction
    body.Letter(ModeIndicator(ctx));
    return body.Frame(out);
}

size_t BuildVtg(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]) {
    CNmeaBody body(ctx, "VTG");
    Motion motion{};
    if (ctx.navigating && !MotionOf(nav, motion))
        body.Refuse();
    if (ctx.navigating)
        Course(body, motion);
    else
        body.Empty(1);
    body.Text("T");
    body.Empty(1);  // magnetic course
    body.Text("M");
    if (ctx.navigating)
        body.Fixed(motion.metresPerSecond * kKnotsPerMetrePerSecond, 3);
    else
        body.Empty(1);
    body.Text("N");
    if (ctx.navigating)
        body.Fixed(motion.metresPerSecond * kKmhPerMetrePerSecond, 3);
    else
        body.Empty(1);
    body.Text("K");
    body.Letter(ModeIndicator(ctx));
    return body.Frame(out);
}

size_t BuildHdt(const NavData& nav, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]) {
    CNmeaBody body(ctx, "HDT");
    if (ctx.navigating) {
        const double degrees = RadToDeg(nav.hdg);
        if (std::isfinite(degrees))
            body.Units(CentiDegreesOfTurn(degrees), 2, false);
        else
            body.Refuse();
    } else {
        body.Empty(1);
    }
    body.Text("T");
    return body.Frame(out);
}

size_t BuildZda(const NavData&, const NmeaContext& ctx, char (&out)[kNmeaSentenceSize]) {
    CNmeaBody body(ctx, "ZDA");
    Stamp stamp{};
    if (!StampOf(ctx, stamp))
        body.Refuse();
    body.Time(stamp.centis);
    body.Number(stamp.date.day, 2);
    body.Number(stamp.date.month, 2);
    body.Number(stamp.date.year, 4);
    body.Text("00");  // local zone hours
    body.Text("00");  // and minutes
    return body.Frame(out);
}

void BuildNmeaBatch(const NavData& nav, const NmeaContext& ctx, NmeaBatch& out) {
    using Builder = size_t (*)(const NavData&, const NmeaContext&, char(&)[kNmeaSentenceSize]);
    static constexpr Builder kBuilders[kNmeaSentencesPerFix] = {BuildGga, BuildRmc, BuildVtg,
                                                                BuildHdt, BuildZda};
    out.length = 0;
    out.refused = 0;
    for (const Builder build : kBuilders) {
        char sentence[kNmeaSentenceSize];
        const size_t n = build(nav, ctx, sentence);
        if (n == 0) {
            ++out.refused;
            continue;
        }
        std::memcpy(out.text + out.length, sentence, n);
        out.length += n;
    }
    out.text[out.length] = '\0';
}
