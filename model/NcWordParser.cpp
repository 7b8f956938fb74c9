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
    kPoint = 4,    // a '.': joins the current word
};

struct ByteClasses {
    unsigned char cls[256];
    constexpr ByteClasses() : cls() {
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kLetter;
        cls['\t'] = cls[' '] = cls['\\'] = kBlank;
        cls[0] = cls['('] = cls[';'] = kEnd;
        cls['.'] = kPoint;
    }
};
constexpr ByteClasses kBytes;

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

struct State {
    NcPoint& position;
    NcPoint& arcOffset;
    uint32_t& modalFlags;
    uint32_t& wordFlags;
    float& feedrate;
    float leastInputIncrement;
};

// Applies the word [begin, end) by its first byte; a word that does not begin with an uppercase
// letter is ignored.
void ApplyWord(const char* begin, const char* end, bool hasPoint, State& s) {
    if (begin == end) return;
    const unsigned char letter = static_cast<unsigned char>(*begin);
    if (letter < 'A' || letter > 'Z') return;
    const LetterRule rule = RuleOf(letter);
    const char* value = begin + 1;
    switch (rule.kind) {
    case kIgnored:
        return;
    case kG:
        ApplyGWord(begin, static_cast<size_t>(end - begin), s.modalFlags);
        return;
    case kFeed:
        s.wordFlags |= WORD_F;
        s.feedrate = static_cast<float>(ParseNcNumber(value, end));
        return;
    case kCoordinate:
    case kArcOffset: {
        s.wordFlags |= rule.flag;
        double number = ParseNcNumber(value, end);
        if (!hasPoint) number *= s.leastInputIncrement;
        const float v = static_cast<float>(number);
        if (rule.kind == kArcOffset) {
            Axis(s.arcOffset, rule.axis) = v;
        } else {
            float& coordinate = Axis(s.position, rule.axis);
            coordinate = (s.modalFlags & MODAL_G91) ? coordinate + v : v;
        }
        return;
    }
    }
}

}  // namespace

bool ParseNcWords(const char* text, NcPoint& position, NcPoint& arcOffset, uint32_t& modalFlags,
                  uint32_t& wordFlags, float& feedrate, float leastInputIncrement) {
    wordFlags = 0;
    if (!text) return false;
    State state{position, arcOffset, modalFlags, wordFlags, feedrate, leastInputIncrement};
    const char* word = text;
    bool hasPoint = false;  // the current word holds a '.'
    for (const char* p = text;; ++p) {
        const unsigned char cls = kBytes.cls[static_cast<unsigned char>(*p)];
        if (cls == kPart) continue;
        if (cls == kPoint) {
            hasPoint = true;
            continue;
        }
        ApplyWord(word, p, hasPoint, state);
        if (cls == kEnd) return true;
        word = p;
        hasPoint = false;
    }
}
