// Reading a number the way the C runtime's atof does, in the "C" locale whatever the process
// locale is: leading white space is skipped, then the longest leading part that forms a number
// (sign, decimal digits with an optional point and exponent, hexadecimal, inf, infinity, nan) is
// read; anything after it is ignored, and a text that does not begin with a number gives 0.
#pragma once

// Reads the number at the front of [begin, end); the bytes need no terminating NUL. Texts longer
// than 259 bytes are read from their first 259 bytes when they are not decimal.
double ParseNcNumber(const char* begin, const char* end);
