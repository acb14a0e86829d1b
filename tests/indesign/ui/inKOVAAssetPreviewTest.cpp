// The tree panels' drawing views and asset options: the asset preview (placeholder, a previewed
// file drawn once, the buffer kept for a same-size file), the object-type icon (GIF pixels by
// highlight, PNG icons written once as working files under a safe name), the byte-vector stream,
// and the asset options panel (entries standing for options, the stored option shown on attach).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "IinKOVALogicCmd.h"
#include "UIPlugInFixture.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAIconUtils.h"
#include "goxKOVAStringUtils.h"
#include "host/IPMStream.h"
#include "host/ImageImport.h"
#include "host/MemoryXferBytes.h"
#include "host/ui/Appearance.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAAssetOptions.h"
#include "inKOVAAssetPreview.h"
#include "support/PngFile.h"

namespace {

using host::ui::GraphicsPort;
using host::ui::InterfaceColors;
using host::ui::Widget;

// A widget carrying a custom view with the data the views read.
template <class View>
std::unique_ptr<Widget> viewWidget(double width, double height)
{
    // The views reach their icon name and file through interfaces on their own widget, so both
    // data objects are attached whichever view is built, and a test fills in the one it needs.
    auto widget = std::make_unique<Widget>(0, host::ui::WidgetKind::CustomView);
    widget->setInterface(host::ui::IID_ICONTROLVIEW, std::make_unique<View>());
    widget->setInterface(host::ui::IID_IWIDGETSTRINGDATA, std::make_unique<host::ui::WidgetStringData>());
    widget->setInterface(host::ui::IID_IWIDGETSYSFILEDATA, std::make_unique<host::ui::WidgetSysFileData>());
    // The frame starts at the origin, so its right and bottom edges are also the width and height
    // the view draws into.
    widget->query<host::ui::ControlView>()->SetFrame({0, 0, width, height});
    return widget;
}

// Builds the text of a colour operation from the interface colour's three components, formatted
// with portNumber, so a test can name a colour by its index and still compare against the port's
// recorded text.
std::string colourOp(int32_t index)
{
    const host::ui::RGBColor c = InterfaceColors::get(index);
    return "setrgbcolor " + host::ui::portNumber(c.red) + " " + host::ui::portNumber(c.green) + " " +
           host::ui::portNumber(c.blue);
}

// Matches by prefix: rfind with position 0 can only find the text at the start of a line. "image
// 50x50" therefore matches whatever follows the size, but a shortened size such as "image 60x4"
// would also match "image 60x40".
bool hasOp(const GraphicsPort& port, const std::string& op)
{
    for (const std::string& line : port.operations())
        if (line.rfind(op, 0) == 0)
            return true;
    return false;
}

class PreviewViews : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        // Comes after the base set-up, so that nothing installed there can replace the null
        // utility these tests run with.
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        // The failures are held statically, outside the fixture, so they are cleared here to keep
        // one test's files from affecting the next.
        host::ImagePreviews::clearFailures();
    }
    std::string writePNG(const std::string& name, uint32_t width, uint32_t height)
    {
        const std::string path = fHome.path() + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before its path is returned.
        std::ofstream(path, std::ios::binary) << kovatest::pngBytes(width, height);
        return path;
    }
    // Each call records into a new port, so a check on the result sees the operations of that one
    // draw and none left from an earlier one.
    static GraphicsPort draw(Widget& widget)
    {
        GraphicsPort port;
        widget.query<host::ui::ControlView>()->Draw(&port);
        return port;
    }
};

}  // namespace

TEST_F(PreviewViews, ThePreviewShowsThePlaceholderThenAFileRenderedOnceAndReusesItsBuffer)
{
    // The view is wider but less tall than the placeholder, which gives the centring offsets
    // different signs: (60 - 50) / 2 = 5 across and (40 - 50) / 2 = -5 down.
    auto widget = viewWidget<inKOVAAssetPreviewCustomView>(60, 40);
    auto* view = widget->query<inKOVAAssetPreviewCustomView>();
    auto* file = widget->query<host::ui::WidgetSysFileData>();

    // No file: the 50 × 50 placeholder centred on colour 3.
    GraphicsPort none = draw(*widget);
    EXPECT_TRUE(hasOp(none, colourOp(InterfaceColors::kPanelBackground)));
    EXPECT_TRUE(hasOp(none, "image 50x50"));
    EXPECT_TRUE(hasOp(none, "translate 5 -5"));
    EXPECT_TRUE(view->currentFile().IsEmpty());

    // A previewed file: rendered at the view's size on colour 0.
    const std::string a = writePNG("a.png", 8, 8), b = writePNG("b.png", 4, 4);
    file->Set(host::IDFile(a));
    // The decode count is shared by all previews, so the checks below compare against this
    // starting value and not against fixed numbers.
    const int32_t decodes = host::ImagePreviews::decodeCount();
    GraphicsPort shown = draw(*widget);
    EXPECT_TRUE(hasOp(shown, colourOp(InterfaceColors::kPreviewBackground)));
    EXPECT_TRUE(hasOp(shown, "image 60x40"));
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 1);
    // Kept only to compare addresses after the next file is drawn; its pixels are not read through
    // this pointer.
    const unsigned char* buffer = view->buffer();

    // The same file again renders nothing new; a new file of the same size keeps the buffer.
    GraphicsPort again = draw(*widget);
    EXPECT_TRUE(hasOp(again, "image 60x40"));
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 1);
    // The two files differ in their own size, 8 × 8 and 4 × 4, but both are rendered at the view's
    // 60 × 40. It is the rendered size that decides whether the buffer can stay.
    file->Set(host::IDFile(b));
    draw(*widget);
    EXPECT_EQ(host::ImagePreviews::decodeCount(), decodes + 2);
    EXPECT_EQ(view->buffer(), buffer);
    EXPECT_EQ(view->currentFile(), host::IDFile(b));

    // A new size makes a new record on the next new file.
    widget->query<host::ui::ControlView>()->SetFrame({0, 0, 30, 20});
    // The view last drew b.png, so a.png counts as a new file again although it was rendered
    // earlier.
    file->Set(host::IDFile(a));
    EXPECT_TRUE(hasOp(draw(*widget), "image 30x20"));

    // A file no provider previews, and a missing one, fall back to the placeholder.
    for (const std::string& path : {fHome.path() + "/missing.png", fHome.path() + "/c.txt"}) {
        SCOPED_TRACE(path);
        // The text file exists when its turn comes, so its fallback is due to what it is, while
        // missing.png is never created and falls back because it is absent.
        std::ofstream(fHome.path() + "/c.txt") << "text";
        file->Set(host::IDFile(path));
        GraphicsPort fallback = draw(*widget);
        EXPECT_TRUE(hasOp(fallback, "image 50x50"));
        // The view showed a.png before this loop. An empty current file shows that the old preview
        // is dropped and not kept under the new path.
        EXPECT_TRUE(view->currentFile().IsEmpty());
    }
}

TEST_F(PreviewViews, AGIFIconDrawsItsNormalPixelsAndAfterHiliteItsHighlightedOnes)
{
    auto widget = viewWidget<inKOVAUIObjTypeIconCustomView>(20, 20);
    auto* view = widget->query<inKOVAUIObjTypeIconCustomView>();
    // The name has to be in the widget before afterApplyToWidget runs, since the view takes its
    // icon from there. A GIF is drawn from decoded pixels, so no working file path results.
    widget->query<host::ui::WidgetStringData>()->Set(u"folderc.gif");
    view->afterApplyToWidget();
    EXPECT_EQ(view->pngArtPath(), "");

    goxKOVAIconUtils::goxKOVAUIData* entry = goxKOVAIconUtils::getIconData(L"folderc.gif");
    ASSERT_NE(entry, nullptr);
    // The expected SVG of the icon's buffer drawn centred in the 20 × 20 view.
    const auto expected = [&](std::vector<unsigned char>& pixels) {
        GraphicsPort port;
        // Centres the 16 × 13 icon in the 20 × 20 view: 10 - 8 = 2 across and 10 - 6.5 = 3.5 down.
        // Dividing by 2.0 keeps the half that integer division would lose.
        port.translate(10 - 16 / 2.0, 10 - 13 / 2.0);
        host::ui::AGMImageRecord record;
        record.bounds = {0, 0, 16, 13};
        record.baseAddr = pixels.data();
        // Three bytes for each pixel and no padding, so a row takes 48 bytes.
        record.byteWidth = 16 * 3;
        port.drawImage(record);
        return port.svg();
    };
    // Only state 1 highlights. State 2 comes straight after it, so the last case also proves that
    // the highlight is taken back.
    const struct {
        int16_t state;
        bool highlighted;
        int32_t background;
    } cases[] = {{0, false, InterfaceColors::kPanelBackground}, {1, true, InterfaceColors::kHighlightBackground},
                 {2, false, InterfaceColors::kPanelBackground}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        view->Hilite(c.state);
        EXPECT_EQ(view->isHighlighted(), c.highlighted);
        GraphicsPort port = draw(*widget);
        EXPECT_TRUE(hasOp(port, colourOp(c.background)));
        // Stops the test before the buffers are used: expected wraps them as 16 × 13 pixels
        // without looking at their length, so they must be filled by then.
        ASSERT_TRUE(entry->isDecoded());
        // The icon's drawing is searched for within the port's output because the view also paints
        // its background there.
        EXPECT_NE(port.svg().find(expected(c.highlighted ? entry->alternateBuffer : entry->imageBuffer)),
                  std::string::npos);
    }
    // The alternate pixels differ (transparent pixels take the highlight colour).
    EXPECT_NE(entry->imageBuffer, entry->alternateBuffer);
}

TEST_F(PreviewViews, AnIconNoOneDrawsFallsBackToMissingIcon)
{
    auto widget = viewWidget<inKOVAUIObjTypeIconCustomView>(20, 20);
    auto* view = widget->query<inKOVAUIObjTypeIconCustomView>();
    // No afterApplyToWidget call follows, so the draw itself has to look up the name and settle on
    // the fallback.
    widget->query<host::ui::WidgetStringData>()->Set(u"NoSuchType");
    GraphicsPort port = draw(*widget);
    EXPECT_EQ(view->iconName(), L"MissingIcon.gif");
    EXPECT_TRUE(hasOp(port, "image 20x20"));
}

TEST_F(PreviewViews, APNGIconIsWrittenOnceUnderASafeNameAndDrawnByTheHost)
{
    // pngBytes returns a string while the icon data takes unsigned bytes, so the lambda copies
    // them over once and lets the result stay const.
    const std::vector<unsigned char> png = [] {
        const std::string bytes = kovatest::pngBytes(12, 12);
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }();
    const std::string tmp = fHome.processFolder() + "tmp/";
    struct Case {
        std::wstring name;
        std::string file;  // in the working folder
    };
    // The file name is the icon name with each slash turned into an underscore and ".png" added,
    // even where the name already ends so. Dots next to other text stay, as in ".._escape", but
    // the name ".." alone becomes "__", so it no longer means the parent folder.
    const Case cases[] = {
        {L"EntityNode.png", "EntityNode.png.png"},
        {L"../escape", ".._escape.png"},
        {L"a/b", "a_b.png"},
        {L"..", "__.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.name));
        // The first icon is not added here, so it has to come from the data already available; the
        // other names exist only through this call.
        if (c.name != L"EntityNode.png")
            goxUIDBFacadeTestAccess::addIconData(c.name, new goxKOVAIconUtils::goxKOVAUIData(png));
        auto widget = viewWidget<inKOVAUIObjTypeIconCustomView>(20, 20);
        auto* view = widget->query<inKOVAUIObjTypeIconCustomView>();
        // Copies the name character by character, which is enough because these names are plain
        // ASCII.
        widget->query<host::ui::WidgetStringData>()->Set(std::u16string(c.name.begin(), c.name.end()));
        view->afterApplyToWidget();
        EXPECT_EQ(view->pngArtPath(), tmp + c.file);
        ASSERT_TRUE(std::filesystem::exists(tmp + c.file));
        // Taken before the first draw, so the comparison at the end of the loop covers both draws
        // and not just the second.
        const auto written = std::filesystem::last_write_time(tmp + c.file);
        EXPECT_TRUE(hasOp(draw(*widget), "pngart " + c.file));
        // Drawing again writes nothing.
        draw(*widget);
        EXPECT_EQ(std::filesystem::last_write_time(tmp + c.file), written);
    }
    // Nothing left the working folder.
    EXPECT_FALSE(std::filesystem::exists(fHome.processFolder() + "escape.png"));
}

TEST(VecCharXfer, ReadsAndSeeksWithinItsVector)
{
    const std::vector<unsigned char> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    VecCharXfer stream(bytes);
    unsigned char buffer[16] = {};
    // Each byte is its index plus one, so position 6 holds 7. Four bytes remain from there, and a
    // request for ten returns those four and sets the end-of-file state.
    EXPECT_EQ(stream.Seek(6, host::IXferBytes::kSeekFromStart), 6u);
    EXPECT_EQ(stream.Read(buffer, 10), 4u);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(stream.GetStreamState(), host::IXferBytes::kStreamStateEOF);
    EXPECT_EQ(stream.Read(buffer, 10), 0u);
    EXPECT_EQ(stream.Read(buffer, 0), 0u);
    // The seeks run in order, each from where the last one ended: 3, then 3 + 2 = 5, then 10 - 1 =
    // 9. Next 9 + 50 = 59 is cut to the length 10, as is 20 from the start, and the unknown origin
    // leaves the position at 10.
    const struct {
        int32_t offset;
        host::IXferBytes::SeekFromWhere from;
        uint32_t position;
    } seeks[] = {
        {3, host::IXferBytes::kSeekFromStart, 3},  {2, host::IXferBytes::kSeekFromCurrent, 5},
        {-1, host::IXferBytes::kSeekFromEnd, 9},   {50, host::IXferBytes::kSeekFromCurrent, 10},
        {20, host::IXferBytes::kSeekFromStart, 10}, {0, static_cast<host::IXferBytes::SeekFromWhere>(3), 10},
    };  // 3: no place to seek from, yet a value the type holds (7 would lie outside it)
    for (const auto& s : seeks)
        EXPECT_EQ(stream.Seek(s.offset, s.from), s.position) << s.offset;
    // Moving back from the end also clears the end-of-file state left by the reads above.
    stream.Seek(0, host::IXferBytes::kSeekFromStart);
    EXPECT_EQ(stream.GetStreamState(), host::IXferBytes::kStreamStateGood);
    // The position is 0 with ten bytes ahead, so the empty read that follows is due to this call
    // alone. Writing stores nothing either.
    stream.SetEndOfStream();
    EXPECT_EQ(stream.Read(buffer, 1), 0u);
    EXPECT_EQ(stream.Write(buffer, 1), 0u);
}

namespace {

// The asset options panel: the drop-down of five options and one value field per entry.
class AssetOptionsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options and observer sit on the same panel widget, where the observer can find the
        // stored options and the child controls it has to keep in step.
        fPanel = host::ui::WidgetClasses::current().create(host::ui::kGenericPanelWidgetBoss, 1);
        fPanel->setInterface(IinKOVAAssetOptions::kIID, std::make_unique<inKOVAAssetOptionsPersist>());
        fPanel->setInterface(host::ui::IID_IOBSERVER, std::make_unique<inKOVAAssetOptionsObserver>());
        auto* pcd = fPanel->query<host::ui::PanelControlData>();
        auto dropDown = host::ui::WidgetClasses::current().create(host::ui::kDropDownListWidgetBoss, 2);
        for (const char16_t* entry : {u"Keep", u"Fit", u"Fill", u"Width", u"Scale"})
            dropDown->query<host::ui::StringListControlData>()->AddString(entry, -1, false, false);
        // The drop-down must be added first: the helpers rely on it being child 0, which makes the
        // field for entry n child n + 1.
        pcd->AddWidget(std::move(dropDown));
        for (int i = 0; i < 5; ++i)
            pcd->AddWidget(host::ui::WidgetClasses::current().create(host::ui::kNumberEditBoxWidgetBoss, 10 + i));
    }
    inKOVAAssetOptionsPersist& options() { return *fPanel->query<inKOVAAssetOptionsPersist>(); }
    inKOVAAssetOptionsObserver& observer() { return *fPanel->query<inKOVAAssetOptionsObserver>(); }
    Widget& child(int i) { return *fPanel->query<host::ui::PanelControlData>()->GetWidget(i); }
    int32_t selectedEntry() { return child(0).query<host::ui::DropDownListController>()->GetSelected(); }
    // The one value field shown (-1: none or several).
    int shownField()
    {
        int shown = -1, count = 0;
        for (int i = 1; i <= 5; ++i)
            if (child(i).query<host::ui::ControlView>()->IsVisible(false)) {
                shown = i;
                ++count;
            }
        return count == 1 ? shown : -1;
    }
    std::unique_ptr<Widget> fPanel;
};

}  // namespace

TEST_F(AssetOptionsPanel, AttachShowsTheStoredOptionsEntryAndField)
{
    // Stored option and entry number agree except for option 5, which stands for entry 2. The
    // field is the entry plus one, so option 5 shows field 3.
    const struct {
        int32_t stored;
        int32_t entry;
        int field;
    } cases[] = {{4, 4, 5}, {0, 0, 1}, {1, 1, 2}, {3, 3, 4}, {5, 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        options().setSizeOption(c.stored);
        options().setOptionValue(25);
        // The options are set before attaching, because attaching is what brings the stored values
        // into the controls. The detach at the end of the pass lets the next case start the same
        // way.
        observer().AutoAttach();
        EXPECT_EQ(selectedEntry(), c.entry);
        EXPECT_EQ(shownField(), c.field);
        EXPECT_EQ(child(c.field).query<host::ui::TextValue>()->GetTextValue(), 25);
        observer().AutoDetach();
    }
}

TEST_F(AssetOptionsPanel, ANewPanelShowsEntryFourWithValueZero)
{
    EXPECT_EQ(options().getSizeOption(), 4);
    EXPECT_EQ(options().getOptionValue(), 0.0);
    observer().AutoAttach();
    EXPECT_EQ(selectedEntry(), 4);
    EXPECT_EQ(shownField(), 5);
    EXPECT_EQ(child(5).query<host::ui::TextValue>()->GetTextValue(), 0);
    // Filling the controls on attach must not come back through the observer as a user's change,
    // or merely opening the panel would mark the options as modified.
    EXPECT_FALSE(options().isDirty());
}

TEST_F(AssetOptionsPanel, ChoosingAnEntryStoresItsOptionAndTypingStoresTheValue)
{
    observer().AutoAttach();
    // A new panel stands on entry 4, so the cases begin with 2 and leave 4 for last; each choice
    // differs from the one before it and is a real change.
    const struct {
        int32_t entry;
        int32_t option;
        int field;
    } cases[] = {{2, 5, 3}, {0, 0, 1}, {3, 3, 4}, {1, 1, 2}, {4, 4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        child(0).query<host::ui::DropDownListController>()->Select(c.entry);
        EXPECT_EQ(options().getSizeOption(), c.option);
        EXPECT_EQ(shownField(), c.field);
    }
    // Entry 2 shows field 3, which is the child the typed text goes into below.
    child(0).query<host::ui::DropDownListController>()->Select(2);
    child(3).query<host::ui::TextControlData>()->userEdit(u"150");
    EXPECT_EQ(options().getOptionValue(), 150.0);
    EXPECT_TRUE(options().isDirty());
    // Detached, changes store nothing.
    observer().AutoDetach();
    // Entry 0 would store option 0 if the observer still listened, so the 5 left from entry 2
    // shows that it does not.
    child(0).query<host::ui::DropDownListController>()->Select(0);
    EXPECT_EQ(options().getSizeOption(), 5);
}

TEST(AssetOptionsPersist, StreamsTheOptionThenTheValue)
{
    inKOVAAssetOptionsPersist written;
    written.setSizeOption(5);
    written.setOptionValue(150.5);
    host::MemoryXferBytes bytes;
    host::IPMStream out(bytes, host::IPMStream::kWriting);
    written.ReadWrite(out);
    // The setters changed both defaults and so marked the object; writing it out clears that mark.
    EXPECT_FALSE(written.isDirty());
    // Writing left the position behind the data, and the same bytes are read next, so the stream
    // has to go back to its start.
    bytes.Seek(0, host::IXferBytes::kSeekFromStart);
    // Starts with option 4 and value 0, so the 5 and 150.5 found later can only have come from the
    // stream.
    inKOVAAssetOptionsPersist read;
    host::IPMStream in(bytes, host::IPMStream::kReading);
    read.ReadWrite(in);
    EXPECT_EQ(read.getSizeOption(), 5);
    EXPECT_EQ(read.getOptionValue(), 150.5);
    // A setter given the current value marks nothing.
    read.setSizeOption(5);
    read.setOptionValue(150.5);
    EXPECT_FALSE(read.isDirty());
}
