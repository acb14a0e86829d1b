// The publication view part of the UI demo: the panel opened while logged in shows the top of the
// publication tree; the user opens the publication group, the publication and a section by their
// expanders (each opening asks the server once for the node's children; the publication's versions
// stay hidden) and selects a planned page, whose row reads "name - status" without an expander.
// Then the user opens another section and selects the planned page "6": the pages panel draws its
// grid, decodes the preview of its laid-out page and offers the variant choice of a market plan.
#include "PublicationViewDemo.h"

#include <iostream>
#include <string>

#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAURL.h"
#include "host/ImageImport.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPagePreview.h"
#include "inKOVAPublicationViewPanel.h"

namespace {

int32_t rowStarting(const host::ui::TreeViewMgr& tree, const std::u16string& name)
{
    const std::vector<host::ui::TreeRow> rows = tree.rows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].texts.empty() && rows[i].texts.front().starts_with(name))
            return static_cast<int32_t>(i);
    return -1;
}

void printRows(const host::ui::TreeViewMgr& tree)
{
    for (const host::ui::TreeRow& row : tree.rows())
        std::cout << "    " << row.describe() << "\n";
}

// Opens the Offers section, selects the planned page "6" and writes the panel with its pages panel:
// the grid, the preview of the actual page (decoded while the page is rendered) and the variant
// drop-down.
bool pagesPanelDemo(host::ui::Widget& panel, host::ui::WidgetDriver& user, const std::string& outDir)
{
    const auto& tree = *panel.findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    const int32_t section = rowStarting(tree, u"Offers section");
    if (section < 0 || !user.clickExpander(kinKOVAPublicationTreeWidgetID, section)) {
        std::cerr << "kova-ui-demo: Offers section could not be opened\n";
        return false;
    }
    const int32_t page = rowStarting(tree, u"6 ");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page)) {
        std::cerr << "kova-ui-demo: the planned page \"6\" is not listed under Offers section\n";
        printRows(tree);
        return false;
    }
    const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
    const auto* preview = panel.findWidget(kinKOVAPagePreviewWidgetID)->query<IinKOVAPagePreviewData>();
    const auto* variants = panel.findWidget(kinKOVAVariantDropDownWidgetID)->query<host::ui::StringListControlData>();
    std::cout << "  Opened Offers section and selected the planned page \"6\" ("
              << goxKOVAStringUtils::toUTF8(goxKOVAPublicationViewUtils::getSelection().getObjectID()) << ", "
              << plan.pagePlan.cells.size() << " cells); the preview shows "
              << (preview && preview->havePage() ? preview->getFile().GetPath() : std::string("no page"))
              << "; variant entries: " << (variants ? variants->Length() : 0) << "\n";

    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    const int32_t decodedBefore = host::ImagePreviews::decodeCount();
    const std::string html = host::ui::renderHTML(panel, title.text());
    const int32_t decoded = host::ImagePreviews::decodeCount() - decodedBefore;
    std::cout << "  The pages panel drew the grid; previews decoded: " << decoded << "\n";
    std::string error;
    if (!host::ui::writeHTML(outDir + "/pages-panel.html", html, error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    return goxKOVAPublicationViewUtils::getSelection().getObjectID() == L"PP6" && preview && preview->havePage() &&
           decoded == 1;
}

} // namespace

bool publicationViewDemo(const std::string& outDir)
{
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    const auto& tree = *panel->findWidget(kinKOVAPublicationTreeWidgetID)->query<host::ui::TreeViewMgr>();
    host::ui::WidgetDriver user(panel, "publications");
    const std::u16string caption =
        panel->findWidget(kinKOVAPublicationCaptionWidgetID)->query<host::ui::TextControlData>()->GetString();
    std::cout << "\nThe publication view panel, captioned \"" << host::ui::utf8(caption)
              << "\", shows the top of the publication tree:\n";
    printRows(tree);
    for (const char16_t* name : {u"Catalogues", u"Catalogue 2026", u"Cameras section"}) {
        const int32_t row = rowStarting(tree, name);
        if (row < 0 || !user.clickExpander(kinKOVAPublicationTreeWidgetID, row))
            return false;
    }
    const int32_t page = rowStarting(tree, u"4");
    if (page < 0 || !user.clickRow(kinKOVAPublicationTreeWidgetID, page))
        return false;
    std::cout << "  Opened Catalogues, Catalogue 2026 and Cameras section by their expanders, selected the planned "
                 "page \"4\":\n";
    printRows(tree);
    const goxKOVAObjectRef selected = goxKOVAPublicationViewUtils::getSelection();
    const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
    goxKOVAURL link;
    link.setGOXUrl(goxKOVAURL::PUBLICATION_EDITOR);
    std::cout << "  Selected " << goxKOVAStringUtils::toUTF8(selected.getObjectID()) << ", a planned page of "
              << plan.pagePlan.cells.size() << " cells for page "
              << goxKOVAPublicationViewUtils::getPageNumberForPlannedPage(plan) << "; its link: "
              << goxKOVAStringUtils::toUTF8(link.toString()) << "\n";

    host::PMString title("0xa7b00kinKOVAPublicationViewPanelTitleKey");
    title.Translate();
    std::string error;
    const bool written =
        host::ui::writeHTML(outDir + "/publication-view.html", host::ui::renderHTML(*panel, title.text()), error);
    if (!written)
        std::cerr << "kova-ui-demo: " << error << "\n";
    const bool pagesWritten = written && selected.getObjectID() == L"PP1" && pagesPanelDemo(*panel, user, outDir);
    panels.HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
    return pagesWritten;
}
