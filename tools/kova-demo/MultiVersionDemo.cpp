// The demo's step of places in several versions: an object one version lacks is placed in the
// version that holds it, and a module in every version that holds it, each on the layer its
// version maps, by a page's "xmlAction" as a script sends it.
#include "MultiVersionDemo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <map>
#include <set>
#include <string>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicCmdScriptProvider.h"
#include "inKOVAPageItemHelper.h"
#include "support/FrameShownText.h"
#include "tools/ToolText.h"

namespace MultiVersionDemo {


// The logic plug-in's script providers, registered as the plug-in registers them when the host
// loads it: they give pages their "xmlAction".
bool registerEntry(host::PlugInRegistrar& registrar)
{
    registrar.setName("inKOVALogicScripting", 0xa7a00);
    return inKOVALogicCmdScriptProvider::registerWith(registrar);
}

// A "placedata" request for the object through D10 at (0, y) of the page's margins, in V-100 and
// V-200.
std::string request(const std::string& object, int y)
{
    return "<placedata x=\"0\" y=\"" + std::to_string(y) +
           "\" versionid=\"V-100\" mountSource=\"D10\" mountType=\"2\" overridedefaulttemplate=\"1\"><objectplace>"
           "<objectref O=\"" + object + "\" OT=\"Product\"/></objectplace><multiversionid versionid=\"V-200\"/>"
           "</placedata>";
}

// Sends the request to page 1 of the active document as a script does, the request travelling as
// the run's argument; prints the request and the answer (each of its lines indented), and answers
// the answer, empty when the script failed.
std::string sendToPage(const std::string& text)
{
    const host::ScriptManager* manager =
        host::QueryUtils<host::ScriptUtils>()->QueryScriptManager(host::kJavaScriptLanguage);
    std::unique_ptr<host::IScriptRunner> runner = manager->QueryDefaultEngine()->QueryScriptRunner();
    host::RunScriptParams params;
    params.SetShowErrorAlert(false);
    params.AddArgument("request", host::ScriptData::string(host::HostText::fromUTF8(text)));
    std::printf("  app.activeDocument.pages[0].xmlAction(request), request:\n    %s\n", text.c_str());
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const bool ran = runner->RunScript(u"app.activeDocument.pages[0].xmlAction(request)", params) == host::kSuccess;
    host::CmdUtils::EndCommandSequence(sequence);
    if (!ran) {
        std::printf("  the script failed: %s\n", host::HostText::toUTF8(params.GetErrorMessage()).c_str());
        return {};
    }
    host::ScriptData value;
    host::PMString answer;
    if (params.QueryScriptRequestData() &&
        params.QueryScriptRequestData()->GetFirstReturnData(*params.QueryTarget(), value) == host::kSuccess)
        value.GetPMString(answer);
    const std::string shown = host::HostText::toUTF8(answer.text());
    std::printf("  answer:\n");
    for (size_t at = 0; at < shown.size();) {
        const size_t end = std::min(shown.find('\n', at), shown.size());
        std::printf("    %s\n", shown.substr(at, end - at).c_str());
        at = end + 1;
    }
    return shown;
}

// The text cut to about 60 bytes, on a character's start, marked "..." when cut.
std::string shortened(const std::string& text)
{
    if (text.size() <= 60)
        return text;
    size_t end = 57;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

}  // namespace MultiVersionDemo

bool placeInSeveralVersions(const std::string& modularCatalogue, const std::string& outDir)
{
    const DemoHostLayer hostLayer;
    host::Session& session = host::Session::current();
    std::string error;
    if (!session.plugIns().loadLinked("inKOVALogicScripting", &MultiVersionDemo::registerEntry, error)) {
        std::printf("\nThe logic plug-in's script providers could not be registered: %s\n", error.c_str());
        return false;
    }
    host::Database* db = session.openDocument(modularCatalogue, error, true);
    if (!db) {
        std::printf("\n%s could not be opened: %s\n", modularCatalogue.c_str(), error.c_str());
        return false;
    }
    session.setFrontDocument(db);
    std::printf("\nP108 (held in V-200 only) and then P111 (a module held in V-100, V-110 and V-200) placed through "
                "D10 into a copy of %s by page 1's xmlAction, in V-100 with V-200 as a further version:\n",
                modularCatalogue.c_str());
    const std::string leftOut = "\t<Log warning=\"P108: no data in version V-100\" />\n</placedata>";
    const std::string p108 = MultiVersionDemo::sendToPage(MultiVersionDemo::request("P108", 10));
    const bool p108OK = p108.starts_with("<placedata ") && p108.ends_with(leftOut);
    const std::string p111 = MultiVersionDemo::sendToPage(MultiVersionDemo::request("P111", 400));
    const bool p111OK = p111.starts_with("<placedata ") && p111.find("<Log") == std::string::npos;

    std::printf("  the frames, by layer:\n");
    std::map<std::string, std::map<std::string, size_t>> objectsOnLayer;
    std::set<int> spreads;
    {
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
        forEachFrame(document, filter, [&](const DemoFrame& frame) {
            const std::string layer = kovaTool::utf8(frame.item.getLayerName());
            const std::string object = kovaTool::utf8(frame.item.getKOVAPageItemData().objectRef.getObjectID());
            ++objectsOnLayer[layer][object];
            spreads.insert(frame.spread);
            std::string text = "(graphic frame)";
            if (const auto* helper = dynamic_cast<const inKOVAPageItemHelper*>(frame.item.getHelper())) {
                const std::string shown = kovatest::frameShownText(helper->getFrameUIDRef());
                if (!shown.empty())
                    text = "\"" + MultiVersionDemo::shortened(shown) + "\"";
            }
            const auto [l, t, r, b] = frame.bounds();
            std::printf("    page %d (%g, %g, %g, %g) layer %s, %s: %s\n", frame.page, l, t, r, b, layer.c_str(),
                        object.c_str(), text.c_str());
        });
    }
    // P108 on the German layer alone; P111 on both, as many frames on each.
    const bool layersOK = objectsOnLayer["Produkte DE"]["P108"] > 0 && objectsOnLayer["Products EN"]["P108"] == 0 &&
                          objectsOnLayer["Products EN"]["P111"] > 0 &&
                          objectsOnLayer["Products EN"]["P111"] == objectsOnLayer["Produkte DE"]["P111"];
    if (!p108OK || !p111OK || !layersOK)
        std::printf("  not every version holding the objects was placed and the others named\n");
    const bool drawn = drawSpreads(*db, spreads, outDir, "multiversion-spread");
    session.closeDocument(db);
    return p108OK && p111OK && layersOK && drawn;
}
