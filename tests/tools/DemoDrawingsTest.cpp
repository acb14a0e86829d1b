// The demo's drawings read as a person reads them (scripts/check-drawings.py, run by
// scripts/demo-index.sh over every drawing with its caption): no text of one frame drawn over
// another's and no tag shown as its markup, unless the caption says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/SampleServerProcess.h"
#include "support/ToolRun.h"

namespace DemoDrawingsTest {

using namespace kovatest;

// A line of text as the spread drawing writes one: each glyph at its x, 0.6 of the size apart.
std::string line(const std::string& text, double y, double size = 10)
{
    std::string xs;
    for (size_t i = 0; i < text.size(); ++i)
        xs += (i ? " " : "") + std::to_string(static_cast<double>(i) * size * 0.6);
    return "  <text class=\"line\" xml:space=\"preserve\" x=\"" + xs + "\" y=\"" + std::to_string(y) +
           "\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" + std::to_string(size) + "\">" + text +
           "</text>\n";
}

std::string frame(int id, double x, double y, const std::string& lines)
{
    return " <g class=\"frame\" id=\"item-" + std::to_string(id) + "\" transform=\"matrix(1 0 0 1 " + std::to_string(x) +
           " " + std::to_string(y) + ")\">\n  <rect x=\"0\" y=\"0\" width=\"200\" height=\"40\" fill=\"none\"/>\n" +
           lines + " </g>\n";
}

std::string layer(const std::string& name, const std::string& frames, double x = 144, bool hidden = false)
{
    return "<g class=\"layer\" data-layer=\"" + name + "\" transform=\"matrix(1 0 0 1 " + std::to_string(x) + " 0)\"" +
           (hidden ? " visibility=\"hidden\"" : "") + ">\n" + frames + "</g>\n";
}

std::string drawing(const std::string& layers)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 900 900\">\n" + layers +
           "<g class=\"labels\" font-size=\"6\">\n <text class=\"label\" x=\"181\" y=\"42\">12</text>\n</g>\n</svg>\n";
}

ToolOutcome check(const TempFolder& folder, const std::string& svg, const std::string& caption)
{
    std::filesystem::create_directories(folder.path / "out/ui");
    std::ofstream(folder.file("out/ui/page-spread-1.svg")) << drawing(svg);
    std::ofstream(folder.file("captions")) << "6|ui/page-spread-*.svg|" << caption << "\n";
    return runTool({"/bin/bash", "-c",
                    "python3 '" KOVA_SOURCE_DIR "/scripts/check-drawings.py' '" + folder.file("out") + "' < '" +
                        folder.file("captions") + "'"});
}

TEST(DemoDrawings, TextOverTextOrMarkupIsRefusedUnlessTheCaptionNamesIt)
{
    const std::string english = frame(1, 36, 36, line("X100 Camera", 14.4));
    const std::string german = frame(2, 36, 36, line("X100 Kamera", 14.4));
    const std::string markup = frame(3, 36, 300, line("Lens &lt;KOVACOND DB=&quot;1&quot; &gt;cap", 14.4));
    const struct {
        const char* name;
        std::string svg;
        std::string caption;
        int status;
        std::string said;
    } cases[] = {
        {"two versions' frames at one place", layer("Products EN", english) + layer("Produkte DE", german), "Two versions.",
         1, "ui/page-spread-1.svg: \"X100 Camera\" (item-1) is drawn over \"X100 Kamera\" (item-2), and its caption "
            "does not name both\n"},
        {"a caption naming both texts", layer("Products EN", english) + layer("Produkte DE", german),
         "\"X100 Camera\" and \"X100 Kamera\" stand over each other: both versions share the place.", 0, ""},
        {"the other version's layer hidden", layer("Products EN", english) + layer("Produkte DE", german, 144, true),
         "English.", 0, ""},
        {"the same text at the same place", layer("Products EN", english) + layer("Products", frame(2, 36, 36, line("X100 Camera", 14.4))),
         "Both alike.", 0, ""},
        // The layers' own offsets bring the frames to one place on the pasteboard.
        {"frames at one place through their layers' transforms",
         layer("Products EN", english) + layer("Produkte DE", frame(2, 180, 36, line("X100 Kamera", 14.4)), 0), "Two.", 1,
         "\"X100 Camera\" (item-1) is drawn over \"X100 Kamera\" (item-2)"},
        {"lines one under the other", layer("Products EN", english + frame(2, 36, 48, line("X100 Kamera", 14.4))), "Stacked.",
         0, ""},
        {"lines side by side", layer("Products EN", english + frame(2, 110, 36, line("X100 Kamera", 14.4))), "Beside.", 0, ""},
        {"a tag shown as its markup", layer("Products EN", markup), "A condition.", 1,
         "ui/page-spread-1.svg: \"Lens <KOVACOND DB=\"1\" >cap\" (item-3) shows the markup of a KOVACOND tag, and its "
         "caption does not name it\n"},
        {"a caption naming the tag", layer("Products EN", markup), "The frame shows the KOVACOND tag's markup.", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const ToolOutcome run = check(folder, c.svg, c.caption);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        if (c.said.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

// The demo's pictures of documents whose versions share places (a planned page mounted in two
// versions, the publication template re-applied to it, a market plan's variant with its price
// variant) and of a tagged condition read with their captions: each version's layers a picture
// of its own, and the markup a caption names.
TEST(DemoDrawings, TheDemosPicturesOfSharedPlacesAndOfATagRead)
{
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    TempFolder home;
    const std::string out = home.file("out");
    std::filesystem::create_directories(out);
    const std::map<std::string, std::string> env = {{"HOME", home.path.string()}, {"KOVA_PASSWORD", "demo"}};
    const ToolOutcome plans = runTool({KOVA_DEMO, "--server", server.httpServer(), "--user", "demo", "--chapter", "4",
                                       "--planned-page", "--reapply", "--variant-document", "--placed", out},
                                      "", env);
    ASSERT_EQ(plans.status, 0) << plans.out << plans.err;
    const ToolOutcome update = runTool({KOVA_UI_DEMO, "--page", "update", "--out", out + "/ui", "--server",
                                        server.httpServer(), "--user", "demo"},
                                       "", env);
    ASSERT_EQ(update.status, 0) << update.out << update.err;
    for (const char* picture : {"planned-page-spread-1.svg", "reapplied-spread-1.svg", "reapplied-german-spread-1.svg",
                                "variant-document-spread-1.svg", "variant-document-prices-spread-1.svg",
                                "ui/update-spread-1.svg"})
        EXPECT_TRUE(std::filesystem::exists(out + "/" + picture)) << picture << "\n" << plans.out;

    const ToolOutcome index = runTool({KOVA_SOURCE_DIR "/scripts/demo-index.sh", out});
    EXPECT_EQ(index.status, 0) << index.out << index.err;
    EXPECT_EQ(index.err, "");
}

} // namespace DemoDrawingsTest
