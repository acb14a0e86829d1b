#pragma once
// Reading a story's last composition (its wax) the way the host hands it out: per text frame, the
// parcel list (its columns), the text parcel list (the text of each column, and whether it needs
// composing) and its composer; per story, the wax strand with line iterators giving composed
// lines, their runs and glyphs.
//
// Line coordinates have their origin at the top left of the line's column: a line's x and its
// runs' x are from the column's left edge, their y (the baseline) from its top; `GetTransform`
// maps them to the pasteboard. A line's height value is its height (its largest leading or inline
// object), and its top offset the same height, so its top is y − top offset. A run is a part of a
// line in one character run of the story (one style and set of overrides); it has one glyph per
// text index, each glyph's width its advance. A run's two widths: 0 without the spaces that hang
// at the end of the line, 1 with them.
//
// Lines and runs are copies of the composition taken when the iterator reaches them; they keep
// their values when the story is composed again.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;
struct StoryComposition;

// On a text frame (multi-column item): its columns, in order.
class ParcelList : public ComponentOf<ParcelList, IID_IPARCELLIST> {
public:
    friend bool operator==(const ParcelList&, const ParcelList&) = default;
    int32_t GetParcelCount() const;
    // The column at an index; kInvalidUID out of range.
    UID GetNthParcelUID(int32_t index) const;
    // The index of a column in the list; -1 when it is not one of them.
    int32_t GetParcelIndex(UID parcel) const;
};

// On a text frame: the text of its columns in the story's last composition.
class TextParcelList : public ComponentOf<TextParcelList, IID_ITEXTPARCELLIST> {
public:
    friend bool operator==(const TextParcelList&, const TextParcelList&) = default;
    UID GetTextModelUID() const;
    // The object carrying the wax strand the columns' lines belong to (the story).
    UID GetWaxStrandUID() const { return GetTextModelUID(); }
    // The first text index and the characters shown by the column at an index of the list.
    int32_t GetTextStart(int32_t parcelIndex) const;
    int32_t GetTextSpan(int32_t parcelIndex) const;
    // The index in the list of the first column whose text must be composed again (the story was
    // edited in or before it, or the layout changed since it was composed); -1 when none.
    int32_t GetFirstDamagedParcel() const;
    bool IsDamaged() const { return GetFirstDamagedParcel() >= 0; }
};

// On a text frame: composes its story.
class TextParcelListComposer : public ComponentOf<TextParcelListComposer, IID_ITEXTPARCELLISTCOMPOSER> {
public:
    friend bool operator==(const TextParcelListComposer&, const TextParcelListComposer&) = default;
    // Composes the story from its damage on, at least through the column at the index.
    void RecomposeThruParcel(int32_t parcelIndex) const;
    void RecomposeThruLastParcel() const { RecomposeThruParcel(-1); }
};

// Glyph data of a run: one glyph per text index.
class WaxGlyphs {
public:
    static constexpr InterfaceID kIID = IID_IWAXGLYPHS;
    int32_t GetGlyphCount() const { return static_cast<int32_t>(fWidths.size()); }
    double GetGlyphWidth(int32_t index) const;
    std::vector<double> fWidths;
};

class WaxRun {
public:
    int32_t GetTextIndex() const { return fStart; }
    int32_t GetTextSpan() const { return fSpan; }
    // Line coordinates: the left edge of its first glyph, and its baseline.
    double GetXPosition() const { return fX; }
    double GetYPosition() const { return fY; }
    // 0: its glyphs' widths without the spaces hanging at the line's end; 1: with them.
    double GetWidth(int32_t which) const { return which == 0 ? fWidth : fWidthWithHanging; }
    const WaxGlyphs* QueryGlyphs() const { return &fGlyphs; }

    int32_t fStart = 0;
    int32_t fSpan = 0;
    double fX = 0;
    double fY = 0;
    double fWidth = 0;
    double fWidthWithHanging = 0;
    WaxGlyphs fGlyphs;
};

// One composed line of a story.
class WaxLineRef {
public:
    UIDRef GetTextModelRef() const { return fStory; }
    int32_t GetTextIndex() const { return fStart; }
    int32_t GetTextSpan() const { return fSpan; }
    double GetLineHeight() const { return fHeight; }
    double GetTopOffset() const { return fHeight; }
    // Line coordinates: the left edge of its first glyph and its baseline.
    double GetXPosition() const { return fX; }
    double GetYPosition() const { return fY; }
    double GetWidth() const { return fWidth; }
    // Line coordinates to the pasteboard.
    const PMMatrix& GetTransform() const { return fTransform; }
    // The column that shows it (kInvalidUID for a story composed into given parcels) and its
    // place among the story's parcels.
    UID GetParcelUID() const { return fParcel; }
    int32_t GetParcelIndex() const { return fParcelIndex; }
    int32_t GetRunCount() const { return static_cast<int32_t>(fRuns.size()); }
    // Null out of range.
    const WaxRun* GetRun(int32_t index) const;

    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fSpan = 0;
    double fHeight = 0;
    double fX = 0;
    double fY = 0;
    double fWidth = 0;
    PMMatrix fTransform;
    UID fParcel = kInvalidUID;
    int32_t fParcelIndex = 0;
    std::vector<WaxRun> fRuns;
};

// Walks the composed lines of a story in text order. The line it answers stays valid until the
// iterator moves or goes.
class WaxLineIterator {
public:
    explicit WaxLineIterator(const UIDRef& story) : fStory(story) {}
    // The line holding the text index; null when no composed line does (overset, not composed).
    const WaxLineRef* GetFirstWaxLine(int32_t textIndex);
    // The line after or before the current one; null past the ends.
    const WaxLineRef* GetNextWaxLine();
    const WaxLineRef* GetPrevWaxLine();

private:
    const WaxLineRef* moveTo(int64_t line);
    UIDRef fStory;
    int64_t fLine = -1;
    WaxLineRef fCurrent;
};

// On the story: its composed lines.
class WaxStrand : public ComponentOf<WaxStrand, IID_IWAXSTRAND> {
public:
    friend bool operator==(const WaxStrand&, const WaxStrand&) = default;
    std::unique_ptr<WaxLineIterator> NewWaxLineIterator() const;
    // Lines in the last composition.
    int32_t GetLineCount() const;
};

// Registers the components above on text frames and stories (the session does it).
void registerWax(ClassRegistry& registry);

} // namespace host
