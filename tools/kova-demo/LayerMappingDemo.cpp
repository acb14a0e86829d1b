#include "LayerMappingDemo.h"

#include <cstdio>

#include "DemoPlacing.h"
#include "goxDocument.h"
#include "goxKOVAStringUtils.h"
#include "goxRelinkAssetHandler.h"
#include "goxXMLLayerVersionController.h"
#include "host/CmdUtils.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"

bool showLayerMapping(host::Database& db, const std::set<int>& spreads, const std::string& outDir)
{
    goxDocument document(new inKOVADocumentHelper(db.GetRootRef()));
    goxXMLLayerVersionController& controller = goxXMLLayerVersionController::it();
    const std::wstring before = controller.perform(document, L"<layerMapping/>");
    std::printf("\nThe galley destination's layer mapping:\n%s\n", goxKOVAStringUtils::toUTF8(before).c_str());

    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring after = controller.perform(
        document, L"<layerMapping apply=\"1\"><layer name=\"Products EN\" versionID=\"V-100\" "
                  L"workspaceID=\"Autumn2026\"/></layerMapping>");
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("After \"Products EN\" moved to the workspace Autumn2026:\n%s\n",
                goxKOVAStringUtils::toUTF8(after).c_str());
    const bool moved =
        after.find(L"name=\"Products EN\" versionID=\"V-100\" workspaceID=\"Autumn2026\"") != std::wstring::npos;
    if (!moved)
        std::printf("  the layer was not moved\n");
    return drawSpreads(db, spreads, outDir, "layer-mapping-spread") && moved;
}

bool showRelinkAssets(host::Database& db, int expected)
{
    const DemoHostLayer hostLayer;
    goxDocument document(new inKOVADocumentHelper(db.GetRootRef()));
    host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
    const std::wstring reply = goxRelinkAssetHandler::it().perform(document, false);
    host::CmdUtils::EndCommandSequence(sequence);
    std::printf("  relinked to the server's current files: %s\n", goxKOVAStringUtils::toUTF8(reply).c_str());
    return reply == L"<relinkAssets DoneCount=\"" + std::to_wstring(expected) + L"\" />";
}
