#include "app/HelpLineBreaks.h"

#include <algorithm>

#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/html/winpars.h>

namespace kv {

namespace {

// Characters that Japanese text sets in full-width cells: CJK punctuation, kana, ideographs and the
// full-width and half-width forms.
bool IsWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// The blanks that HTML text collapses into one.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r'; }

bool IsIn(const char32_t* set, char32_t c) {
    for (; *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

// May not start a line: closing brackets and quotes, punctuation, middle dots, small kana, the
// prolonged sound and iteration marks, and the signs written after a number.
const char32_t kNoBreakBefore[] =
    U"）］｝〕〉》」』】〙〗〟’”｠»)]}"
    U"、。，．・：；？！‼⁇⁈⁉,.:;!?"
    U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
    U"ー‐゠–〜～ヽヾゝゞ々〻゛゜"
    U"％‰℃°′″"
    U"｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ";

// May not end a line: opening brackets and quotes.
const char32_t kNoBreakAfter[] = U"（［｛〔〈《「『【〘〖〝‘“｟«([{｢";

// A cell of no size that lets the line break before it. The word cells on both sides of it are
// joined as the parser joins any two words with no blank between them, so the line can break here
// and nowhere else between them.
class BreakOpportunityCell : public wxHtmlCell {
public:
    bool IsLinebreakAllowed() const override { return true; }
};

// The page parser of the help: its text, with the lines of JoinJapaneseLines, goes to the
// standard parser in runs that hold no break of IsLineBreakAllowed, with a BreakOpportunityCell
// between two runs. Text inside <pre> is left as it is.
class JapaneseLineBreakParser : public wxHtmlWinParser {
public:
    explicit JapaneseLineBreakParser(wxHtmlWindowInterface* window) : wxHtmlWinParser(window) {}

    void InitParser(const wxString& source) override {
        wxHtmlWinParser::InitParser(source);
        m_lastChar = 0;
        m_lastContainer = nullptr;
        m_heldBlank.clear();
    }

protected:
    void AddText(const wxString& source) override {
        const bool sameContainer = GetContainer() == m_lastContainer;
        std::wstring held;
        if (sameContainer) held.swap(m_heldBlank);
        m_heldBlank.clear();
        if (GetWhitespaceMode() != Whitespace_Normal) {
            wxHtmlWinParser::AddText(source);
            m_lastChar = 0;
            return;
        }
        std::wstring text = source.ToStdWstring();
        // Blanks alone right after a word would make a word of their own, which the layout may
        // move onto a line of its own when the line before is full: at the end of a paragraph
        // that shows as an empty line. They are held back and go in front of the next text of the
        // same container, where they stand between two words; at the end of a container they are
        // dropped.
        const bool blanksOnly =
            !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return IsBlank(c); });
        if (blanksOnly && sameContainer && m_lastChar && !IsBlank(m_lastChar)) {
            m_heldBlank = held + text;
            return;
        }
        // Held blanks are joined with the character before them as one text would be.
        text = held.empty()
                   ? JoinJapaneseLines(text)
                   : JoinJapaneseLines(wchar_t(m_lastChar) + held + text).substr(1);
        // A text that goes on in the container of the one before (after a tag such as <a> or <b>)
        // may break between the two.
        char32_t before = sameContainer ? m_lastChar : 0;
        size_t run = 0;
        for (size_t at = 0; at < text.size(); ++at) {
            const char32_t c = static_cast<char32_t>(text[at]);
            if (before && IsLineBreakAllowed(before, c)) {
                if (at != run) wxHtmlWinParser::AddText(text.substr(run, at - run));
                AddBreakOpportunity();
                run = at;
            }
            before = c;
        }
        if (run != text.size()) wxHtmlWinParser::AddText(text.substr(run));
        m_lastChar = before;
        m_lastContainer = GetContainer();
    }

private:
    void AddBreakOpportunity() {
        wxHtmlCell* cell = new BreakOpportunityCell;
        ApplyStateToCell(cell);
        GetContainer()->InsertCell(cell);
    }

    char32_t m_lastChar = 0;  // the last character of the text added so far
    const wxHtmlContainerCell* m_lastContainer = nullptr;  // the container that it went into
    std::wstring m_heldBlank;  // blanks after it, not yet given to the standard parser
};

// wxHtmlWindow makes its parser itself and has no way to take another. A pointer to the protected
// member, formed in a class derived from it, reaches the member of any wxHtmlWindow.
struct ParserMember : wxHtmlWindow {
    static wxHtmlWinParser* wxHtmlWindow::*Get() { return &ParserMember::m_Parser; }
};

}  // namespace

bool IsLineBreakAllowed(char32_t before, char32_t after) {
    if (!IsWide(before) && !IsWide(after)) return false;
    // A blank breaks by itself; a no-break space never does.
    for (char32_t c : {before, after}) {
        if (IsBlank(c) || c == 0xA0) return false;
    }
    return !IsIn(kNoBreakBefore, after) && !IsIn(kNoBreakAfter, before);
}

std::wstring JoinJapaneseLines(const std::wstring& text) {
    std::wstring joined;
    joined.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        if (!IsBlank(text[at])) {
            joined += text[at++];
            continue;
        }
        size_t end = at;
        bool lineBreak = false;
        for (; end < text.size() && IsBlank(text[end]); ++end)
            lineBreak = lineBreak || text[end] == L'\n' || text[end] == L'\r';
        const bool join = lineBreak && at > 0 && end < text.size() && IsWide(text[at - 1]) &&
                          IsWide(text[end]);
        if (!join) joined.append(text, at, end - at);
        at = end;
    }
    return joined;
}

void UseJapaneseLineBreaks(wxHtmlWindow& window) {
    wxHtmlWinParser*& parser = window.*ParserMember::Get();
    const wxString shown = parser->GetSource() ? *parser->GetSource() : wxString();
    wxHtmlWinParser* replacement = new JapaneseLineBreakParser(&window);
    replacement->SetFS(parser->GetFS());
    // The fonts that the window gave its first parser when it was made.
    replacement->SetStandardFonts();
    delete parser;
    parser = replacement;
    // The cells of what the window shows were made by the first parser.
    window.SetPage(shown);
}

}  // namespace kv
