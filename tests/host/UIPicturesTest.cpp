// Pictures of dialogs: the sample dialog's page equals the checked-in one, and headless chromium
// draws it as the page says (title bar, disabled grey, nothing where a hidden widget is).
#include <png.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/StringData.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/UIDriver.h"
#include "tools/ui-gallery/SampleDialog.h"
#include "tools/ui-gallery/SampleTree.h"

namespace UIPicturesTest {

using namespace host;
using namespace host::ui;
using namespace uigallery;

const std::string kPagesDir = std::string(KOVA_BINARY_DIR) + "/ui";
const std::string kCheckedInPage = std::string(KOVA_SOURCE_DIR) + "/tests/host/sample-dialog.html";

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class UIPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSampleDialog();
        sampleModel() = SampleModel();
        UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        dialog = DialogMgr::current().CreateNewDialog(sampleDialogResource(), Dialog::Modality::Modeless);
        ASSERT_NE(dialog, nullptr);
        dialog->Open();
        dialog->GetDialogPanel()->findWidget(kNameID)->query<StringData>()->Set(u"The catalogue's \"name\"");
    }
    void TearDown() override { resetToolkit(false); }
    Dialog* dialog = nullptr;
};

TEST_F(UIPictures, SampleDialogPageEqualsTheCheckedInPage)
{
    const std::string page = renderHTML(*dialog);
    EXPECT_EQ(renderHTML(*dialog), page);  // the same bytes every time
    std::string error;
    const std::string written = kPagesDir + "/sample-dialog.html";
    ASSERT_TRUE(writeHTML(written, page, error)) << error;
    EXPECT_TRUE(page == fileText(kCheckedInPage))
        << "the sample dialog's page differs from " << kCheckedInPage << "; this run's page is " << written;

    // What the page shows, read from it: the title, the selection, the greyed box, the hidden text
    // left out, tooltips with IDs and string data.
    EXPECT_NE(page.find("<div class=\"title\">Sample settings</div>"), std::string::npos);
    EXPECT_NE(page.find(">Cyan<span class=\"arrow\">"), std::string::npos);
    EXPECT_NE(page.find("class=\"w check-box disabled\""), std::string::npos);
    EXPECT_EQ(page.find("Hidden note"), std::string::npos);
    EXPECT_EQ(page.find("0x7f00e"), std::string::npos);
    EXPECT_NE(page.find("title=\"0x7f002 The catalogue&#39;s &quot;name&quot;\""), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

// A PNG read as RGB rows.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(uint32_t x, uint32_t y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
    }
};

bool readPicture(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

::testing::AssertionResult colourNear(uint32_t actual, uint32_t expected)
{
    for (int shift : {0, 8, 16}) {
        const int a = (actual >> shift) & 0xff;
        const int e = (expected >> shift) & 0xff;
        if (std::abs(a - e) > 3)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(UIPictures, ChromiumDrawsTheSampleDialogAsThePageSays)
{
    ASSERT_EQ(std::system("command -v chromium >/dev/null 2>&1"), 0)
        << "chromium is not installed: run scripts/deps.sh (it installs the Debian package chromium)";
    std::string error;
    const std::string page = kPagesDir + "/sample-dialog-shot.html";
    const std::string shot = kPagesDir + "/sample-dialog.png";
    ASSERT_TRUE(writeHTML(page, renderHTML(*dialog), error)) << error;
    const int width = 360;
    const int height = 300 + kTitleBarHeight;
    const std::string command = std::string(KOVA_SOURCE_DIR) + "/scripts/ui-shot.sh '" + page + "' '" + shot + "' " +
                                std::to_string(width) + " " + std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture;
    ASSERT_TRUE(readPicture(shot, picture)) << shot;
    EXPECT_EQ(picture.width, uint32_t(width));
    EXPECT_EQ(picture.height, uint32_t(height));
    if (picture.width != uint32_t(width) || picture.height != uint32_t(height))
        return;
    // Points inside boxes, away from any text (fonts differ from machine to machine).
    EXPECT_TRUE(colourNear(picture.at(350, 12), kTitleBarColour)) << "title bar";
    EXPECT_TRUE(colourNear(picture.at(330, kTitleBarHeight + 170), kDisabledColour)) << "the disabled check box";
    EXPECT_TRUE(colourNear(picture.at(90, kTitleBarHeight + 200), kPageBackgroundColour)) << "the hidden text";
    EXPECT_TRUE(colourNear(picture.at(240, kTitleBarHeight + 20), 0xffffff)) << "the name field";
}

// The tree panel: a tree two levels open with a row selected, the pop-up menu and the custom
// view with an image preview, in one page that chromium draws.
TEST(UIPicturesTree, ChromiumDrawsTheTreeTheMenuAndTheCustomView)
{
    ASSERT_EQ(std::system("command -v chromium >/dev/null 2>&1"), 0)
        << "chromium is not installed: run scripts/deps.sh (it installs the Debian package chromium)";
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    sampleTree() = SampleTreeModel::catalogue();
    sampleImagesDir() = std::string(KOVA_SOURCE_DIR) + "/samples/images";
    std::string error;
    std::unique_ptr<Widget> panel = makeSampleTreePanel(error);
    ASSERT_NE(panel, nullptr) << error;
    WidgetDriver user(panel.get(), "tree");
    ASSERT_TRUE(stageSampleTreePanel(*panel, user));
    const std::string html = renderHTML(*panel, u"Catalogue");
    const auto* view = dynamic_cast<SamplePreviewView*>(panel->findWidget(kSamplePreviewID)->query<ControlView>());
    ActionManager::current().GetMenuManager().dismiss();
    resetToolkit(false);
    EXPECT_NE(html.find("<div class=\"menu\""), std::string::npos);
    EXPECT_NE(html.find("selected-row"), std::string::npos);

    const std::string page = kPagesDir + "/sample-tree.html";
    const std::string shot = kPagesDir + "/sample-tree.png";
    ASSERT_TRUE(writeHTML(page, html, error)) << error;
    const int width = 260;
    const int height = 360 + kTitleBarHeight;
    const std::string command = std::string(KOVA_SOURCE_DIR) + "/scripts/ui-shot.sh '" + page + "' '" + shot + "' " +
                                std::to_string(width) + " " + std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture;
    ASSERT_TRUE(readPicture(shot, picture)) << shot;
    ASSERT_EQ(picture.width, uint32_t(width));
    ASSERT_EQ(picture.height, uint32_t(height));
    // The selected row (the chef's knife, the fourth row) right of its check box, clear of the menu.
    EXPECT_TRUE(colourNear(picture.at(252, kTitleBarHeight + 3 * 20 + 10), kSelectedRowColour)) << "selected row";
    // The custom view (at 204 in the panel): its preview area's white fill left of the image, and
    // a pixel of the preview in the middle.
    const uint32_t viewTop = kTitleBarHeight + 204;
    EXPECT_TRUE(colourNear(picture.at(10, viewTop + 60), 0xffffff)) << "preview background";
    const std::vector<unsigned char>& pixels = view->previewPixels();
    const size_t at = (static_cast<size_t>(65) * 252 + 126) * 3;
    ASSERT_GT(pixels.size(), at + 2);
    const uint32_t expected = (uint32_t(pixels[at]) << 16) | (uint32_t(pixels[at + 1]) << 8) | pixels[at + 2];
    EXPECT_TRUE(colourNear(picture.at(4 + 126, viewTop + 4 + 65), expected)) << "preview pixel";
    EXPECT_FALSE(colourNear(expected, 0xffffff));
}

// A pop-up menu with an entry longer than the least menu width: the menu is as wide as the entry
// needs and reaches out over the window's right edge, as a real pop-up menu does, instead of being
// cut at the window's edge with its text running past its border.
TEST(UIPicturesMenu, ALongEntryWidensTheMenuBeyondTheWindowUncut)
{
    ASSERT_EQ(std::system("command -v chromium >/dev/null 2>&1"), 0)
        << "chromium is not installed: run scripts/deps.sh (it installs the Debian package chromium)";
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    sampleTree() = SampleTreeModel::catalogue();
    std::string error;
    std::unique_ptr<Widget> panel = makeSampleTreePanel(error);
    ASSERT_NE(panel, nullptr) << error;
    struct Nothing : CActionComponent {
        void DoAction(ActiveContext*, ActionID, const PMPoint&, Widget*) override {}
    };
    ActionManager& actions = ActionManager::current();
    ASSERT_TRUE(actions.AddComponent(0x7f0a0, std::make_unique<Nothing>()));
    const std::u16string longText = u"Mark as place of the structure object and every child";
    ASSERT_TRUE(actions.RegisterAction(0x7f0a1, 0x7f0a0, u"Short"));
    ASSERT_TRUE(actions.RegisterAction(0x7f0a2, 0x7f0a0, longText));
    MenuManager& menus = actions.GetMenuManager();
    menus.AddMenuItem(0x7f0a1, u"LongMenu", 1);
    menus.AddMenuItem(0x7f0a2, u"LongMenu", 2);
    ASSERT_TRUE(menus.PopUpMenu(u"LongMenu", {40, 10}, panel.get()));
    const std::string html = renderHTML(*panel, u"Catalogue");
    menus.dismiss();
    resetToolkit(true);

    const double panelWidth = panel->query<ControlView>()->GetFrame().Width();
    const double menuWidth = menuEntryWidth(longText);
    ASSERT_GT(menuWidth, panelWidth + 40) << "the entry is longer than the panel is wide";
    const std::string page = kPagesDir + "/long-menu.html";
    const std::string shot = kPagesDir + "/long-menu.png";
    ASSERT_TRUE(writeHTML(page, html, error)) << error;
    const int width = static_cast<int>(menuWidth) + 60;
    const int height = 200;
    const std::string command = std::string(KOVA_SOURCE_DIR) + "/scripts/ui-shot.sh '" + page + "' '" + shot + "' " +
                                std::to_string(width) + " " + std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture;
    ASSERT_TRUE(readPicture(shot, picture)) << shot;
    ASSERT_EQ(picture.width, uint32_t(width));
    // The menu starts at the window's left (it cannot fit at the point) below the title bar: the
    // long entry is its second row. Right of the window, the menu's white stands where the page's
    // background would be, and the entry's text is drawn there.
    const uint32_t row = kTitleBarHeight + 10 + 1 + kMenuEntryHeight + kMenuEntryHeight / 2;
    const uint32_t beyond = static_cast<uint32_t>(panelWidth) + 20;
    EXPECT_TRUE(colourNear(picture.at(static_cast<uint32_t>(menuWidth) - 4, row), 0xffffff)) << "the menu's right end";
    EXPECT_TRUE(colourNear(picture.at(static_cast<uint32_t>(menuWidth) + 20, row), kPageBackgroundColour))
        << "the page right of the menu";
    bool text = false;
    for (uint32_t x = beyond; x < static_cast<uint32_t>(menuWidth) - 12; ++x)
        for (uint32_t y = row - 6; y <= row + 6; ++y)
            text = text || (picture.at(x, y) & 0xff) < 0x80;
    EXPECT_TRUE(text) << "the entry's text right of the window's edge";
}

// Scroll bars: a horizontal one's thumb runs across it, a vertical one's down it, 14 high, so a
// vertical bar shows its track below the thumb rather than one dark block; at the end of its
// range the thumb stands at the bar's bottom.
TEST(UIPicturesScrollBar, TheThumbRunsAlongTheBar)
{
    ASSERT_EQ(std::system("command -v chromium >/dev/null 2>&1"), 0)
        << "chromium is not installed: run scripts/deps.sh (it installs the Debian package chromium)";
    const auto make = [](ClassID kind, WidgetID id, const PMRect& frame) {
        std::unique_ptr<Widget> widget = WidgetClasses::current().create(kind, id);
        widget->query<ControlView>()->SetFrame(frame, false);
        return widget;
    };
    std::unique_ptr<Widget> panel = make(kGenericPanelWidgetBoss, 0x7f0b0, {0, 0, 240, 220});
    auto* children = panel->query<PanelControlData>();
    Widget* top = children->AddWidget(make(kScrollBarWidgetBoss, 0x7f0b1, {20, 0, 36, 200}));
    Widget* end = children->AddWidget(make(kScrollBarWidgetBoss, 0x7f0b2, {60, 0, 76, 200}));
    Widget* across = children->AddWidget(make(kScrollBarWidgetBoss, 0x7f0b3, {100, 0, 220, 16}));
    for (Widget* bar : {top, end, across}) {
        bar->query<CounterControlData>()->SetMaximum(10);
        bar->query<CounterControlData>()->SetValue(bar == end ? 10 : 0);
    }
    std::string error;
    const std::string page = kPagesDir + "/scroll-bars.html";
    const std::string shot = kPagesDir + "/scroll-bars.png";
    ASSERT_TRUE(writeHTML(page, renderHTML(*panel, u"Bars"), error)) << error;
    const int height = 220 + kTitleBarHeight;
    const std::string command =
        std::string(KOVA_SOURCE_DIR) + "/scripts/ui-shot.sh '" + page + "' '" + shot + "' 240 " + std::to_string(height);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Picture picture;
    ASSERT_TRUE(readPicture(shot, picture)) << shot;
    ASSERT_EQ(picture.height, uint32_t(height));
    constexpr uint32_t kTrack = 0xd0d0d0, kThumb = 0x8a8a8a;
    const uint32_t y0 = kTitleBarHeight;
    EXPECT_TRUE(colourNear(picture.at(28, y0 + 8), kThumb)) << "the thumb at the top";
    EXPECT_TRUE(colourNear(picture.at(28, y0 + 100), kTrack)) << "the track below it";
    EXPECT_TRUE(colourNear(picture.at(68, y0 + 100), kTrack)) << "the track above the thumb at the end";
    EXPECT_TRUE(colourNear(picture.at(68, y0 + 192), kThumb)) << "the thumb at the bottom";
    EXPECT_TRUE(colourNear(picture.at(108, y0 + 8), kThumb)) << "the horizontal thumb at the left";
    EXPECT_TRUE(colourNear(picture.at(180, y0 + 8), kTrack)) << "its track";
}

} // namespace UIPicturesTest
