#pragma once
// The text a placed frame shows of its story, for tests that check what placing wrote.
#include <string>

#include "host/HostText.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVAPageItemTextHelper.h"

namespace kovatest {

// The characters of the frame's own range of its story, tag markers left out, as UTF-8; empty
// for a frame without a story.
inline std::string frameShownText(const host::UIDRef& frame)
{
    const host::UID story = host::TextFrames::storyOf(*frame.GetDataBase(), frame.GetUID());
    if (story == host::kInvalidUID)
        return {};
    inKOVAPageItemTextHelper text(frame);
    long first = 0, end = 0, last = 0;
    text.getTextRange(first, end, last, nullptr, nullptr);
    const host::TextModel* model = frame.GetDataBase()->query<host::TextModel>(story);
    std::u32string shown;
    for (long i = first; model && i < end && i < model->TotalLength(); ++i)
        if (model->charAt(static_cast<int32_t>(i)) != U'\uFEFF')
            shown.push_back(model->charAt(static_cast<int32_t>(i)));
    return host::HostText::toUTF8(host::toUTF16(shown));
}

}  // namespace kovatest
