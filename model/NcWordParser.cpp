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

struct ByteClasses {
    unsigned char cls[256];
    constexpr ByteClasses() : cls() {
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = kLetter;
        cls['\t'] = cls[' '] = cls['\\'] = kBlank;
        cls[0] = cls['('] = cls[';'] = kEnd;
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

// The G words of the dialect: the bits they set and the group whose other bits they clear.
struct GForm {
    const char* word;
    uint32_t set;
    uint32_t group;
};
constexpr GForm kGForms[] = {
    {"G0", MODAL_G00, MODAL_MOTION_MASK},     {"G00", MODAL_G00, MODAL_MOTION_MASK},
    {"G1", MODAL_G01, MODAL_MOTION_MASK},     {"G01", MODAL_G01, MODAL_MOTION_MASK},
    {"G2", MODAL_G02, MODAL_MOTION_MASK},     {"G02", MODAL_G02, MODAL_MOTION_MASK},
    {"G3", MODAL_G03, MODAL_MOTION_MASK},     {"G03", MODAL_G03, MODAL_MOTION_MASK},
    {"G17", MODAL_G17, MODAL_PLANE_MASK},     {"G18", MODAL_G18, MODAL_PLANE_MASK},
    {"G19", MODAL_G19, MODAL_PLANE_MASK},     {"G90", MODAL_G90, MODAL_DISTANCE_MASK},
    {"G91", MODAL_G91, MODAL_DISTANCE_MASK},
};

void ApplyGWord(const char* word, size_t length, uint32_t& modalFlags) {
    if (length != 2 && length != 3) return;
    for (const GForm& form : kGForms) {
        if (std::strlen(form.word) == length && std::memcmp(form.word, word, length) == 0) {
            modalFlags = (modalFlags & ~form.group) | form.set;
            return;
        }
    }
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
void ApplyWord(const char* begin, const char* end, State& s) {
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
        if (!std::memchr(value, '.', static_cast<size_t>(end - value)))
            number *= s.leastInputIncrement;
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
    for (const char* p = text;; ++p) {
        const unsigned char cls = kBytes.cls[static_cast<unsigned char>(*p)];
        if (cls == kPart) continue;
        ApplyWord(word, p, state);
        if (cls == kEnd) return true;
        word = p;
    }
}
