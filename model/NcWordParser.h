// The word grammar of one NC block: address words are read from left to right and applied to the
// modal state that the reader carries from line to line.
#pragma once

#include <cstdint>

#include "model/KvNcCode.h"

// Applies the words of text to position (X, Y, Z), arcOffset (I, J, K; only written by those
// words), modalFlags (G words of the motion, plane and distance groups) and feedrate (F), and sets
// wordFlags to the letters met. A word is an uppercase letter and the bytes up to the next
// uppercase letter, tab, space, backslash, "(", ";" or NUL; the last three end the block. Bytes in
// front of the first letter and words begun by a blank or a backslash are ignored, and so are the
// letters and G words the dialect does not know. A coordinate without a decimal point counts in
// units of leastInputIncrement. Returns false, with wordFlags 0 and nothing else changed, only
// when text is null.
bool ParseNcWords(const char* text, NcPoint& position, NcPoint& arcOffset, uint32_t& modalFlags,
                  uint32_t& wordFlags, float& feedrate, float leastInputIncrement);

// ParseNcWords for a line as the reader holds it: the text ends at its first NUL, LF or CR, and
// its buffer holds at least kNcTextPadding (model/NcNumber.h) readable bytes behind that byte,
// which lets values be read several bytes at a time. The same results as ParseNcWords on the text
// cut at that byte.
bool ParseNcLineWords(const char* text, NcPoint& position, NcPoint& arcOffset,
                      uint32_t& modalFlags, uint32_t& wordFlags, float& feedrate,
                      float leastInputIncrement);
