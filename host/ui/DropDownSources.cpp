/*
 * Fills the string lists of drop-down widgets with UI colour names or stroke types, and turns a
 * chosen stroke name back into its class ID. Fill and GetSelected share the table from types(), so
 * the names one writes are those the other recognises.
 */
#include "host/ui/DropDownSources.h"

#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

bool fillUIColorNames(Widget* dropDown)
{
    auto* list = dropDown ? dropDown->query<StringListControlData>() : nullptr;
    const SwatchUtils* swatches = QueryUtils<SwatchUtils>();
    if (!list || !swatches)
        return false;
    list->Clear(true, false);
    for (const auto& name : swatches->GetUIColorNames())
        list->AddString(name, -1, true, false);
    return true;
}

const std::vector<std::pair<ClassID, std::u16string>>& StrokeTypeSource::types()
{
    // The order here is the order of the rows. GetSelected searches by name, so two types with the
    // same name would both come back as the first.
    static const std::vector<std::pair<ClassID, std::u16string>> all{
        {kSolidPathStrokerBoss, u"Solid"}, {kDashedPathStrokerBoss, u"Dashed"}, {kDottedPathStrokerBoss, u"Dotted"},
        {kWavyPathStrokerBoss, u"Wavy"}};
    return all;
}

bool StrokeTypeSource::Fill(Widget* dropDown, ClassID selected)
{
    auto* list = dropDown ? dropDown->query<StringListControlData>() : nullptr;
    auto* controller = dropDown ? dropDown->query<DropDownListController>() : nullptr;
    if (!list || !controller)
        return false;
    list->Clear(true, false);
    int32_t index = -1;
    for (const auto& [type, name] : types()) {
        // The length before the name is added is the row it will get: Dashed, the second entry,
        // gets 1. A type not in the table leaves -1, which GetSelected reads as no choice.
        if (type == selected)
            index = list->Length();
        list->AddString(name, -1, true, false);
    }
    controller->Select(index, true, false);
    return true;
}

ClassID StrokeTypeSource::GetSelected(const Widget* dropDown)
{
    const auto* controller = dropDown ? dropDown->query<DropDownListController>() : nullptr;
    const auto* list = dropDown ? dropDown->query<StringListControlData>() : nullptr;
    if (!controller || !list || controller->GetSelected() < 0)
        return kInvalidClass;
    const std::u16string name = list->GetString(controller->GetSelected());
    for (const auto& [type, typeName] : types())
        if (typeName == name)
            return type;
    return kInvalidClass;
}

void StrokeTypeSource::GiveBack(Widget* dropDown)
{
    if (auto* list = dropDown ? dropDown->query<StringListControlData>() : nullptr)
        list->Clear(true, false);
}

} // namespace host::ui
