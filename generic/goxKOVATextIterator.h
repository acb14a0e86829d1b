#pragma once
// Finds reference tags ("<KOVA..." elements) in a text, the outermost one at a time. After a
// successful `next` the iterator itself is the tag's element (name, keys and the two content
// offsets counted from the tag's first character) and tells where the whole tag lies.
//
// Built over a text, it scans a private copy of that text. The host's story iterator derives
// from it: it supplies its own positions, walks the real story, finds the tags the host holds as
// structure elements (state 1) and feeds the other characters to `aSubStrMatch`, the inline tag
// recogniser of this class (state 2).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "goxXMLElement.h"

class goxKOVATextIterator : public goxXMLElement {
public:
    // One "<KOVA" open-tag start seen whose element has not been closed yet.
    struct SearchState {
        // Empty while the element name is read; then "</" and the name (without ">").
        std::wstring fCloseTag;
        unsigned long fStart = 0;  // index in fScanned of the open tag's "<"
        bool fClosing = false;     // the next ">" closes the element
        bool fInContent = false;   // the open tag's ">" has been seen
        // Where the open tag's keys are read, as the element reader reads them: a quote after a
        // key opens its value, and a "/" inside a value is part of the value.
        enum KeyState : unsigned char { kBetweenKeys, kInKey, kAfterKey, kInValue };
        KeyState fKeyState = kBetweenKeys;
        bool fPlainQuote = false;  // the value being read was opened by U+0022
    };

    // The states `next` answers.
    enum State { kNone = 0, kMarked = 1, kInline = 2 };

    // Scans a copy of the text from its start to its end.
    explicit goxKOVATextIterator(const std::wstring& text);
    ~goxKOVATextIterator() override;
    goxKOVATextIterator(const goxKOVATextIterator&) = delete;
    goxKOVATextIterator& operator=(const goxKOVATextIterator&) = delete;

    // --- The virtual operations, in the order of the virtual table. ---
    // Moves to the next outermost tag and answers the state: 0 none left, 2 an inline tag.
    virtual int next();
    // Index of the current tag's first character.
    virtual long getLocation() const;
    // Index just behind the current tag.
    virtual long getEndLocation() const;
    // After the current tag's text was replaced by one of another length.
    virtual void setDataLength(long length);
    // Plain characters gathered before the current tag by the last `next`.
    virtual long getMaxDeleteBefore() const;
    // The same count; read after one more `next`, it counts the characters after the tag.
    virtual long getMaxDeleteAfter() const;
    // Moves the scan position; there is no current tag afterwards.
    virtual void setLocation(long location);
    virtual void setEnd(long end);
    // Does nothing here; the host's iterator restarts its walk there.
    virtual void startFrom(long location);
    // Around a change of the story under a live iterator; nothing to do over a private copy.
    virtual void preChange();
    virtual void postChange(long location);
    // The current tag keeps its start, its end moves by delta; then postChange(location).
    virtual void postChangeAdjusted(int delta, long location);
    // Whether the current tag lies in the text a frame shows; no frame here.
    virtual bool currentInFrame() const;
    // Moves the current tag's end, and its length, by delta.
    virtual void adjustPosition(int delta);
    virtual int getState() const;

    // The table page item marks the iterator as standing on a structure element before a table
    // reference processes its table.
    void setState(int state) { fState = state; }

    // Whether the current tag is the frame-level element that the host's iterator reports first:
    // its content offsets are story positions, so its content ends where the element ends.
    bool isFrameElement() const;
    // `next` for a walk over a tag's content that was started (`startFrom`) at `start`. The
    // host's iterator reports the frame-level element first when a walk starts at the frame's
    // first position, which is 0 in a story's first frame. That element encloses the whole frame
    // and is never a tag inside a content: the walk passes over it and goes on from `start`, so
    // that the content is not taken for a tag of itself and walked again and again.
    int nextInContent(long start);

    // "<KOVA": what every reference tag's text starts with.
    static const std::wstring& OPEN_TAG_START();

protected:
    // For the host's iterator, which reads its own text and sets its own positions.
    goxKOVATextIterator();

    // The inline tag recogniser: the caller has just appended one character to fScanned. Answers
    // whether a whole outermost tag ended with it; the element, fDataLength and fScanned then
    // describe that tag.
    bool aSubStrMatch();

    long fDataLength = 0;          // length of the current tag's whole text; 0 when none
    std::wstring fText;            // the scanned text (empty for the host's iterator)
    unsigned long fEnd = 0;        // the scan stops before this index
    unsigned long fLocation = 0;   // the next index to read; behind the current tag
    std::deque<SearchState> fPending;  // open tags not closed yet, innermost at the back
    bool fMarkerSearch = true;     // the host's iterator looks for structure elements
    int fState = kNone;            // the result of the last `next`
    std::wstring fScanned;         // the characters the current `next` gathered
};

using goxKOVATextIteratorPtr = std::unique_ptr<goxKOVATextIterator>;
