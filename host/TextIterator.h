#pragma once
// Reading a story: `TextIterator` walks its characters one code point at a time (a position and
// the character there), and the compose scanner (interface 0x233 on the story) answers the
// attribute value in force at an index.
#include <cstdint>

#include "host/Component.h"
#include "host/Database.h"
#include "host/TextModel.h"

namespace host {

constexpr InterfaceID IID_ICOMPOSESCANNER = 0x233;

class TextIterator {
public:
    // At the position, clamped to the story; a null model gives an iterator at its end.
    TextIterator(const TextModel* model, int32_t position)
        : fModel(model), fPosition(model ? std::clamp(position, 0, model->TotalLength()) : 0)
    {
    }

    int32_t Position() const { return fPosition; }
    bool IsEnd() const { return !fModel || fPosition >= fModel->TotalLength(); }
    // The character at the position; 0 at the end.
    char32_t operator*() const { return fModel ? fModel->charAt(fPosition) : 0; }
    TextIterator& operator++() { return *this += 1; }
    // Moves by n characters, staying within the story.
    TextIterator& operator+=(int32_t n)
    {
        if (fModel)
            fPosition = static_cast<int32_t>(std::clamp<int64_t>(int64_t(fPosition) + n, 0, fModel->TotalLength()));
        return *this;
    }

private:
    const TextModel* fModel;
    int32_t fPosition;
};

class ComposeScanner : public ComponentOf<ComposeScanner, IID_ICOMPOSESCANNER> {
public:
    // The value of an attribute class in force at the story's index; null when nothing sets it.
    const TextAttrValue* QueryAttributeAt(const Database& db, UID story, int32_t index, ClassID attrClass) const;
    friend bool operator==(const ComposeScanner&, const ComposeScanner&) = default;
};

} // namespace host
