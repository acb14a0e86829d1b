#pragma once
// One server text prepared for the story: the escape pass decides whether the text is tagged text
// and, when it is, makes it safe for the host's Tagged Text import. Every "<" that opens no tag,
// every ">" outside a tag and every lone backslash then gets a backslash in front, and the
// system's own reference tags ("<KOVA…", "</KOVA…") become literal text. While the text still
// counts as plain such escapes are only noted; the first real tag makes the text tagged and
// applies the noted escapes too. Text that stays plain loses the backslash of each escape pair
// ("\<", "\>", "\\") and the LF of each CR LF. Character escapes ("<0x" and one to four hex
// digits, ">") become their character in both.
//
// The pass works in one walk over the text, writing a new text; escapes noted while plain are put
// in with one more pass when the text turns out tagged.
#include <cstddef>
#include <string>
#include <vector>

class inKOVAImportText {
public:
    explicit inKOVAImportText(std::wstring text) : fText(std::move(text)) {}

    // Runs the escape pass. With `plain` set the text is prepared as plain text whatever tags it
    // holds: they stay characters.
    void processString(bool plain = false);

    const std::wstring& text() const { return fText; }
    bool isTagged() const { return fTagged; }

    // The first `c` at or after `start` that no backslash escapes (a run of backslashes of odd
    // length escapes the character after it); npos when there is none.
    static size_t findNonEscapedChar(const std::wstring& text, wchar_t c, size_t start);

private:
    // At a "<" at fIn: writes what it stands for and moves fIn past what it used.
    void handleLt(bool plainOnly);
    // Writes the character escaped when the text is tagged, noted for later when it is plain.
    void tagEscape(wchar_t c);
    // The text turns tagged: the noted escapes go in.
    void becomeTagged();
    // For the "<" at `lt`: the index of the ">" that closes it (npos when none does) and whether an
    // unescaped ":" lies between. Every "<" is matched in one walk over the text the first time a
    // tag candidate asks, so that a text full of "<" that open nothing is not scanned again and
    // again to its end.
    size_t closeOf(size_t lt, bool& colon);

    struct Bracket {
        size_t open;
        size_t close;  // npos when nothing closes it
    };

    std::wstring fText;
    bool fTagged = false;

    // State of one pass.
    size_t fIn = 0;                        // index into fText
    std::wstring fOut;                     // what has been written
    std::vector<size_t> fPendingEscapes;   // indexes into fOut that get a backslash before them
    std::vector<size_t> fPendingRemovals;  // indexes into fOut removed when the text stays plain
    bool fMatched = false;                 // fBrackets and fColons are filled
    std::vector<Bracket> fBrackets;        // every unescaped "<" of fText with its closing ">", by index
    std::vector<size_t> fColons;           // every unescaped ":" of fText, by index
    size_t fNextBracket = 0;               // the first entry of fBrackets not before the last "<" asked about
    size_t fNextColon = 0;                 // the first entry of fColons after it
};
