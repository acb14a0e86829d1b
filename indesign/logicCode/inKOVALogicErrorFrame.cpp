// The error frame: a text frame on the document's first page listing each distinct error, the latest
// at the top: those the log collected while monitoring was on, or those of one request.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "goxPageItemTextNew.h"
#include "goxSpaceUsageModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"

namespace {

std::vector<std::wstring> monitoredErrors()
{
    std::vector<std::wstring> errors;
    for (const goxLog::LogMessage& message : goxLog::it()->getMonitoredLogs())
        if (message.level == goxLog::error)
            errors.push_back(message.message);
    return errors;
}

}  // namespace

void inKOVALogicUtils::createErrorFrame(const host::UIDRef& document)
{
    createErrorFrame(document, monitoredErrors());
}

void inKOVALogicUtils::createErrorFrame(const host::UIDRef& document, const std::vector<std::wstring>& errors)
{
    std::unique_ptr<goxPageItemTextNew> frame = goxPageFactory::createTextPageItem();
    goxDocument doc(new inKOVADocumentHelper(document));
    if (!frame)
        return;
    goxSpaceUsageModel::PageInfo info;
    doc.getHelper()->getPageInfo(info, 0);
    frame->setLocation(goxLocation(info.fMargin.fLeft, info.fMargin.fTop), info.fMargin.fRight, info.fMargin.fBottom);
    frame->setDocument(doc);
    const std::set<std::wstring> layers = doc.getHelper()->getLayers(false);
    frame->setLayer(layers.empty() ? std::wstring(L"Layer 1") : *layers.begin(), true);
    if (!frame->create())
        return;
    goxPageItemTextHelper* text = frame->getPageItemTextHelper();
    if (!text)
        return;
    std::set<std::wstring> seen;
    for (const std::wstring& error : errors) {
        const std::wstring line = error + L"\r\n";
        if (seen.insert(line).second)
            text->insertText(line, 0, true);
    }
}

bool inKOVADocumentHelper::displayErrorsOnDocument()
{
    // A frame with nothing to say is not drawn.
    const std::vector<std::wstring> errors = monitoredErrors();
    if (errors.empty())
        return false;
    inKOVALogicUtils::createErrorFrame(getDocumentRef(), errors);
    return true;
}
