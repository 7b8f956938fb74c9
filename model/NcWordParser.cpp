#include "model/NcWordParser.h"

#include <cstring>

#include "model/NcGeometry.h"
#include "model/NcNumber.h"

namespace {

// What a byte does where a word may begin: a byte of no word kind joins the current word, a
// blank begins a word that is ignored, an end byte ends the block, and an uppercase letter begins
// a word of its kind. Every kind but kPart ends the word before it.
enum WordKind : unsigned char {
    kPart,
    kEndByte,
    kBlank,
    kIgnored,    // a letter the dialect does not know
    kG,
    kFeed,
    kCoordinate,
    kArcOffset,
};

// slot: where a value word's value goes among the parser's working values (feed rate, X, Y, Z,
// I, J, K).
struct ByteRule {
    WordKind kind;
    unsigned char slot;
    uint32_t flag;
};

constexpr ByteRule RuleOf(unsigned char c, bool lineEnds) {
    switch (c) {
    case 'G': return {kG, 0, 0};
    case 'F': return {kFeed, 0, WORD_F};
    case 'X': return {kCoordinate, 1, WORD_X};
    case 'Y': return {kCoordinate, 2, WORD_Y};
    case 'Z': return {kCoordinate, 3, WORD_Z};
    case 'I': return {kArcOffset, 4, WORD_I};
    case 'J': return {kArcOffset, 5, WORD_J};
    case 'K': return {kArcOffset, 6, WORD_K};
    case '\t': case ' ': case '\\': return {kBlank, 0, 0};
    case '\0': case '(': case ';': return {kEndByte, 0, 0};
    case '\n': case '\r': return {lineEnds ? kEndByte : kPart, 0, 0};
    default: return {c >= 'A' && c <= 'Z' ? kIgnored : kPart, 0, 0};
    }
}

// lineEnds: LF and CR end the block as well, for a line that the reader hands over in place.
struct ByteRules {
    ByteRule of[256];
    constexpr explicit ByteRules(bool lineEnds) : of() {
        for (int c = 0; c < 256; ++c) of[c] = RuleOf(static_cast<unsigned char>(c), lineEnds);
    }
};

// The G words of the dialect, by their digits: "G0" to "G3" and "G00" to "G03" set a motion mode,
// "G17" to "G19" a plane, "G90" and "G91" the distance mode. Each clears the other bits of its own
// group; every other G word does nothing.
void ApplyGWord(const char* word, size_t length, uint32_t& modalFlags) {
    uint32_t set = 0, group = 0;
    const char d1 = word[1];
    if (length == 2) {
        if (d1 >= '0' && d1 <= '3') {
            set = MODAL_G00 << (d1 - '0');
            group = MODAL_MOTION_MASK;
        }
    } else if (length == 3) {
        const char d2 = word[2];
        if (d1 == '0' && d2 >= '0' && d2 <= '3') {
            set = MODAL_G00 << (d2 - '0');
            group = MODAL_MOTION_MASK;
        } else if (d1 == '1' && d2 >= '7' && d2 <= '9') {
            set = MODAL_G17 << (d2 - '7');
            group = MODAL_PLANE_MASK;
        } else if (d1 == '9' && (d2 == '0' || d2 == '1')) {
            set = MODAL_G90 << (d2 - '0');
            group = MODAL_DISTANCE_MASK;
        }
    }
    if (group) modalFlags = (modalFlags & ~group) | set;
}

// The scan of one variant of the grammar. InLine: the text ends at its first NUL, LF or CR, and
// its buffer holds kNcTextPadding readable bytes behind that byte, which lets values be read
// several bytes at a time. Otherwise the text ends at its NUL and nothing behind it is read.
template <bool InLine>
struct Scan {
    static constexpr ByteRules kRules{InLine};

    static const ByteRule& RuleAt(const char* p) { return kRules.of[static_cast<unsigned char>(*p)]; }
    static bool IsBoundary(char c) { return kRules.of[static_cast<unsigned char>(c)].kind != kPart; }

    // The first boundary byte at or after p: where the word that p is in ends.
    static const char* SkipToBoundary(const char* p) {
        while (!IsBoundary(*p)) ++p;
        return p;
    }

    // Reads the value of the word whose letter is at letter; returns the boundary byte that ends
    // the word. The common value (sign, digits, point, digits, then the next word) is read in the
    // same pass that finds the end of the word; any other value text goes to the general number
    // reader.
    static const char* ReadValue(const char* letter, double& number, bool& hasPoint) {
        const char* value = letter + 1;
        const char* end;
        const bool shortNumber = InLine ? ReadPaddedNcNumber(value, &end, &number, &hasPoint)
                                        : ReadShortNcNumber(value, &end, &number, &hasPoint);
        if (shortNumber && IsBoundary(*end)) return end;
        end = SkipToBoundary(value);
        hasPoint = std::memchr(value, '.', static_cast<size_t>(end - value)) != nullptr;
        number = ParseNcNumber(value, end);
        return end;
    }
};

template <bool InLine>
bool ParseWords(const char* text, NcPoint& position, NcPoint& arcOffset, uint32_t& modalFlags,
                uint32_t& wordFlags, float& feedrate, float leastInputIncrement) {
    wordFlags = 0;
    if (!text) return false;
    using S = Scan<InLine>;
    // The values that words set, in the order of ByteRule::slot, worked on locally and written
    // back for the letters met.
    float slot[7] = {feedrate,    position.x,  position.y, position.z,
                     arcOffset.x, arcOffset.y, arcOffset.z};
    uint32_t modal = modalFlags;
    uint32_t words = 0;
    const double scale[2] = {1.0, leastInputIncrement};
    // The bytes in front of the first boundary belong to no word that counts.
    const char* p = S::SkipToBoundary(text);
    for (;;) {
        // p is at a boundary byte: a letter begins a word, a blank begins a word that is ignored,
        // an end byte ends the block.
        const ByteRule& rule = S::RuleAt(p);
        if (rule.kind >= kFeed) {
            double number;
            bool hasPoint;
            p = S::ReadValue(p, number, hasPoint);
            // A coordinate or offset without a point counts in increments. Values with and without
            // a point mix freely, so the factor is looked up rather than branched on (a product
            // with 1 is the value itself).
            const unsigned scaled = static_cast<unsigned>(rule.kind != kFeed) & !hasPoint;
            const float v = static_cast<float>(number * scale[scaled]);
            float& target = slot[rule.slot];
            // In G91 a coordinate moves from the position so far; tested in this order because
            // the mode rarely changes while the letters do.
            if ((modal & MODAL_G91) && rule.kind == kCoordinate) {
                target = AddFloats(target, v);
            } else {
                target = v;
            }
            words |= rule.flag;
            // The common layout, one blank and the next letter, goes straight to the letter: the
            // blank's word would end there.
            if (*p == ' ' && S::RuleAt(p + 1).kind >= kIgnored) ++p;
        } else if (rule.kind >= kIgnored) {
            const char* end = S::SkipToBoundary(p + 1);
            if (rule.kind == kG) ApplyGWord(p, static_cast<size_t>(end - p), modal);
            p = end;
        } else if (rule.kind == kBlank) {
            p = S::SkipToBoundary(p + 1);
        } else {
            break;
        }
    }
    if (words & WORD_F) feedrate = slot[0];
    if (words & WORD_X) position.x = slot[1];
    if (words & WORD_Y) position.y = slot[2];
    if (words & WORD_Z) position.z = slot[3];
    if (words & WORD_I) arcOffset.x = slot[4];
    if (words & WORD_J) arcOffset.y = slot[5];
    if (words & WORD_K) arcOffset.z = slot[6];
    modalFlags = modal;
    wordFlags = words;
    return true;
}

}  // namespace

bool ParseNcWords(const char* text, NcPoint& position, NcPoint& arcOffset, uint32_t& modalFlags,
                  uint32_t& wordFlags, float& feedrate, float leastInputIncrement) {
    return ParseWords<false>(text, position, arcOffset, modalFlags, wordFlags, feedrate,
                             leastInputIncrement);
}

bool ParseNcLineWords(const char* text, NcPoint& position, NcPoint& arcOffset,
                      uint32_t& modalFlags, uint32_t& wordFlags, float& feedrate,
                      float leastInputIncrement) {
    return ParseWords<true>(text, position, arcOffset, modalFlags, wordFlags, feedrate,
                            leastInputIncrement);
}
