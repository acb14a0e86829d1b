#pragma once
// Strands of a story, as the host hands them out through the story's strand query, and the text
// target with its paragraph style suite.
//
// The paragraph strand (class 0x236) and the character attribute strand (class 0x235) offer run
// lengths (`TextStrand`, 0x208: from an index to the end of the paragraph or character run that
// holds it) and attributes (`AttributeStrand`, 0x20a: the style, the run's start and its local
// overrides at an index). The owned item strand (class 0x208, `OwnedItemStrand` 0x215) lists the
// objects anchored in a range of the text: the inline objects at its U+FFFC characters.
//
// Strands read the story as it is when asked; they keep nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/TextAttributes.h"
#include "host/UIDRef.h"

namespace host {

class TextModel;

class TextStrand {
public:
    static constexpr InterfaceID kIID = IID_ITEXTSTRAND;
    TextStrand(const TextModel& model, ClassID strand) : fModel(model), fStrand(strand) {}
    ClassID GetStrandClass() const { return fStrand; }
    // The characters from the index to the end of its run (its paragraph, for the paragraph
    // strand, the paragraph end included); 0 outside the story.
    int32_t GetRunLength(int32_t index) const;

private:
    const TextModel& fModel;
    ClassID fStrand;
};

class AttributeStrand {
public:
    static constexpr InterfaceID kIID = IID_IATTRIBUTESTRAND;
    AttributeStrand(const TextModel& model, ClassID strand) : fModel(model), fStrand(strand) {}
    // The style of the run holding the index (kInvalidUID: none), and the index its run starts at.
    UID GetStyleUID(int32_t index, int32_t* runStart = nullptr) const;
    // The run's local overrides (attributes by class).
    const AttributeList& GetLocalOverrides(int32_t index) const;

private:
    const TextModel& fModel;
    ClassID fStrand;
};

class OwnedItemStrand {
public:
    static constexpr InterfaceID kIID = IID_IOWNEDITEMSTRAND;
    struct OwnedItem {
        UID item = kInvalidUID;
        ClassID itemClass = kInvalidClass;
        int32_t index = 0;  // its anchor
        friend bool operator==(const OwnedItem&, const OwnedItem&) = default;
    };
    explicit OwnedItemStrand(const TextModel& model) : fModel(model) {}
    // The objects anchored in [start, start + length), in text order.
    std::vector<OwnedItem> CollectOwnedItems(int32_t start, int32_t length) const;

private:
    const TextModel& fModel;
};

// The paragraph style suite of a text target: the paragraph style in force at its range's start.
class ParaStyleSuite {
public:
    static constexpr InterfaceID kIID = IID_IPARASTYLESUITE;
    UID GetParagraphStyleUID() const;
    friend bool operator==(const ParaStyleSuite&, const ParaStyleSuite&) = default;

private:
    friend class TextTarget;
    UIDRef fStory;
    int32_t fStart = 0;
};

// A text target (class 0x2c0, made with CreateObject): a range of a story that suites work on.
class TextTarget : public ComponentOf<TextTarget, IID_ITEXTTARGET> {
public:
    friend bool operator==(const TextTarget&, const TextTarget&) = default;
    void SetRange(const UIDRef& story, int32_t start, int32_t end);
    const UIDRef& GetTextModel() const { return fStory; }
    int32_t GetStart() const { return fStart; }
    int32_t GetEnd() const { return fEnd; }
    // Null until the target names a story.
    const ParaStyleSuite* QueryParaStyleSuite() const;

private:
    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fEnd = 0;
    ParaStyleSuite fSuite;
};

class ClassRegistry;
// Registers the text target class (the session does it).
void registerTextStrands(ClassRegistry& registry);

} // namespace host
