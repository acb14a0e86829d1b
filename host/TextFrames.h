#pragma once
// Text frames, threading and inline objects.
//
// A text frame is a spline whose graphic frame data names its text content: the spline's first
// child, a multi-column item (class 0xca13) with the text frame interface (0xca12) naming its
// story, the column settings (0x256) and one column object (class 0x18e, parcel 0x18f) per column.
// The story's frame list (0x240) holds its text frames in thread order; their columns, frame by
// frame, are the parcels the story is composed into (host/TextComposer.h). A column is the spline's
// bounds less the insets, in n columns of (width − (n − 1) × gutter) / n, or of the fixed width;
// its rectangle is in the spline's inner coordinates. The multi-column item answers geometry
// (0x16c8) with its spline's (bounds and transform); setting its bounding box resizes the spline.
//
// Deleting a story's last frame deletes the story; copying text frames copies their story, the
// frames copied together staying threaded. An inline object (class 0x262) is anchored at a
// U+FFFC of its story; its one child is a frame whose size is the inline glyph's; where it stands
// comes from the last composition, never from the file.
#include <cstdint>
#include <vector>

#include "host/Command.h"
#include "host/FieldComponent.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"
#include "host/TextComposer.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;

// On the story: its text frames (multi-column items) in thread order.
class FrameList : public FieldComponent<FrameList, IID_IFRAMELIST> {
public:
    std::vector<UID> frames;
    template <class F> void fields(F& f) { f("frames", frames); }
    friend bool operator==(const FrameList&, const FrameList&) = default;

    UID GetTextModelUID() const { return GetUID(); }
    // The columns of the frames, frame by frame (the host counts columns as frames).
    int32_t GetFrameCount() const;
    UID GetNthFrameUID(int32_t index) const;
    int32_t GetFrameIndex(UID column) const;
    // The column that shows the text index in the last composition; kInvalidUID when none does
    // (overset text, or not composed).
    UID QueryFrameContaining(int32_t index) const;
    // The index of the first column whose text must be composed again; -1 when none.
    int32_t GetFirstDamagedFrameIndex() const;
};

// On the story: composes its frames from their first damaged one.
class FrameListComposer : public ComponentOf<FrameListComposer, IID_IFRAMELISTCOMPOSER> {
public:
    friend bool operator==(const FrameListComposer&, const FrameListComposer&) = default;
    void RecomposeThruLastFrame() const;
    void RecomposeThruTextIndex(int32_t) const { RecomposeThruLastFrame(); }
};

// On the multi-column item: its story and where it stands in the thread.
class MultiColumnTextFrame : public FieldComponent<MultiColumnTextFrame, IID_IMULTICOLUMNTEXTFRAME> {
public:
    UID story = kInvalidUID;
    template <class F> void fields(F& f) { f("story", story); }
    friend bool operator==(const MultiColumnTextFrame&, const MultiColumnTextFrame&) = default;

    UID GetTextModelUID() const { return story; }
    UID GetFrameListUID() const { return story; }
    UID GetSplineUID() const;
    // The text the frame shows in the last composition: its first index and its length.
    int32_t TextStart() const;
    int32_t TextSpan() const;
    // The frame-list indexes of its first and last column; -1 when it is in no thread.
    int32_t GetFirstFrameIndex() const;
    int32_t GetLastFrameIndex() const;
    bool IsLastFrame() const { return GetNextFrame() == kInvalidUID; }
    UID GetNextFrame() const;
    UID GetPreviousFrame() const;
    // 1 when the frame shows no text in the last composition, 0 otherwise (the flag is the host's).
    int32_t GetIsEmpty(int32_t flag = 0) const;
    // Whether the frame has more than one column.
    bool IsMultiColumn() const;
};

// On the multi-column item: the columns.
class TextColumnSizer : public FieldComponent<TextColumnSizer, IID_ITEXTCOLUMNSIZER> {
public:
    int32_t columns = 1;
    double gutter = 12;
    double fixedWidth = 0;  // above 0: every column has this width
    template <class F> void fields(F& f)
    {
        f("columns", columns);
        f("gutter", gutter);
        f("fixedWidth", fixedWidth);
    }
    friend bool operator==(const TextColumnSizer&, const TextColumnSizer&) = default;

    int32_t GetNumberOfColumns() const { return columns; }
    double GetGutter() const { return gutter; }
    bool GetUseFixedColumnWidth() const { return fixedWidth > 0; }
    double GetFixedWidth() const { return fixedWidth; }
};

// On a column: its rectangle and the text it shows.
class TextParcel : public ComponentOf<TextParcel, IID_IPARCEL> {
public:
    friend bool operator==(const TextParcel&, const TextParcel&) = default;
    // In the spline's inner coordinates.
    PMRect GetBounds() const;
    int32_t GetTextStart() const;
    int32_t GetTextSpan() const;
    UID GetFrameUID() const;  // the multi-column item
    // The object carrying its parcel list and text parcel list (the multi-column item).
    UID GetParcelListUID() const { return GetFrameUID(); }
};

// On the inline object: the story that anchors it.
class InlineData : public FieldComponent<InlineData, IID_IINLINEDATA> {
public:
    UID story = kInvalidUID;
    template <class F> void fields(F& f) { f("story", story); }
    friend bool operator==(const InlineData&, const InlineData&) = default;

    UID GetTextModelUID() const { return story; }
    // The index of its U+FFFC; -1 when the story anchors it nowhere.
    int32_t GetAnchorIndex() const;
};

// On the inline object: the same as the story's owned item. On a table frame: its story, its
// table's anchor and the story frame that owns it.
class OwnedItem : public ComponentOf<OwnedItem, IID_IOWNEDITEM> {
public:
    friend bool operator==(const OwnedItem&, const OwnedItem&) = default;
    UID GetOwnerStoryUID() const;
    int32_t GetTextIndex() const;
    // The story frame (a column) that owns a table frame; the null reference otherwise.
    UIDRef GetOwnerFrameRef() const;
};

// Data of the text frame commands: where a new frame goes (the parent and its bounds in the
// parent's coordinates) and the column settings and insets of new or changed frames.
class TextFrameCmdData : public ComponentOf<TextFrameCmdData, IID_ITEXTFRAMECMDDATA> {
public:
    void Set(const UIDRef& parent, const PMRect& bounds, int32_t columns = 1)
    {
        fParent = parent;
        fBounds = bounds;
        fColumns = columns;
    }
    friend bool operator==(const TextFrameCmdData&, const TextFrameCmdData&) = default;
    UIDRef fParent;
    PMRect fBounds;
    int32_t fColumns = 1;
    double fGutter = 12;
    double fFixedWidth = 0;
    PMRect fInsets;
    bool fVertical = false;  // a new frame's story options
};

class TextFrames {
public:
    static void registerAll(ClassRegistry& registry);

    // The multi-column item of a spline (its first child when it is one), or the item itself.
    static UID textFrameOf(const Database& db, UID item);
    static UID splineOf(const Database& db, UID textFrame);
    static UID storyOf(const Database& db, UID item);
    // The story's parcels, column by column of its frames in thread order; empty without frames.
    static std::vector<Parcel> parcels(const Database& db, UID story);
    // The rectangle of a column of a text frame (spline inner coordinates).
    static PMRect columnBounds(const Database& db, UID textFrame, int32_t column);
    // The width of one column: the fixed width, or the frame less insets and gutters shared out.
    static double columnWidth(const Database& db, UID item);
    // Refreshes the story's parcels from its frames and composes it from its damage on.
    static bool compose(Database& db, UID story);
    // The text index at the glyph boundary nearest a pasteboard point, on the nearest line the
    // frame shows in the last composition; -1 when it shows none.
    static int32_t hitTest(const Database& db, UID item, const PMPoint& pasteboardPoint);
    // Inner-to-pasteboard matrix of an inline object: at its anchor's glyph, its top on the
    // line's baseline minus its height; the identity when the anchor is not composed.
    static PMMatrix inlineToPasteboard(const Database& db, UID inlineObject);
    // The size of the frame an inline object holds.
    static PMPoint inlineSize(const Database& db, UID inlineObject);

    // What a text frame shows of its story's last composition: the story's text, the
    // composition, the frame's index in its thread and whether it is the thread's last frame.
    // All null when the item is no text frame or its story is not composed.
    struct ShownComposition {
        const TextModel* model = nullptr;
        const StoryComposition* composition = nullptr;
        int32_t frameIndex = -1;
        bool lastFrame = false;
    };
    static ShownComposition shownComposition(const Database& db, UID item);

    // Commands (each one command; kInvalidUID or the error code on failure).
    static UID CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns = 1);
    static ErrorCode Link(Database& db, UID from, UID to);
    static ErrorCode Unlink(Database& db, UID from);
    static ErrorCode SetOptions(Database& db, UID item, int32_t columns, double gutter, double fixedWidth,
                                const PMRect& insets);
    // Anchors a frame without parent at the U+FFFC at the index, wrapped in a new inline object.
    static UID MakeInline(Database& db, UID story, int32_t index, UID frame);
};

} // namespace host
