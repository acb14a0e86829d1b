#pragma once
// The demo's icon panel: a custom view that draws icons by name through the host's recording port
// as the UI plug-in shows them. A GIF icon is decoded by the icon utilities (transparent pixels
// in the panel's colour); a PNG icon, which they leave undecoded, is rendered by the host's image
// import preview; a name with neither is drawn as "MissingIcon.gif". Each cell shows the icon
// twice its size (the placeholder smaller) with its name and what drew it below.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "goxKOVAIconUtils.h"
#include "goxKOVAStringUtils.h"
#include "host/HostText.h"
#include "host/ImageImport.h"
#include "host/MemoryXferBytes.h"
#include "host/ui/Appearance.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/Widget.h"

namespace kovauidemo {

constexpr host::ClassID kIconsPanelBoss = 0x7f300;
constexpr host::ClassID kIconsViewBoss = 0x7f301;
constexpr host::ui::WidgetID kIconsPanelID = 0x7f310;
constexpr host::ui::WidgetID kIconsViewID = 0x7f311;

struct IconCell {
    std::wstring name;     // the icon's name: a built-in file name or a user type ID
    std::string caption;   // what the cell says under the icon
    std::string drawnBy;   // filled when drawn: "GIF", "host preview (PNG)" or "MissingIcon.gif"
};

// The panel colour as the platform record the icon utilities take (each part 0 to 255, truncated).
inline RGBColor iconColour(int32_t interfaceColour)
{
    const host::ui::RGBColor colour = host::ui::InterfaceColors::get(interfaceColour);
    return {static_cast<uint16_t>(colour.red * 255), static_cast<uint16_t>(colour.green * 255),
            static_cast<uint16_t>(colour.blue * 255)};
}

// A PNG's pixels through the first import provider that takes its bytes, over the background;
// empty when none does.
inline std::vector<unsigned char> previewPNG(const std::vector<unsigned char>& bytes, int32_t width, int32_t height,
                                             const RGBColor& background)
{
    host::ServiceRegistry& registry = host::ServiceRegistry::current();
    for (int32_t n = 0; n < registry.GetServiceProviderCount(host::kImportProviderService); ++n) {
        host::ImportServiceProvider* provider = registry.QueryNthServiceProvider(host::kImportProviderService, n);
        host::MemoryXferBytes stream(bytes);
        host::ImportPreview* preview = provider ? provider->QueryImportPreview() : nullptr;
        if (!preview || provider->CanImportThisStream(&stream) != 2)
            continue;
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = static_cast<unsigned char>(background.red);
            pixels[i + 1] = static_cast<unsigned char>(background.green);
            pixels[i + 2] = static_cast<unsigned char>(background.blue);
        }
        if (preview->Create24bitRGBPreview(pixels.data(), width, height, &stream, false))
            return pixels;
    }
    return {};
}

class IconsView : public host::ui::ControlView {
public:
    static constexpr double kCellWidth = 128, kCellHeight = 74, kScale = 2;
    std::vector<IconCell> cells;

    void Draw(host::ui::GraphicsPort* port) override
    {
        using host::ui::InterfaceColors;
        const RGBColor background = iconColour(InterfaceColors::kPanelBackground);
        const RGBColor highlight = iconColour(InterfaceColors::kHighlightBackground);
        port->gsave();
        port->setinterfacecolor(InterfaceColors::kPanelBackground);
        port->rectpath(0, 0, GetFrame().Width(), GetFrame().Height());
        port->fill();
        const int perRow = static_cast<int>(GetFrame().Width() / kCellWidth);
        for (size_t i = 0; i < cells.size(); ++i) {
            IconCell& cell = cells[i];
            const double left = static_cast<double>(i % perRow) * kCellWidth;
            const double top = static_cast<double>(i / perRow) * kCellHeight;
            std::vector<unsigned char> pixels;
            int32_t width = 0, height = 0;
            goxKOVAIconUtils::goxKOVAUIData* data = nullptr;
            if (goxKOVAIconUtils::loadGIF(cell.name, 0, 0, background, highlight, data)) {
                cell.drawnBy = "GIF";
            } else if ((data = goxKOVAIconUtils::getIconData(cell.name)) && isPNG(data->bytes)) {
                width = height = 16;
                pixels = previewPNG(data->bytes, width, height, background);
                cell.drawnBy = pixels.empty() ? "" : "host preview (PNG)";
            }
            if (cell.drawnBy.empty() && goxKOVAIconUtils::loadGIF(L"MissingIcon.gif", 0, 0, background, highlight, data))
                cell.drawnBy = "MissingIcon.gif";
            if (cell.drawnBy.empty())
                continue;
            if (pixels.empty()) {
                width = static_cast<int32_t>(data->width);
                height = static_cast<int32_t>(data->height);
            }
            host::ui::AGMImageRecord record;
            record.bounds = {0, 0, static_cast<double>(width), static_cast<double>(height)};
            record.baseAddr = pixels.empty() ? data->imageBuffer.data() : pixels.data();
            record.byteWidth = width * 3;
            // Twice the size, or smaller where that would leave the 40 points above the caption.
            const double scale = std::min(kScale, 40.0 / std::max(width, height));
            host::PMMatrix at;
            at.a = at.d = scale;
            at.tx = left + (kCellWidth - width * scale) / 2;
            at.ty = top + 4 + (40 - height * scale) / 2;
            port->drawImage(record, at);
            port->setinterfacecolor(InterfaceColors::kText);
            port->drawString(host::HostText::fromUTF8(cell.caption), {left + 2, top + 46, left + kCellWidth - 2, top + 60},
                             host::ui::Justification::kCenter);
            port->setgray(0.4);
            port->drawString(host::HostText::fromUTF8(cell.drawnBy), {left + 2, top + 59, left + kCellWidth - 2, top + 73},
                             host::ui::Justification::kCenter);
        }
        port->grestore();
    }

private:
    static bool isPNG(const std::vector<unsigned char>& bytes)
    {
        static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        return bytes.size() >= 9 && std::equal(signature, signature + 8, bytes.begin());
    }
};

// The panel with its icon view, made through the host's layouts (null with the message when it
// cannot be).
inline std::unique_ptr<host::ui::Widget> makeIconsPanel(double width, double height, std::string& error)
{
    host::ui::WidgetClasses& classes = host::ui::WidgetClasses::current();
    if (!classes.isRegistered(kIconsPanelBoss)) {
        classes.defineClass(kIconsPanelBoss, host::ui::kPalettePanelBoss, "KOVAIconsPanel");
        classes.defineClass(kIconsViewBoss, host::ui::kCustomViewWidgetBoss, "KOVAIconsView");
        classes.addInterface(kIconsViewBoss, host::ui::IID_ICONTROLVIEW, [] { return std::make_unique<IconsView>(); });
    }
    return host::ui::Layouts::build(host::ui::WidgetEntry(kIconsPanelBoss, kIconsPanelID, {0, 0, width, height})
                                        .with({{kIconsViewBoss, kIconsViewID, {0, 0, width, height}}}),
                                    error);
}

// The answer to one of the sample server's control requests ("counts", "objects"); empty when it
// cannot be read.
inline std::string serverControl(const std::string& server, const std::string& request)
{
    std::string answer;
    CURL* curl = curl_easy_init();
    if (!curl)
        return answer;
    const std::string url = server + "/_control/" + request;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok ? answer : std::string();
}

// The sample server's count of one operation's requests (its control request "counts"); -1 when
// it cannot be read.
inline int serverCount(const std::string& server, const std::string& operation)
{
    const std::string answer = serverControl(server, "counts");
    if (answer.empty())
        return -1;
    const std::string key = "op " + operation + " ";
    const size_t at = answer.find(key);
    return at == std::string::npos ? 0 : std::atoi(answer.c_str() + at + key.size());
}

} // namespace kovauidemo
