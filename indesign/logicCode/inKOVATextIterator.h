#pragma once
// The reference tag iterator over a host story: it walks the text one frame shows, through a host
// text iterator, and finds the structure elements whose names begin with "KOVA" (state 1: at the
// element's start marker, the element's whole extent markers included) and the tags written
// inline as text (state 2, recognised by the base class). A frame's own element with keys is
// reported first. Callers that change the story bracket the change with preChange and postChange:
// the host iterator does not survive a change, so its position is kept as a number and moved by
// the change of the story's length.
#include <cstdint>
#include <memory>

#include "goxKOVATextIterator.h"
#include "host/TextIterator.h"
#include "host/XMLReference.h"

class goxPageItemTextHelper;

class inKOVATextIterator : public goxKOVATextIterator {
public:
    // Stands at the start of the helper's text; a null helper finds nothing.
    explicit inKOVATextIterator(goxPageItemTextHelper* helper);
    ~inKOVATextIterator() override;

    int next() override;
    // The current reference's start: the host position less the data length; 0 without host
    // iterator.
    long getLocation() const override;
    // The host position; 0 without host iterator.
    long getEndLocation() const override;
    void setDataLength(long length) override;
    // The count the last next recorded; the scan buffer's length when it recorded none.
    long getMaxDeleteBefore() const override;
    long getMaxDeleteAfter() const override;
    // Moves to the index (at most the story's last index); a move clears the data length.
    void setLocation(long index) override;
    // The scan ends at the index, kept as a distance from the story's end.
    void setEnd(long index) override;
    // A new host iterator at the index; a start above 0 reports no frame element.
    void startFrom(long index) override;
    void preChange() override;
    // After a change: the story's length read again, the host iterator made anew at the position
    // (-1: the kept position moved by the story's growth), the data length grown likewise.
    void postChange(long position) override;
    void postChangeAdjusted(int delta, long position) override;
    // Whether the current reference starts before the end of the text the story's last frame shows.
    bool currentInFrame() const override;
    void adjustPosition(int delta) override;

    // The deepest element below the element at the index whose extent holds the index (never the
    // element at the index itself); the invalid reference when none.
    static host::XMLReference queryElemAtLocation(const host::TextModel* textModel, int32_t index, int32_t unused = 0);

private:
    // When an element starts at the index: it becomes the current element, the data length its
    // extent, markers included.
    bool getXMLAtLocation(const host::TextModel* textModel, int32_t index);
    void createIterator(long index);
    // The host replaces a story's text model when it takes back a refused edit: a host iterator
    // made over the old one would read freed text. Made anew at its place over the story as it is
    // now, with the story's bounds read again, when the model it was made over is not the story's.
    void followReplacedModel();
    void deleteIterator();
    const host::TextModel* textModel() const;
    void readTextRange(long& start, long& end, long& last) const;

    goxPageItemTextHelper* fHelper = nullptr;  // not owned
    int32_t fRangeEnd = 0;
    int32_t fStoryLast = 0;
    int32_t fEndDistance = 0;
    int32_t fSavedPosition = 0;
    bool fFrameElementPending = false;
    bool fEndSet = false;
    int32_t fMaxDeleteBefore = -1;
    int32_t fMaxDeleteAfter = -1;
    std::unique_ptr<host::TextIterator> fIterator;
    const host::TextModel* fIteratorModel = nullptr;  // the model fIterator was made over
};
