/*
 * Holds a size option with its number and links the pair to the widgets of a panel. While
 * attaching, AutoAttach loads the stored pair into the drop-down and one value field; afterwards
 * Update carries each reported change back through the setters, which mark the data dirty.
 * ReadWrite moves the pair through a stream. The observer code looks up the panel and the options
 * anew on each call. AutoDetach has to walk the children with the same protocol per index that
 * AutoAttach used.
 */
#include "inKOVAAssetOptions.h"

#include <cstring>

#include "goxLogMessage.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"

void inKOVAAssetOptionsPersist::setSizeOption(int32_t option)
{
    if (option == fSizeOption)
        return;
    fDirty = true;
    fSizeOption = option;
}

void inKOVAAssetOptionsPersist::setOptionValue(double value)
{
    // NaN never equals itself, so storing one marks the data dirty each time, while -0.0 counts as
    // equal to 0.0 and is dropped.
    if (value == fOptionValue)
        return;
    fDirty = true;
    fOptionValue = value;
}

// One body serves both directions, so the order of the transfers is the stored format; changing it
// would make data already written unreadable.
void inKOVAAssetOptionsPersist::ReadWrite(host::IPMStream& stream)
{
    stream.XferInt32(fSizeOption);
    // The double's eight bytes, most significant first like the stream's integers.
    uint64_t bits = 0;
    // Copying the bits avoids any conversion: 1.0 becomes 0x3FF0000000000000, so bytes[0] is 0x3F,
    // bytes[1] is 0xF0 and the rest are 0.
    std::memcpy(&bits, &fOptionValue, sizeof bits);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    stream.XferByte(bytes, 8);
    // After a failed read the bytes are not taken over, and the value in memory stays as it was.
    if (stream.IsReading() && stream.GetStreamState() == host::IPMStream::kStreamGood) {
        bits = 0;
        for (unsigned char byte : bytes)
            bits = (bits << 8) | byte;
        std::memcpy(&fOptionValue, &bits, sizeof bits);
    }
    if (stream.IsWriting())
        fDirty = false;
}

// With the table {0, 1, 5, 3, 4}, option 5 gives entry 2, option 4 gives entry 4 and option 2
// gives -1.
int32_t inKOVAAssetOptionsObserver::entryOfOption(int32_t option)
{
    for (int32_t entry = 0; entry < static_cast<int32_t>(std::size(kEntryOptions)); ++entry)
        if (kEntryOptions[entry] == option)
            return entry;
    return -1;
}

namespace inKOVAAssetOptionsLocal {

// The protocol a child is observed for: the drop-down's selection, a field's text.
host::InterfaceID protocolOf(int32_t child)
{
    return child == 0 ? host::ui::IID_ISTRINGLISTCONTROLDATA : host::ui::IID_ITEXTCONTROLDATA;
}

} // namespace inKOVAAssetOptionsLocal

void inKOVAAssetOptionsObserver::AutoAttach()
{
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    auto* options = query<IinKOVAAssetOptions>();
    if (!options) {
        goxAssert::method(GOX_SITE, "assetOptions");
        return;
    }
    // Child 0 comes first, so its field is filled before the observer is attached to any value
    // field. A child without a view or subject ends the loop, leaving the later children
    // unattached.
    for (int32_t i = 0; i < pcd->Length(); ++i) {
        host::ui::Widget* child = pcd->GetWidget(i);
        if (!child || !child->query<host::ui::ControlView>()) {
            goxAssert::method(GOX_SITE, "view");
            return;
        }
        auto* subject = child->query<host::ui::Subject>();
        if (!subject) {
            goxAssert::method(GOX_SITE, "subject");
            return;
        }
        subject->AttachObserver(this, inKOVAAssetOptionsLocal::protocolOf(i));
        if (i != 0)
            continue;
        auto* ddlc = child->query<host::ui::DropDownListController>();
        if (!ddlc) {
            goxAssert::method(GOX_SITE, "ddlc");
            continue;
        }
        // The entry that stands for the stored option (entries and options are not numbered
        // alike), and that entry's value field.
        const int32_t entry = entryOfOption(options->getSizeOption());
        ddlc->Select(entry, true, false);
        // The default option 4 gives entry 4 and so child 5. With -1 no field is shown, hidden or
        // filled here.
        if (entry >= 0) {
            showWidget(entry + 1);
            setWidgetValue(entry + 1, options->getOptionValue());
        }
    }
}

void inKOVAAssetOptionsObserver::AutoDetach()
{
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    for (int32_t i = 0; i < pcd->Length(); ++i) {
        host::ui::Widget* child = pcd->GetWidget(i);
        if (!child || !child->query<host::ui::ControlView>()) {
            goxAssert::method(GOX_SITE, "view");
            return;
        }
        auto* subject = child->query<host::ui::Subject>();
        if (!subject) {
            goxAssert::method(GOX_SITE, "subject");
            return;
        }
        subject->DetachObserver(this, inKOVAAssetOptionsLocal::protocolOf(i));
    }
}

void inKOVAAssetOptionsObserver::Update(host::ClassID, host::ui::Subject* subject, host::InterfaceID, void*)
{
    if (!subject) {
        goxAssert::method(GOX_SITE, "pSubject");
        return;
    }
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    host::ui::Widget* changed = subject->GetWidget();
    if (!changed || !changed->query<host::ui::ControlView>()) {
        goxAssert::method(GOX_SITE, "view");
        return;
    }
    auto* options = query<IinKOVAAssetOptions>();
    if (!options) {
        goxAssert::method(GOX_SITE, "assetOptions");
        return;
    }
    const int32_t index = pcd->GetIndex(changed);
    if (index == 0) {
        auto* ddlc = changed->query<host::ui::DropDownListController>();
        if (!ddlc) {
            goxAssert::method(GOX_SITE, "ddlc");
            return;
        }
        const int32_t entry = ddlc->GetSelected();
        // With no selection, entry -1 asks for child 0, which the loop in showWidget never
        // reaches, so all value fields are hidden. The stored option then stays unchanged.
        showWidget(entry + 1);
        if (entry >= 0 && entry < static_cast<int32_t>(std::size(kEntryOptions)))
            options->setSizeOption(kEntryOptions[entry]);
    } else if (index > 0 && index < pcd->Length()) {
        auto* tv = changed->query<host::ui::TextValue>();
        if (!tv) {
            goxAssert::method(GOX_SITE, "tv");
            return;
        }
        options->setOptionValue(tv->GetTextValue());
    }
}

void inKOVAAssetOptionsObserver::showWidget(int32_t n)
{
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd || pcd->Length() < 2)
        return;
    // Starting at 1 keeps the drop-down itself visible whatever n is.
    for (int32_t i = 1; i < pcd->Length(); ++i) {
        host::ui::Widget* child = pcd->GetWidget(i);
        auto* view = child ? child->query<host::ui::ControlView>() : nullptr;
        if (!view) {
            goxAssert::method(GOX_SITE, "view");
            return;
        }
        if (i == n)
            view->Show();
        else
            view->Hide();
    }
}

void inKOVAAssetOptionsObserver::setWidgetValue(int32_t i, double value)
{
    auto* pcd = query<host::ui::PanelControlData>();
    if (!pcd) {
        goxAssert::method(GOX_SITE, "pcd");
        return;
    }
    // An index outside the panel is ignored without an assertion, unlike a missing widget.
    if (i < 0 || i >= pcd->Length())
        return;
    host::ui::Widget* child = pcd->GetWidget(i);
    if (!child || !child->query<host::ui::ControlView>()) {
        goxAssert::method(GOX_SITE, "view");
        return;
    }
    auto* tv = child->query<host::ui::TextValue>();
    if (!tv) {
        goxAssert::method(GOX_SITE, "tv");
        return;
    }
    tv->SetTextValue(value, true, false);
}
