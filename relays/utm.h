// WGS-84 latitude and longitude to Universal Transverse Mercator plane coordinates:
// the ellipsoidal Transverse Mercator series (USGS Professional Paper 1395, ch. 8),
// truncated after the A^6 term, with the Norway and Svalbard zone exceptions.
// Pure arithmetic: no state, no allocation, safe on any thread.
#pragma once

// Converts a position in degrees (north and east positive) to UTM metres.
// The longitude is first wrapped into [-180, 180), so 180 counts as -180 and 190 as -170.
// `zone` receives "%d%c": the zone number (1 to 60) and UtmBandLetter(lat); the caller's
// buffer holds at least 5 bytes. Latitudes outside -80 to 84 still convert (band Z).
// A latitude or longitude that is not a finite number has no zone: the zone text is "0Z"
// and northing and easting are NaN. All three outputs are always written.
void LatLonToUtm(double lat, double lon, double* northing, double* easting, char* zone);

// The latitude band letter, C (from -80) to X (72 up to and including 84);
// 'Z' above 84, below -80, or for a latitude that is not a number.
char UtmBandLetter(double lat);
