// Pictures of dialogs and panels: the sample dialog's page equals the checked-in one, and headless
// chromium draws the pages as they say (title bar, disabled grey, nothing where a hidden widget is,
// the tree, its menu, a long menu and scroll bars).
#include <fcntl.h>
#include <png.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

// The pages the chromium tests below look at, each made as its test wants it.
struct Page {
    std::string html;
    int width = 0;
    int height = 0;
};

// The sample dialog, open, with a name that needs escaping.
Page sampleDialogPage()
{
    registerSampleDialog();
    sampleModel() = SampleModel();
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    Dialog* dialog = DialogMgr::current().CreateNewDialog(sampleDialogResource(), Dialog::Modality::Modeless);
    if (dialog == nullptr) {
        ADD_FAILURE() << "the sample dialog was not made";
        return {};
    }
    dialog->Open();
    dialog->GetDialogPanel()->findWidget(kNameID)->query<StringData>()->Set(u"The catalogue's \"name\"");
    Page page{renderHTML(*dialog), 360, 300 + kTitleBarHeight};
    resetToolkit(false);
    return page;
}

// The tree panel: a tree two levels open with a row selected, the pop-up menu and the custom
// view with an image preview, whose pixels go to `preview`.
Page sampleTreePage(std::vector<unsigned char>* preview = nullptr)
{
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    sampleTree() = SampleTreeModel::catalogue();
    sampleImagesDir() = std::string(KOVA_SOURCE_DIR) + "/samples/images";
    std::string error;
    std::unique_ptr<Widget> panel = makeSampleTreePanel(error);
    if (panel == nullptr) {
        ADD_FAILURE() << error;
        return {};
    }
    WidgetDriver user(panel.get(), "tree");
    EXPECT_TRUE(stageSampleTreePanel(*panel, user));
    Page page{renderHTML(*panel, u"Catalogue"), 260, 360 + kTitleBarHeight};
    const auto* view = dynamic_cast<SamplePreviewView*>(panel->findWidget(kSamplePreviewID)->query<ControlView>());
    ActionManager::current().GetMenuManager().dismiss();
    resetToolkit(false);
    if (preview != nullptr && view != nullptr)
        *preview = view->previewPixels();
    return page;
}

// A pop-up menu with an entry longer than the least menu width, over the sample tree panel.
struct LongMenu {
    std::u16string text = u"Mark as place of the structure object and every child";
    double panelWidth = 0;
    double menuWidth = 0;
};

Page longMenuPage(LongMenu& menu)
{
    UIDriver::current().setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    sampleTree() = SampleTreeModel::catalogue();
    std::string error;
    std::unique_ptr<Widget> panel = makeSampleTreePanel(error);
    if (panel == nullptr) {
        ADD_FAILURE() << error;
        return {};
    }
    struct Nothing : CActionComponent {
        void DoAction(ActiveContext*, ActionID, const PMPoint&, Widget*) override {}
    };
    ActionManager& actions = ActionManager::current();
    EXPECT_TRUE(actions.AddComponent(0x7f0a0, std::make_unique<Nothing>()));
    EXPECT_TRUE(actions.RegisterAction(0x7f0a1, 0x7f0a0, u"Short"));
    EXPECT_TRUE(actions.RegisterAction(0x7f0a2, 0x7f0a0, menu.text));
    MenuManager& menus = actions.GetMenuManager();
    menus.AddMenuItem(0x7f0a1, u"LongMenu", 1);
    menus.AddMenuItem(0x7f0a2, u"LongMenu", 2);
    EXPECT_TRUE(menus.PopUpMenu(u"LongMenu", {40, 10}, panel.get()));
    const std::string html = renderHTML(*panel, u"Catalogue");
    menus.dismiss();
    resetToolkit(true);
    menu.panelWidth = panel->query<ControlView>()->GetFrame().Width();
    menu.menuWidth = menuEntryWidth(menu.text);
    return {html, static_cast<int>(menu.menuWidth) + 60, 200};
}

// Three scroll bars: a vertical one at the top of its range, one at the end, a horizontal one.
Page scrollBarsPage()
{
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
    return {renderHTML(*panel, u"Bars"), 240, 220 + kTitleBarHeight};
}

enum class Shot { Dialog, Tree, LongMenu, ScrollBars };

std::string attributeText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Chromium takes one picture for all the tests below: their pages stand one below the other in
// one page, each in a frame of its own size, and each test reads its own part. A chromium start
// costs seconds, more on a loaded machine, and each test runs in a process of its own: the first
// that wants the picture takes it, holding a lock, and keeps it under a name made from the page's
// bytes; the others, and later runs over the same pages, read it.
::testing::AssertionResult shotOf(Shot which, Picture& picture)
{
    LongMenu menu;
    const std::vector<Page> pages = {sampleDialogPage(), sampleTreePage(), longMenuPage(menu), scrollBarsPage()};
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>body { margin: 0; "
                       "background: #ffffff; } iframe { position: absolute; left: 0; border: 0; }</style>"
                       "</head><body>\n";
    int width = 0;
    int height = 0;
    std::vector<int> tops;
    for (const Page& page : pages) {
        if (page.html.empty())
            return ::testing::AssertionFailure() << "a page was not made";
        tops.push_back(height);
        html += "<iframe scrolling=\"no\" style=\"top: " + std::to_string(height) + "px; width: " +
                std::to_string(page.width) + "px; height: " + std::to_string(page.height) + "px\" srcdoc=\"" +
                attributeText(page.html) + "\"></iframe>\n";
        width = std::max(width, page.width);
        height += page.height;
    }
    html += "</body></html>\n";

    std::ostringstream key;
    key << std::hex << std::hash<std::string>{}(html);
    const std::string shot = kPagesDir + "/pictures-" + key.str() + ".png";
    if (!std::filesystem::exists(shot)) {
        std::filesystem::create_directories(kPagesDir);
        const int lock = ::open((kPagesDir + "/pictures.lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
            return ::testing::AssertionFailure() << "cannot lock " << kPagesDir << "/pictures.lock";
        std::string failure;
        if (!std::filesystem::exists(shot)) {
            // Pictures of earlier pages go.
            std::vector<std::filesystem::path> earlier;
            for (const auto& entry : std::filesystem::directory_iterator(kPagesDir))
                if (entry.path().filename().string().rfind("pictures-", 0) == 0)
                    earlier.push_back(entry.path());
            for (const auto& path : earlier)
                std::filesystem::remove(path);
            const std::string page = kPagesDir + "/pictures-" + key.str() + ".html";
            const std::string taking = kPagesDir + "/pictures-" + key.str() + ".taking.png";
            std::string error;
            if (!writeHTML(page, html, error)) {
                failure = error;
            } else {
                const std::string command = std::string(KOVA_SOURCE_DIR) + "/scripts/ui-shot.sh '" + page + "' '" +
                                            taking + "' " + std::to_string(width) + " " + std::to_string(height);
                if (std::system(command.c_str()) != 0)
                    failure = "failed: " + command;
                else
                    std::filesystem::rename(taking, shot);
            }
        }
        ::flock(lock, LOCK_UN);
        ::close(lock);
        if (!failure.empty())
            return ::testing::AssertionFailure() << failure;
    }

    Picture all;
    if (!readPicture(shot, all))
        return ::testing::AssertionFailure() << "cannot read " << shot;
    const size_t index = static_cast<size_t>(which);
    const Page& page = pages[index];
    if (all.width != uint32_t(width) || all.height != uint32_t(height))
        return ::testing::AssertionFailure() << shot << " is " << all.width << " by " << all.height << ", not "
                                             << width << " by " << height;
    picture.width = uint32_t(page.width);
    picture.height = uint32_t(page.height);
    picture.rgb.clear();
    for (uint32_t y = 0; y < picture.height; ++y) {
        const auto row = all.rgb.begin() + (static_cast<size_t>(tops[index]) + y) * all.width * 3;
        picture.rgb.insert(picture.rgb.end(), row, row + static_cast<size_t>(picture.width) * 3);
    }
    return ::testing::AssertionSuccess();
}

TEST(UIPicturesDialog, ChromiumDrawsTheSampleDialogAsThePageSays)
{
    ASSERT_EQ(std::system("command -v chromium >/dev/null 2>&1"), 0)
        << "chromium is not installed: run scripts/deps.sh (it installs the Debian package chromium)";
    Picture picture;
    ASSERT_TRUE(shotOf(Shot::Dialog, picture));
    ASSERT_EQ(picture.width, 360u);
    ASSERT_EQ(picture.height, uint32_t(300 + kTitleBarHeight));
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
    std::vector<unsigned char> pixels;
    const Page page = sampleTreePage(&pixels);
    EXPECT_NE(page.html.find("<div class=\"menu\""), std::string::npos);
    EXPECT_NE(page.html.find("selected-row"), std::string::npos);

    Picture picture;
    ASSERT_TRUE(shotOf(Shot::Tree, picture));
    ASSERT_EQ(picture.width, 260u);
    ASSERT_EQ(picture.height, uint32_t(360 + kTitleBarHeight));
    // The selected row (the chef's knife, the fourth row) right of its check box, clear of the menu.
    EXPECT_TRUE(colourNear(picture.at(252, kTitleBarHeight + 3 * 20 + 10), kSelectedRowColour)) << "selected row";
    // The custom view (at 204 in the panel): its preview area's white fill left of the image, and
    // a pixel of the preview in the middle.
    const uint32_t viewTop = kTitleBarHeight + 204;
    EXPECT_TRUE(colourNear(picture.at(10, viewTop + 60), 0xffffff)) << "preview background";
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
    LongMenu menu;
    longMenuPage(menu);
    const double panelWidth = menu.panelWidth;
    const double menuWidth = menu.menuWidth;
    ASSERT_GT(menuWidth, panelWidth + 40) << "the entry is longer than the panel is wide";
    Picture picture;
    ASSERT_TRUE(shotOf(Shot::LongMenu, picture));
    ASSERT_EQ(picture.width, uint32_t(static_cast<int>(menuWidth) + 60));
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
    Picture picture;
    ASSERT_TRUE(shotOf(Shot::ScrollBars, picture));
    const int height = 220 + kTitleBarHeight;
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
