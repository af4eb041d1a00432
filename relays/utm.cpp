#include "relays/utm.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

constexpr double kSemiMajor = 6378137.0;
constexpr double kEccSq = 0.006694379983166804;
constexpr double kEccPrimeSq = kEccSq / (1.0 - kEccSq);
constexpr double kScale = 0.9996;
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kZoneWidth = 6.0;

// Lower edge of each band, from the north; a latitude belongs to the first band whose
// edge it reaches. Compared as given, so a latitude just below an edge never rounds up.
struct Band {
    double lower;
    char letter;
};
constexpr Band kBands[] = {
    {72, 'X'},  {64, 'W'},  {56, 'V'},  {48, 'U'},  {40, 'T'},  {32, 'S'},  {24, 'R'},
    {16, 'Q'},  {8, 'P'},   {0, 'N'},   {-8, 'M'},  {-16, 'L'}, {-24, 'K'}, {-32, 'J'},
    {-40, 'H'}, {-48, 'G'}, {-56, 'F'}, {-64, 'E'}, {-72, 'D'}, {-80, 'C'},
};
constexpr double kBandTop = 84.0;

// Longitude wrapped into [-180, 180). fmod keeps the dividend's sign, and adding 360 to
// a tiny negative remainder can round to 360 itself; both are folded back.
double WrapLongitude(double lon) {
    double l = std::fmod(lon + 180.0, 360.0);
    if (l < 0.0)
        l += 360.0;
    if (l >= 360.0)
        l -= 360.0;
    return l - 180.0;
}

// Zone 1 to 60 for a finite latitude and a wrapped longitude.
int ZoneNumber(double lat, double lon) {
    int zone = static_cast<int>(std::floor((lon + 180.0) / kZoneWidth)) + 1;
    if (lat >= 56.0 && lat < 64.0 && lon >= 3.0 && lon < 12.0)
        zone = 32;                    // Norway
    if (lat >= 72.0 && lat < 84.0) {  // Svalbard
        if (lon >= 0.0 && lon < 9.0) {
            zone = 31;
        } else if (lon >= 9.0 && lon < 21.0) {
            zone = 33;
        } else if (lon >= 21.0 && lon < 33.0) {
            zone = 35;
        } else if (lon >= 33.0 && lon < 42.0) {
            zone = 37;
        }
    }
    return zone;
}

// "%u%c" of a zone number below 100 and its band, written by hand: every fix is converted.
void WriteZone(unsigned number, char band, char* zone) {
    size_t at = 0;
    if (number >= 10)
        zone[at++] = static_cast<char>('0' + number / 10);
    zone[at++] = static_cast<char>('0' + number % 10);
    zone[at++] = band;
    zone[at] = '\0';
}

}  // namespace

char UtmBandLetter(double lat) {
    if (!(lat <= kBandTop))
        return 'Z';  // also NaN
    for (const Band& band : kBands) {
        if (lat >= band.lower)
            return band.letter;
    }
    return 'Z';
}

void LatLonToUtm(double lat, double lon, double* northing, double* easting, char* zone) {
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        *northing = std::numeric_limits<double>::quiet_NaN();
        *easting = std::numeric_limits<double>::quiet_NaN();
        WriteZone(0, 'Z', zone);
        return;
    }
    const double l = WrapLongitude(lon);
    const double latRad = lat * kDegToRad;
    const double lonRad = l * kDegToRad;
    const int zoneNumber = ZoneNumber(lat, l);
    const double centralRad = ((zoneNumber - 1) * 6 - 180 + 3) * kDegToRad;
    WriteZone(static_cast<unsigned>(zoneNumber) % 100u, UtmBandLetter(lat), zone);

    const double sinLat = std::sin(latRad);
    const double cosLat = std::cos(latRad);
    const double tanLat = std::tan(latRad);
    const double e4 = kEccSq * kEccSq;
    const double e6 = kEccSq * kEccSq * kEccSq;

    const double n = kSemiMajor / std::sqrt(1.0 - kEccSq * sinLat * sinLat);
    const double t = tanLat * tanLat;
    const double c = kEccPrimeSq * cosLat * cosLat;
    const double a = cosLat * (lonRad - centralRad);
    const double m =
        kSemiMajor *
        ((1.0 - kEccSq / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * latRad -
         (3.0 * kEccSq / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * latRad) +
         (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * latRad) -
         (35.0 * e6 / 3072.0) * std::sin(6.0 * latRad));

    const double a2 = a * a;
    const double a3 = a2 * a;
    const double a4 = a3 * a;
    const double a5 = a4 * a;
    const double a6 = a5 * a;
    *easting = kScale * n *
                   (a + (1.0 - t + c) * a3 / 6.0 +
                    (5.0 - 18.0 * t + t * t + 72.0 * c - 58.0 * kEccPrimeSq) * a5 / 120.0) +
               kFalseEasting;
    double north =
        kScale *
        (m + n * tanLat *
                 (a2 / 2.0 + (5.0 - t + 9.0 * c + 4.0 * c * c) * a4 / 24.0 +
                  (61.0 - 58.0 * t + t * t + 600.0 * c - 330.0 * kEccPrimeSq) * a6 / 720.0));
    if (lat < 0.0)
        north += kFalseNorthingSouth;
    *northing = north;
}
