/*
 * Holds each flow's shown or hidden state in a map that starts from the stored text and grows as
 * isEnabled is asked about new flows. The dialog works by index on a separate list, and
 * commitChanges alone carries that list back into the map. toString builds the text to store but
 * does not write it to the settings.
 */
#include "goxTaskFilterModel.h"

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"

namespace {

const wchar_t SEPARATOR = L'|';

}  // namespace

std::unique_ptr<goxTaskFilterModel>& goxTaskFilterModel::instance()
{
    static std::unique_ptr<goxTaskFilterModel> model;
    return model;
}

goxTaskFilterModel& goxTaskFilterModel::it()
{
    std::unique_ptr<goxTaskFilterModel>& model = instance();
    if (!model) {
        model = std::make_unique<goxTaskFilterModel>();
        model->fromString(goxKOVAUtils::getKOVAAppDataHolder().taskFilter);
    }
    return *model;
}

void goxTaskFilterModel::fromString(const std::wstring& text)
{
    fFlows.clear();
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(SEPARATOR, start);
        const std::wstring piece = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // Skipping empty pieces makes "a||b" give just a and b, and an empty text give no flows.
        if (!piece.empty())
            fFlows[piece] = false;
        if (end == std::wstring::npos)
            return;
        start = end + 1;
    }
}

std::wstring goxTaskFilterModel::toString() const
{
    std::wstring out;
    for (const auto& [flow, enabled] : fFlows) {
        if (enabled || flow.empty())
            continue;
        if (!out.empty())
            out += SEPARATOR;
        out += flow;
    }
    return out;
}

bool goxTaskFilterModel::isEnabled(const std::wstring& flow)
{
    // emplace leaves an existing entry alone, so a hidden flow stays hidden and an unknown one is
    // added as shown.
    return fFlows.emplace(flow, true).first->second;
}

void goxTaskFilterModel::beginEdit()
{
    fEditItems.assign(fFlows.begin(), fFlows.end());
}

std::wstring goxTaskFilterModel::getNthItem(size_t n) const
{
    return n < fEditItems.size() ? fEditItems[n].first : std::wstring();
}

bool goxTaskFilterModel::isNthItemSelected(size_t n) const
{
    return n < fEditItems.size() && fEditItems[n].second;
}

void goxTaskFilterModel::selectNthItem(size_t n, bool enabled)
{
    if (n < fEditItems.size())
        fEditItems[n].second = enabled;
}

void goxTaskFilterModel::commitChanges()
{
    // Flows learned since beginEdit are not in the copy and keep their state.
    for (const auto& [flow, enabled] : fEditItems)
        fFlows[flow] = enabled;
}
