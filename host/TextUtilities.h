#pragma once
// Story options, the story's thread dictionaries, the text, inset and text wrap utilities, and
// the send-backward command.
//
// A story's text threads come in dictionaries: the story's own text, then each of its tables (the
// table model carries the dictionary of its cell texts). The story's dictionary hierarchy chains
// them: from the story's UID, NextUID gives its tables in anchor order, then kInvalidUID.
//
// Text wrap settings (on splines and images): a wrap mode and whether a text frame ignores the wrap
// of other items. They are recorded and saved; the stand-in composer wraps no text around items.
#include <cstdint>
#include <memory>

#include "host/Command.h"
#include "host/FieldComponent.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;
class GraphicFrameData;

// On the story: options that frames made for it take over (SDKLayoutHelper::CreateTextFrame).
// The stand-in composer sets every story horizontally; the flag is kept, not composed.
class StoryOptions : public FieldComponent<StoryOptions, IID_ISTORYOPTIONS> {
public:
    bool vertical = false;
    template <class F> void fields(F& f) { f("vertical", vertical); }
    friend bool operator==(const StoryOptions&, const StoryOptions&) = default;
    bool GetIsVertical() const { return vertical; }
};

// On the story and on each table model of it: one thread dictionary of the story.
class TextStoryThreadDict : public ComponentOf<TextStoryThreadDict, IID_ITEXTSTORYTHREADDICT> {
public:
    friend bool operator==(const TextStoryThreadDict&, const TextStoryThreadDict&) = default;
    // The story the dictionary belongs to.
    UID GetTextModelUID() const;
};

// On the story: its dictionaries in a chain, the story first, then its tables in anchor order.
class TextStoryThreadDictHier : public ComponentOf<TextStoryThreadDictHier, IID_ITEXTSTORYTHREADDICTHIER> {
public:
    friend bool operator==(const TextStoryThreadDictHier&, const TextStoryThreadDictHier&) = default;
    // The dictionary after `current` in the chain; kInvalidUID after the last or for a UID not in it.
    UID NextUID(UID current) const;
};

// On splines and images: how text wraps around the item, and whether a text frame ignores the
// wrap of other items.
class TextWrapSettings : public FieldComponent<TextWrapSettings, IID_ITEXTWRAPSETTINGS> {
public:
    int32_t mode = 0;  // 0 none; other values are the host's wrap shapes
    bool ignoreWrap = false;
    template <class F> void fields(F& f)
    {
        f("mode", mode);
        f("ignoreWrap", ignoreWrap);
    }
    friend bool operator==(const TextWrapSettings&, const TextWrapSettings&) = default;
    int32_t GetMode() const { return mode; }
    bool GetIgnoreWrap() const { return ignoreWrap; }
};

class TextUtils {
public:
    static constexpr InterfaceID kIID = IID_ITEXTUTILS;
    // The text frame (multi-column item) of a frame page item, or the item itself when it is one;
    // the null reference otherwise.
    UIDRef QueryTextFrame(const UIDRef& item) const;
};

// The second text utilities: the inline objects anchored in a range of a story.
class TextObjectUtils {
public:
    static constexpr InterfaceID kIID = IID_ITEXTOBJECTUTILS;
    // The inline objects anchored in [start, end) of the story, in text order; null when the
    // reference names no story.
    std::unique_ptr<UIDList> GetInlineObjects(const UIDRef& story, int32_t start, int32_t end) const;
};

class TextInsetUtils {
public:
    static constexpr InterfaceID kIID = IID_ITEXTINSETUTILS;
    // Fills the insets of the frame's text as widths (left, top, right, bottom) from its graphic
    // frame data; false, and zeros, without data.
    bool GetFrameInsets(const GraphicFrameData* data, PMRect* insets) const;
};

class TextWrapUtils {
public:
    static constexpr InterfaceID kIID = IID_ITEXTWRAPUTILS;
    // Makes the items ignore (or heed) the text wrap of other items, in one command. Text frames
    // (multi-column items) stand for their splines. The command's error code.
    ErrorCode SetIgnoreTextWrap(const UIDList& items, bool ignore) const;
    // Gives `to` the text wrap settings of `from`, in one command.
    ErrorCode CopyTextWrap(const UIDRef& from, const UIDRef& to) const;
};

// Registers the components, classes' interfaces and commands above (the session does it).
void registerTextUtilities(ClassRegistry& registry);

} // namespace host
