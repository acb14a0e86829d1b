/*
 * Measures text by fixed metrics and makes font instances while the session's font manager allows
 * them.
 */
#include "host/Fonts.h"

#include "host/Session.h"

namespace host {

void FontInstance::MeasureWText(const std::u16string& text, double& width, double& height) const
{
    // Counts UTF-16 units: at size 12, "abc" is 18 wide.
    width = fSize / 2 * static_cast<double>(text.size());
    height = text.empty() ? 0 : fSize;
}

std::unique_ptr<FontInstance> PMFont::QueryFontInstance(const PMMatrix& matrix) const
{
    const FontMgr* manager = FontMgr::query();
    if (!manager || !manager->fontInstancesAvailable())
        return nullptr;
    return std::make_unique<FontInstance>(matrix.a);
}

FontMgr* FontMgr::query()
{
    return dynamic_cast<FontMgr*>(Session::current().queryUtility(IID_IFONTMGR));
}

} // namespace host
