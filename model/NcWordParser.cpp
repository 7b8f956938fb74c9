#include "model/NcWordParser.h"

#include <cstring>

#include "model/NcNumber.h"

namespace {

// What a byte does to the scan.
enum ByteClass : unsigned char {
    kPart = 0,     // joins the current word
    kLetter = 1,   // ends the word and begins a word of that letter
    kBlank = 2,    // ends the word and begins a word that is ignored
    kEnd = 3,      // ends the word and the block
};

// lineEnds: LF and CR end the block as well, for a line that the reader hands over in place.
struct ByteClasses {
    unsigned char cls[256];
    constexpr explicit ByteClasses(bool lineEnds) : cls() {
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kLetter;
        cls['\t'] = cls[' '] = cls['\\'] = kBlank;
        cls[0] = cls['('] = cls[';'] = kEnd;
        if (lineEnds) cls['\n'] = cls['\r'] = kEnd;
    }
};

// What a word of each letter does.
enum WordKind : unsigned char { kIgnored, kG, kFeed, kCoordinate, kArcOffset };

struct LetterRule {
    WordKind kind;
    uint32_t flag;
    int axis;  // 0 x, 1 y, 2 z for coordinates and arc offsets
};

constexpr LetterRule RuleOf(unsigned char letter) {
    switch (letter) {
    case 'G': return {kG, 0, 0};
    case 'F': return {kFeed, WORD_F, 0};
    case 'X': return {kCoordinate, WORD_X, 0};
    case 'Y': return {kCoordinate, WORD_Y, 1};
    case 'Z': return {kCoordinate, WORD_Z, 2};
    case 'I': return {kArcOffset, WORD_I, 0};
    case 'J': return {kArcOffset, WORD_J, 1};
    case 'K': return {kArcOffset, WORD_K, 2};
    default: return {kIgnored, 0, 0};
    }
}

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

float& Axis(NcPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The scan of one variant of the grammar. InLine: the text ends at its first NUL, LF or CR, and
// its buffer holds kNcTextPadding readable bytes behind that byte, which lets values be read
// several bytes at a time. Otherwise the text ends at its NUL and nothing behind it is read.
template <bool InLine>
struct Scan {
    static constexpr ByteClasses kBytes{InLine};

    static unsigned char ClassOf(char c) { return kBytes.cls[static_cast<unsigned char>(c)]; }
    static bool IsBoundary(char c) { return ClassOf(c) != kPart; }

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

struct State {
    NcPoint& position;
    NcPoint& arcOffset;
    uint32_t& modalFlags;
    uint32_t& wordFlags;
    float& feedrate;
    float leastInputIncrement;
};

// Applies the word that begins with the uppercase letter at begin; returns the boundary byte that
// ends it.
template <bool InLine>
const char* ApplyWord(const char* begin, State& s) {
    using S = Scan<InLine>;
    const LetterRule rule = RuleOf(static_cast<unsigned char>(*begin));
    switch (rule.kind) {
    case kIgnored:
        return S::SkipToBoundary(begin + 1);
    case kG: {
        const char* end = S::SkipToBoundary(begin + 1);
        ApplyGWord(begin, static_cast<size_t>(end - begin), s.modalFlags);
        return end;
    }
    case kFeed: {
        double number;
        bool hasPoint;
        const char* end = S::ReadValue(begin, number, hasPoint);
        s.wordFlags |= WORD_F;
        s.feedrate = static_cast<float>(number);
        return end;
    }
    case kCoordinate:
    case kArcOffset: {
        double number;
        bool hasPoint;
        const char* end = S::ReadValue(begin, number, hasPoint);
        s.wordFlags |= rule.flag;
        if (!hasPoint) number *= s.leastInputIncrement;
        const float v = static_cast<float>(number);
        if (rule.kind == kArcOffset) {
            Axis(s.arcOffset, rule.axis) = v;
        } else {
            float& coordinate = Axis(s.position, rule.axis);
            coordinate = (s.modalFlags & MODAL_G91) ? coordinate + v : v;
        }
        return end;
    }
    }
    return S::SkipToBoundary(begin + 1);
}

template <bool InLine>
bool ParseWords(const char* text, NcPoint& position, NcPoint& arcOffset, uint32_t& modalFlags,
                uint32_t& wordFlags, float& feedrate, float leastInputIncrement) {
    wordFlags = 0;
    if (!text) return false;
    State state{position, arcOffset, modalFlags, wordFlags, feedrate, leastInputIncrement};
    // The bytes in front of the first boundary belong to no word that counts.
    using S = Scan<InLine>;
    const char* p = S::SkipToBoundary(text);
    for (;;) {
        // p is at a boundary byte: a letter begins a word, a blank begins a word that is ignored,
        // an end byte ends the block.
        switch (S::ClassOf(*p)) {
        case kLetter:
            p = ApplyWord<InLine>(p, state);
            break;
        case kBlank:
            p = S::SkipToBoundary(p + 1);
            break;
        default:
            return true;
        }
    }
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
