// The recording graphics port and image previews: the sample preview view's drawing (every port
// operation) equals the checked-in operations and SVG; PNG and JPEG previews at two sizes equal the
// checked-in pixels; unreadable data are refused and leave the buffer as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/ImageImport.h"
#include "host/MemoryXferBytes.h"
#include "host/ui/GraphicsPort.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleTree.h"

namespace UIDrawingTest {

using namespace host;
using namespace host::ui;
using namespace uigallery;

const std::string kOutDir = std::string(KOVA_BINARY_DIR) + "/ui";
const std::string kCheckedIn = std::string(KOVA_SOURCE_DIR) + "/tests/host/";
const std::string kImages = std::string(KOVA_SOURCE_DIR) + "/samples/images/";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Compares with the checked-in file; this run's bytes are written under build/ui for a look.
void expectSameAsCheckedIn(const std::string& bytes, const std::string& name)
{
    std::filesystem::create_directories(kOutDir);
    std::ofstream(kOutDir + "/" + name, std::ios::binary) << bytes;
    EXPECT_TRUE(bytes == fileBytes(kCheckedIn + name))
        << name << " differs from the checked-in " << kCheckedIn + name << "; this run's is " << kOutDir + "/" + name;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

// A buffer of the size filled with one colour, then the preview of the file over it.
std::vector<unsigned char> previewOf(const std::string& path, int32_t width, int32_t height, unsigned char fill,
                                     bool* made = nullptr)
{
    std::vector<unsigned char> buffer(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, fill);
    FileXferRead stream(path);
    const ServiceRegistry& registry = ServiceRegistry::current();
    bool done = false;
    for (int32_t i = 0; i < registry.GetServiceProviderCount(kImportProviderService) && !done; ++i) {
        ImportServiceProvider* provider = registry.QueryNthServiceProvider(kImportProviderService, i);
        if (provider->CanImportThisStream(&stream) == 2 && provider->QueryImportPreview())
            done = provider->QueryImportPreview()->Create24bitRGBPreview(buffer.data(), width, height, &stream, true);
    }
    if (made)
        *made = done;
    return buffer;
}

// A buffer as a binary PPM, the form the expected previews are checked in as.
std::string asPPM(const std::vector<unsigned char>& rgb, int32_t width, int32_t height)
{
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
           std::string(rgb.begin(), rgb.end());
}

class UIDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        sampleImagesDir() = std::string(KOVA_SOURCE_DIR) + "/samples/images";
        ImagePreviews::clearFailures();
        std::string error;
        panel = makeSampleTreePanel(error);
        ASSERT_NE(panel, nullptr) << error;
        view = dynamic_cast<SamplePreviewView*>(panel->findWidget(kSamplePreviewID)->query<ControlView>());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        ImagePreviews::clearFailures();
        panel.reset();
        resetToolkit(false);
    }
    std::unique_ptr<Widget> panel;
    SamplePreviewView* view = nullptr;
};

TEST_F(UIDrawing, TheCustomViewsDrawingIsRecordedAndDrawnAsSVG)
{
    view->setFile(kImages + "sample-300dpi.png", u"A caption far too long for the frame");
    EXPECT_EQ(view->invalidatedRects().size(), 2u);
    EXPECT_EQ(view->invalidatedRects()[0], (PMRect{4, 4, 256, 134}));

    GraphicsPort port;
    view->Draw(&port);
    expectSameAsCheckedIn(joined(port.operations()), "preview-view-ops.txt");
    expectSameAsCheckedIn(port.svgDocument(view->GetFrame().Width(), view->GetFrame().Height()), "preview-view.svg");

    // Drawn again with the same file and size: the same drawing, no new rendering.
    GraphicsPort again;
    view->Draw(&again);
    EXPECT_EQ(again.svg(), port.svg());
    EXPECT_EQ(view->renders(), 1);

    // The page draws the view as SVG in its place.
    const std::string page = renderHTML(*panel, u"Catalogue");
    EXPECT_NE(page.find("<svg class=\"drawing\" width=\"260\" height=\"156\" viewBox=\"0 0 260 156\">\n" + port.svg()),
              std::string::npos);
}

TEST_F(UIDrawing, WithoutAPreviewTheViewDrawsTheRedStroke)
{
    view->setFile(kImages + "no-such-file.png", u"Missing");
    GraphicsPort port;
    view->Draw(&port);
    const std::string ops = joined(port.operations());
    EXPECT_NE(ops.find("setrgbcolor 1 0 0\nsetlinewidth 2\nnewpath\nmoveto 6 132\nlineto 254 6\nstroke\n"), std::string::npos);
    EXPECT_EQ(ops.find("image 252x130"), std::string::npos);
}

TEST(UIDrawingPort, StateFontsAndStrings)
{
    GraphicsPort port;
    // An unmatched grestore is recorded and changes nothing; clips close with their grestore.
    port.grestore();
    port.gsave();
    port.rectpath(0, 0, 10, 10);
    port.clip();
    port.translate(5, 5);
    port.setrgbcolor(0, 0.5, 1);
    port.rectpath(0, 0, 2, 2);
    port.fill();
    port.grestore();
    port.rectpath(0, 0, 1, 1);
    port.fill();
    EXPECT_EQ(port.svg(), "<clipPath id=\"clip1\"><path d=\"M0 0 L10 0 L10 10 L0 10 Z\"/></clipPath>\n"
                          "<g clip-path=\"url(#clip1)\">\n"
                          "<path d=\"M5 5 L7 5 L7 7 L5 7 Z\" fill=\"#0080ff\"/>\n</g>\n"
                          "<path d=\"M0 0 L1 0 L1 1 L0 1 Z\" fill=\"#111111\"/>\n");

    // Line height: ascent + descent + leading, fixed per interface font.
    port.selectInterfaceFont(kDialogBoldFontID);
    EXPECT_EQ(port.font().lineHeight(), 12);
    EXPECT_TRUE(port.font().bold);
    port.selectInterfaceFont(999);  // unknown: the dialog font
    EXPECT_EQ(port.font().id, kDialogFontID);

    // Ellipsizing (6 points a character in the dialog font).
    struct Case {
        std::u16string text;
        double width;
        std::u16string expected;
    };
    for (const Case& c : {Case{u"Catalogue", 54, u"Catalogue"}, Case{u"Catalogue", 53.9, u"Catalog\u2026"},
                          Case{u"Catalogue", 6, u"\u2026"}, Case{u"Catalogue", 5, u""}, Case{u"", 0, u""}})
        EXPECT_EQ(port.ellipsize(c.text, c.width), c.expected) << c.width;
}

TEST_F(UIDrawing, ProvidersAnswerByFormat)
{
    const ServiceRegistry& registry = ServiceRegistry::current();
    ASSERT_EQ(registry.GetServiceProviderCount(kImportProviderService), 4);
    EXPECT_EQ(registry.QueryNthServiceProvider(kImportProviderService, 0)->name(), "Tagged Text");
    EXPECT_EQ(registry.QueryNthServiceProvider(kImportProviderService, 0)->QueryImportPreview(), nullptr);
    const std::string ppm("P6\n2 1\n255\n\xff\x00\x00\x00\x00\xff", 17);
    struct Case {
        std::string bytes;
        std::vector<int32_t> answers;  // PNG, JPEG, PPM providers
    };
    for (const Case& c : {Case{fileBytes(kImages + "sample-300dpi.png"), {2, 0, 0}},
                          Case{fileBytes(kImages + "sample-product.jpg"), {0, 2, 0}}, Case{ppm, {0, 0, 2}},
                          Case{"<ASCII-WIN>\nplain text", {0, 0, 0}}, Case{"", {0, 0, 0}}}) {
        MemoryXferBytes stream(std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(registry.QueryNthServiceProvider(kImportProviderService, i + 1)->CanImportThisStream(&stream),
                      c.answers[static_cast<size_t>(i)]);
            unsigned char first = 0;
            EXPECT_EQ(stream.Read(&first, 1), c.bytes.empty() ? 0u : 1u);  // left at its start
            stream.Seek(0, IXferBytes::kSeekFromStart);
            if (!c.bytes.empty()) {
                EXPECT_EQ(first, static_cast<unsigned char>(c.bytes[0]));
            }
        }
    }
    // A PPM preview: two pixels stretched over a 4 × 2 buffer.
    MemoryXferBytes stream(std::vector<unsigned char>(ppm.begin(), ppm.end()));
    std::vector<unsigned char> buffer(4 * 2 * 3, 0x80);
    ASSERT_TRUE(registry.QueryNthServiceProvider(kImportProviderService, 3)->QueryImportPreview()->Create24bitRGBPreview(
        buffer.data(), 4, 2, &stream, true));
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 12),
              (std::vector<unsigned char>{0xff, 0, 0, 0xff, 0, 0, 0, 0, 0xff, 0, 0, 0xff}));
}

TEST_F(UIDrawing, PreviewsEqualTheCheckedInPixelsAndAFailingFileIsRefused)
{
    struct Case {
        std::string file;
        int32_t width;
        int32_t height;
        std::string expected;
    };
    const int32_t before = ImagePreviews::decodeCount();
    for (const Case& c : {Case{"sample-300dpi.png", 40, 40, "preview-png-40x40.ppm"},
                          Case{"sample-300dpi.png", 90, 30, "preview-png-90x30.ppm"},
                          Case{"sample-product.jpg", 40, 40, "preview-jpeg-40x40.ppm"},
                          Case{"sample-product.jpg", 200, 100, "preview-jpeg-200x100.ppm"}}) {
        bool made = false;
        const std::vector<unsigned char> buffer = previewOf(kImages + c.file, c.width, c.height, 0xee, &made);
        EXPECT_TRUE(made) << c.file;
        expectSameAsCheckedIn(asPPM(buffer, c.width, c.height), c.expected);
        EXPECT_EQ(previewOf(kImages + c.file, c.width, c.height, 0xee), buffer);  // the same pixels every run
    }
    EXPECT_EQ(ImagePreviews::decodeCount() - before, 8);

    // A file made to fail, a damaged file and a file of no image format: refused, the fill kept.
    ImagePreviews::failFile(kImages + "sample-product.jpg");
    const std::string damaged = kOutDir + "/damaged.png";
    std::ofstream(damaged, std::ios::binary) << fileBytes(kImages + "sample-300dpi.png").substr(0, 60);
    for (const std::string& path : {kImages + "sample-product.jpg", damaged, kCheckedIn + "UIDrawingTest.cpp"}) {
        bool made = true;
        const std::vector<unsigned char> buffer = previewOf(path, 8, 8, 0x42, &made);
        EXPECT_FALSE(made) << path;
        EXPECT_EQ(buffer, std::vector<unsigned char>(8 * 8 * 3, 0x42)) << path;
    }
    EXPECT_TRUE(previewOf(kImages + "sample-300dpi.png", 8, 8, 0x42) != std::vector<unsigned char>(8 * 8 * 3, 0x42));
}

} // namespace UIDrawingTest
