#pragma once

#include <QString>

namespace vellumark {

// The shortest decimal text that reads back as the same number: "2.0",
// "0.0001", "1e-05", "1.5e+20", "inf", "-inf", "nan". Magnitudes below 1e-4
// and above 2^54 are written with an exponent of at least two digits.
QString standardDescription(double value);

// The standard description without the ".0" of a whole number: "100000",
// "2.5", "0.0001", "1e-05"; for numbers shown to people beside a label.
QString shortDescription(double value);

// The standard description cut to at most 3 fraction digits, with "…" at the
// end when digits were dropped ("3.141…", "1.234e-05…"); for diagnostic
// listings, never for stored text.
QString brief(double value);

} // namespace vellumark
