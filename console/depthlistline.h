// The text of one line of the depth list ("Parosci Data").
#pragma once

#include <string>

// The depth in metres as "%lf" writes it (fixed point, six decimals), whole however
// long: a depth of 1e300 m gives all of its 308 integer digits.
std::string DepthListLine(double depth);
