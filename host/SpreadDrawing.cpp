#include "host/SpreadDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "host/Adornments.h"
#include "host/Graphics.h"
#include "host/HostText.h"
#include "host/Interactive.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Table.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TransformUtils.h"
#include "host/ui/GraphicsPort.h"

namespace host {

namespace {

// Numbers with at most three decimals, without trailing zeros: the same on every machine.
std::string num(double v)
{
    return HostText::decimal(v, 3);
}

std::string matrix(const PMMatrix& m)
{
    return "matrix(" + num(m.a) + " " + num(m.b) + " " + num(m.c) + " " + num(m.d) + " " + num(m.tx) + " " +
           num(m.ty) + ")";
}

// A swatch's colour at a tint (mixed with white), as #rrggbb; "none" without a swatch.
std::string colour(const Database& db, UID swatch, double tint)
{
    const Swatch* s = db.query<Swatch>(swatch);
    if (!s || s->name == u"[None]" || s->rgb.size() != 3)
        return "none";
    const double t = std::clamp(tint, 0.0, 100.0) / 100;
    char buffer[8];
    int channel[3];
    for (int i = 0; i < 3; ++i)
        channel[i] = static_cast<int>(std::lround(255 * (1 - t * (1 - std::clamp(s->rgb[static_cast<size_t>(i)], 0.0, 1.0)))));
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel[0], channel[1], channel[2]);
    return buffer;
}

// Standard Base64 with padding, for data URIs.
std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                           (two ? static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += two ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// The outline of a path kind within bounds, as an SVG element without its paint (open at the end).
std::string shapeElement(int32_t kind, const PMRect& b)
{
    if (kind == PathGeometry::kOval)
        return "<ellipse cx=\"" + num(b.left + b.Width() / 2) + "\" cy=\"" + num(b.top + b.Height() / 2) + "\" rx=\"" +
               num(b.Width() / 2) + "\" ry=\"" + num(b.Height() / 2) + "\"";
    if (kind == PathGeometry::kLine)
        return "<line x1=\"" + num(b.left) + "\" y1=\"" + num(b.top) + "\" x2=\"" + num(b.right) + "\" y2=\"" +
               num(b.bottom) + "\"";
    return "<rect x=\"" + num(b.left) + "\" y=\"" + num(b.top) + "\" width=\"" + num(b.Width()) + "\" height=\"" +
           num(b.Height()) + "\"" + (kind == PathGeometry::kRoundedRectangle ? " rx=\"6\"" : "");
}

class Drawer {
public:
    Drawer(const Database& db, const std::string& linkFolder) : fDb(db), fLinkFolder(linkFolder) {}

    // The spread, seen whole or through the view (pasteboard coordinates).
    std::string draw(UID spreadUID, const PMRect* view = nullptr)
    {
        const Spread* spread = fDb.query<Spread>(spreadUID);
        const Hierarchy* layers = fDb.query<Hierarchy>(spreadUID);
        if (!spread || !layers)
            return {};
        const PMRect board = view ? *view : LayoutEngine::pasteboardBounds(fDb, spreadUID);
        fOut << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << num(board.left) << " " << num(board.top) << " "
             << num(board.Width()) << " " << num(board.Height()) << "\" width=\"" << num(board.Width()) << "\" height=\""
             << num(board.Height()) << "\" font-family=\"sans-serif\">\n";
        fOut << "<rect class=\"pasteboard\" x=\"" << num(board.left) << "\" y=\"" << num(board.top) << "\" width=\""
             << num(board.Width()) << "\" height=\"" << num(board.Height()) << "\" fill=\"#e8e8e8\"/>\n";
        for (int32_t i = 0; i < spread->GetNumPages(); ++i)
            drawPage(spread->GetNthPageUID(i));
        for (size_t i = 1; i < layers->children.size(); ++i)
            drawLayer(layers->children[i]);
        drawLabels();
        fOut << "</svg>\n";
        return fOut.str();
    }

private:
    void drawPage(UID page)
    {
        const Geometry* g = fDb.query<Geometry>(page);
        if (!g)
            return;
        const PMRect b = g->bounds;
        const PMMatrix m = TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&fDb), page));
        fOut << "<g class=\"page\" id=\"page-" << page << "\" transform=\"" << matrix(m) << "\">\n";
        fOut << " <rect x=\"" << num(b.left) << "\" y=\"" << num(b.top) << "\" width=\"" << num(b.Width())
             << "\" height=\"" << num(b.Height()) << "\" fill=\"white\" stroke=\"black\" stroke-width=\"0.5\"/>\n";
        const Margins* margins = fDb.query<Margins>(page);
        const Columns* columns = fDb.query<Columns>(page);
        if (margins) {
            const PMRect inner{b.left + margins->left, b.top + margins->top, b.right - margins->right, b.bottom - margins->bottom};
            fOut << " <rect class=\"margins\" x=\"" << num(inner.left) << "\" y=\"" << num(inner.top) << "\" width=\""
                 << num(inner.Width()) << "\" height=\"" << num(inner.Height())
                 << "\" fill=\"none\" stroke=\"#d000d0\" stroke-width=\"0.5\"/>\n";
            for (size_t i = 0; columns && i < columns->edges.size(); ++i) {
                const double at = columns->edges[i];
                if (columns->stacked)
                    line(inner.left, inner.top + at, inner.right, inner.top + at);
                else
                    line(inner.left + at, inner.top, inner.left + at, inner.bottom);
            }
        }
        std::u16string number;
        if (const PageList* pages = fDb.query<PageList>(fDb.GetRootUID()))
            pages->GetPageString(page, &number, true);
        fOut << " <text x=\"" << num(b.left + b.Width() / 2) << "\" y=\"" << num(b.bottom + 14)
             << "\" font-size=\"10\" text-anchor=\"middle\">"
             << HostText::markupEscaped(number.empty() ? u"master" : number) << "</text>\n";
        fOut << "</g>\n";
    }

    void line(double x1, double y1, double x2, double y2)
    {
        fOut << " <line class=\"column\" x1=\"" << num(x1) << "\" y1=\"" << num(y1) << "\" x2=\"" << num(x2) << "\" y2=\""
             << num(y2) << "\" stroke=\"#8040ff\" stroke-width=\"0.5\"/>\n";
    }

    void drawLayer(UID spreadLayer)
    {
        const SpreadLayer* layer = fDb.query<SpreadLayer>(spreadLayer);
        const Hierarchy* h = fDb.query<Hierarchy>(spreadLayer);
        if (!layer || !h)
            return;
        const PMMatrix m = TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&fDb), spreadLayer));
        fOut << "<g class=\"layer\" data-layer=\"" << HostText::markupEscaped(layer->GetName()) << "\" transform=\""
             << matrix(m) << "\""
             << (layer->IsVisible() ? "" : " visibility=\"hidden\"") << ">\n";
        fHidden += layer->IsVisible() ? 0 : 1;
        for (UID item : h->children)
            drawItem(item, 1);
        fHidden -= layer->IsVisible() ? 0 : 1;
        fOut << "</g>\n";
    }

    // The item numbers, small, over everything at the top left corner of each shown item's
    // bounds on the pasteboard: the same size whatever the item's scale, never clipped by a frame.
    // No number stands over another: one that would touch a number already placed moves right,
    // past it, so that items sharing a corner (a frame and its picture) or with corners close
    // together show their numbers one beside the other.
    void drawLabels()
    {
        if (fLabels.empty())
            return;
        constexpr double kSize = 6;
        // The widest digit of a sans-serif face at that size (DejaVu Sans: 0.636 em), the white
        // outline around each number, and the space between two numbers side by side.
        constexpr double kDigit = 3.9;
        constexpr double kOutline = 0.75;
        constexpr double kGap = 2;
        struct Box {
            double left, top, right, bottom;
        };
        std::vector<Box> placed;
        placed.reserve(fLabels.size());
        fOut << "<g class=\"labels\" font-size=\"" << num(kSize)
             << "\" fill=\"#404040\" stroke=\"white\" stroke-width=\"1.5\" paint-order=\"stroke\">\n";
        for (const auto& [corner, item] : fLabels) {
            const std::string text = std::to_string(item);
            const double width = kDigit * static_cast<double>(text.size());
            Box box{corner.x + 1.5 - kOutline, corner.y - kOutline, corner.x + 1.5 + width + kOutline,
                    corner.y + kSize + kOutline};
            // Each move passes one number to its right: the number ends up free of all of them.
            for (bool moved = true; moved;) {
                moved = false;
                for (const Box& other : placed) {
                    if (box.left < other.right + kGap && other.left < box.right + kGap && box.top < other.bottom &&
                        other.top < box.bottom) {
                        const double shift = other.right + kGap - box.left;
                        box.left += shift;
                        box.right += shift;
                        moved = true;
                    }
                }
            }
            placed.push_back(box);
            fOut << " <text class=\"label\" x=\"" << num(box.left + kOutline) << "\" y=\"" << num(corner.y + kSize)
                 << "\">" << text << "</text>\n";
        }
        fOut << "</g>\n";
    }

    void drawItem(UID item, int depth)
    {
        const Geometry* g = fDb.query<Geometry>(item);
        const Hierarchy* h = fDb.query<Hierarchy>(item);
        // A text frame answers with its spline's geometry: the spline draws it.
        if (!g || !h || depth > 64 || g->GetUID() != item)
            return;
        const std::string indent(static_cast<size_t>(depth), ' ');
        const ClassID cls = fDb.GetClass(item);
        const char* kind = cls == kSplineItemBoss ? "frame"
                           : cls == kGroupItemBoss ? "group"
                           : cls == kButtonItemBoss ? "button"
                           : cls == kMultiStateObjectBoss ? "multi-state" : "item";
        fOut << indent << "<g class=\"" << kind << "\" id=\"item-" << item << "\" transform=\"" << matrix(g->innerToParent)
             << "\">\n";
        // Its number, before its children's: a frame's stands before its picture's.
        if (fHidden == 0) {
            const PMRect b = TransformUtils::InnerToPasteboardMatrix(UIDRef(const_cast<Database*>(&fDb), item))
                                 .transform(g->GetBoundingBox());
            fLabels.emplace_back(PMPoint(b.left, b.top), item);
        }
        if (cls == kImageItemBoss)
            drawImage(item, *g, indent);
        else if (!Geometry::isGroupClass(cls))
            drawShape(item, *g, indent);
        drawText(item, indent);
        for (size_t i = 0; i < h->children.size(); ++i) {
            const UID child = h->children[i];
            // A multi-state object shows its active state (its first without states); the others
            // are drawn hidden.
            const bool hidden = cls == kMultiStateObjectBoss && child != Interactive::shownStateItem(fDb, item, h->children);
            // An image placed in a frame shows only within the frame's outline.
            const bool clipped = fDb.GetClass(child) == kImageItemBoss && !Geometry::isGroupClass(cls);
            if (hidden) {
                fOut << indent << " <g visibility=\"hidden\">\n";
                ++fHidden;
            }
            if (clipped) {
                const PathGeometry* path = fDb.query<PathGeometry>(item);
                fOut << indent << " <clipPath id=\"clip-" << child << "\">"
                     << shapeElement(path ? path->kind : PathGeometry::kRectangle, g->bounds) << "/></clipPath>\n";
                fOut << indent << " <g clip-path=\"url(#clip-" << child << ")\">\n";
            }
            drawItem(child, depth + (hidden ? 2 : 1) + (clipped ? 1 : 0));
            if (clipped)
                fOut << indent << " </g>\n";
            if (clipped && imageURI(child).empty())
                drawMissingLink(g->bounds, indent);
            if (hidden) {
                fOut << indent << " </g>\n";
                --fHidden;
            }
        }
        drawAdornments(item, indent);
        fOut << indent << "</g>\n";
    }

    // The item's adornments, as a layout view draws them on screen, through a port in the item's
    // inner coordinates.
    void drawAdornments(UID item, const std::string& indent)
    {
        const PageItemAdornmentList* list = fDb.query<PageItemAdornmentList>(item);
        if (!list || list->entries.empty())
            return;
        ui::GraphicsPort port;
        GraphicsData graphics{&port};
        const UIDRef shape(const_cast<Database*>(&fDb), item);
        for (const AdornmentEntry& entry : list->entries)
            if (const std::unique_ptr<IAdornmentShape> adornment = AdornmentRegistry::create(entry.adornment))
                adornment->DrawAdornment(shape, entry.drawOrder, &graphics, 0);
        const std::string drawn = port.svg();
        if (!drawn.empty())
            fOut << indent << " <g class=\"adornment\">\n" << drawn << indent << " </g>\n";
    }

    void drawShape(UID item, const Geometry& g, const std::string& indent)
    {
        const GraphicStyle* style = fDb.query<GraphicStyle>(item);
        const PathGeometry* path = fDb.query<PathGeometry>(item);
        const std::string fill = style ? colour(fDb, style->fillSwatch, style->fillTint) : "none";
        const double weight = style ? style->strokeWeight : 0;
        // Frames without a stroke are drawn with a thin dashed outline, as an empty frame is shown.
        const std::string stroke = weight > 0 ? "stroke=\"" + colour(fDb, style->strokeSwatch, 100) + "\" stroke-width=\"" +
                                                    num(weight) + "\""
                                              : "stroke=\"#2060ff\" stroke-width=\"0.5\" stroke-dasharray=\"4 2\"";
        const int32_t kind = path ? path->kind : PathGeometry::kRectangle;
        fOut << indent << " " << shapeElement(kind, g.bounds);
        fOut << " fill=\"" << fill << "\" " << stroke << "/>\n";
    }

    // The linked file of an image item as a data URI of its bytes; empty when the link is missing
    // or its file cannot be read as a PNG or JPEG image.
    const std::string& imageURI(UID image)
    {
        const auto known = fImages.find(image);
        if (known != fImages.end())
            return known->second;
        std::string& uri = fImages[image];
        const LinkObject* object = fDb.query<LinkObject>(image);
        const Link* link = object ? fDb.query<Link>(object->link) : nullptr;
        if (!link)
            return uri;
        std::string path = link->GetFullPath();
        if (fDb.sourcePath().empty() && !fLinkFolder.empty() && std::filesystem::path(path).is_relative())
            path = (std::filesystem::path(fLinkFolder) / path).lexically_normal().string();
        ImageInfo info;
        bool isImage = false;
        std::string error;
        if (!ImageReader::read(path, info, isImage, error) || !isImage)
            return uri;
        const auto stream = StreamUtil::CreateFileStreamRead(IDFile(path));
        if (!stream)
            return uri;
        uri = std::string("data:image/") + (info.format == "PNG" ? "png" : "jpeg") + ";base64," + base64(stream->bytes());
        return uri;
    }

    // An image item: its file's pixels over its bounds, or, when the file cannot be had, its
    // bounds outlined (the frame around it carries the missing-link mark).
    void drawImage(UID item, const Geometry& g, const std::string& indent)
    {
        const PMRect b = g.bounds;
        const std::string& uri = imageURI(item);
        if (uri.empty()) {
            fOut << indent << " <rect class=\"image-bounds\" x=\"" << num(b.left) << "\" y=\"" << num(b.top) << "\" width=\""
                 << num(b.Width()) << "\" height=\"" << num(b.Height())
                 << "\" fill=\"none\" stroke=\"#c00000\" stroke-width=\"0.5\" stroke-dasharray=\"2 2\"/>\n";
            if (!hasFrame(item))
                drawMissingLink(b, indent);
            return;
        }
        fOut << indent << " <image x=\"" << num(b.left) << "\" y=\"" << num(b.top) << "\" width=\"" << num(b.Width())
             << "\" height=\"" << num(b.Height()) << "\" preserveAspectRatio=\"none\" href=\"" << uri << "\"/>\n";
    }

    bool hasFrame(UID item) const
    {
        const Hierarchy* h = fDb.query<Hierarchy>(item);
        const UID parent = h ? h->parent : kInvalidUID;
        const ClassID cls = fDb.GetClass(parent);
        return fDb.query<Geometry>(parent) && !Geometry::isGroupClass(cls) && cls != kSpreadLayerBoss;
    }

    // A frame whose image's link is missing or unreadable: a red cross over it and the words.
    void drawMissingLink(const PMRect& b, const std::string& indent)
    {
        fOut << indent << " <g class=\"missing-link\" stroke=\"#c00000\" stroke-width=\"1\">"
             << "<line x1=\"" << num(b.left) << "\" y1=\"" << num(b.top) << "\" x2=\"" << num(b.right) << "\" y2=\"" << num(b.bottom)
             << "\"/><line x1=\"" << num(b.left) << "\" y1=\"" << num(b.bottom) << "\" x2=\"" << num(b.right) << "\" y2=\""
             << num(b.top) << "\"/><text x=\"" << num(b.left + b.Width() / 2) << "\" y=\"" << num(b.top + b.Height() / 2 + 4)
             << "\" font-size=\"10\" text-anchor=\"middle\" fill=\"#c00000\" stroke=\"white\" stroke-width=\"3\" "
             << "paint-order=\"stroke\">missing link</text></g>\n";
    }

    // The composed lines a text frame shows, each glyph at its place, its inline objects as
    // their frames' rectangles, and a red mark at its bottom right when its story is overset and
    // it is the last frame.
    void drawText(UID item, const std::string& indent)
    {
        // A story edited since it was last composed is composed first, as a layout view composes
        // the text it draws: the lines drawn are those of the story's text as it is.
        const UID story = TextFrames::storyOf(fDb, item);
        if (story != kInvalidUID && TextEngine::current().isDamaged(fDb, story))
            if (const FrameListComposer* composer = fDb.query<FrameListComposer>(story))
                composer->RecomposeThruLastFrame();
        const TextFrames::ShownComposition shown = TextFrames::shownComposition(fDb, item);
        if (!shown.composition)
            return;
        const TextModel& model = *shown.model;
        const StoryComposition* c = shown.composition;
        const UID page = LayoutEngine::owningPage(fDb, item);
        const std::u16string pageNumber = page != kInvalidUID ? LayoutEngine::pageString(fDb, page, false) : u"";
        const int32_t index = shown.frameIndex;
        for (const WaxLine& line : c->lines) {
            const Parcel& parcel = c->parcels[static_cast<size_t>(line.parcel)];
            if (parcel.frame != index)
                continue;
            if (line.tablePart >= 0)
                drawTablePart(model, c->tableParts[static_cast<size_t>(line.tablePart)], indent);
            else
                drawLine(model, line, 0, parcel.bounds.top + line.y, indent, pageNumber);
        }
        if (c->overset() && shown.lastFrame) {
            const PMRect b = fDb.query<Geometry>(item)->bounds;
            fOut << indent << " <g class=\"overset\"><rect x=\"" << num(b.right - 8) << "\" y=\"" << num(b.bottom - 8)
                 << "\" width=\"8\" height=\"8\" fill=\"white\" stroke=\"red\"/><text x=\"" << num(b.right - 6.5)
                 << "\" y=\"" << num(b.bottom - 1) << "\" font-size=\"9\" fill=\"red\">+</text></g>\n";
        }
    }

    // One line's glyphs from x0 on (the line's x is added), on a baseline, each at the x the
    // composer gave it, in runs of one point size, each run its own text element. The face is
    // monospaced (every glyph kMonoAdvance of its size wide), sized so that a glyph advances as the
    // composer's does (half the point size; a space a quarter); a run with spaces inside, which
    // the composer makes narrower, is drawn that much smaller, so that a viewer that places the glyphs
    // one after another from the run's first x keeps them inside the run's width too. A page number
    // character shows pageNumber (nothing when empty), its digits as wide as the glyph before them.
    void drawLine(const TextModel& model, const WaxLine& line, double x0, double baseline, const std::string& indent,
                  const std::u16string& pageNumber = u"")
    {
        struct Glyph {
            char32_t ch;
            double x;
            double end;
            double size;  // the point size it was composed at
        };
        std::vector<Glyph> glyphs;
        double x = x0 + line.x;
        double size = 0;  // the point size of the glyph before
        for (int32_t i = 0; i < line.length; ++i) {
            const int32_t k = line.start + i;
            const char32_t ch = model.text[static_cast<size_t>(k)];
            const double advance = line.advances[static_cast<size_t>(i)];
            if (ch == kTextChar_ObjectReplacement && model.inlineAt(k) != kInvalidUID) {
                const PMPoint box = TextFrames::inlineSize(fDb, model.inlineAt(k));
                fOut << indent << " <rect class=\"inline\" x=\"" << num(x) << "\" y=\"" << num(baseline - box.y)
                     << "\" width=\"" << num(box.x) << "\" height=\"" << num(box.y)
                     << "\" fill=\"none\" stroke=\"#008040\" stroke-width=\"0.5\"/>\n";
            } else if (ch == kTextChar_PageNumber) {
                const double digitSize = size > 0 ? size : 10;
                double at = x;
                for (char16_t digit : pageNumber) {
                    glyphs.push_back({static_cast<char32_t>(digit), at, at + digitSize / 2, digitSize});
                    at += digitSize / 2;
                }
            } else if (ch >= 0x20 && !TextChar::IsK2SpecificChar(ch)) {
                // A glyph advances half its point size, a space a quarter; one without an advance
                // stands in the run of the glyph before it.
                const double own = advance > 0 ? advance * (ch == kTextChar_Space ? 4 : 2) : size;
                glyphs.push_back({ch, x, x + advance, own});
                if (own > 0)
                    size = own;
            }
            x += advance;
        }
        // A glyph without a size of its own before the first sized one takes that one's.
        double first = 0;
        for (const Glyph& glyph : glyphs)
            if (glyph.size > 0) {
                first = glyph.size;
                break;
            }
        for (Glyph& glyph : glyphs) {
            if (glyph.size > 0)
                break;
            glyph.size = first;
        }
        for (size_t from = 0; from < glyphs.size();) {
            size_t to = from + 1;
            while (to < glyphs.size() && std::abs(glyphs[to].size - glyphs[from].size) < 1e-6)
                ++to;
            drawRun(glyphs.data() + from, glyphs.data() + to, baseline, indent);
            from = to;
        }
    }

    // Glyphs of one point size as a text element, each at its x. The spaces at the run's ends
    // show nothing and are left out: the glyphs around them stand at their own x.
    template <typename Glyph>
    void drawRun(const Glyph* begin, const Glyph* end, double baseline, const std::string& indent)
    {
        while (begin != end && begin->ch == kTextChar_Space)
            ++begin;
        while (begin != end && (end - 1)->ch == kTextChar_Space)
            --end;
        if (begin == end || begin->size <= 0)
            return;
        const double size = begin->size;
        const double count = static_cast<double>(end - begin);
        const double fitted = ((end - 1)->end - begin->x) / (SpreadDrawing::kMonoAdvance * count);
        const double fontSize = std::floor(std::min(size / 2 / SpreadDrawing::kMonoAdvance, fitted) * 1000) / 1000;
        std::string positions;
        std::u32string text;
        for (const Glyph* glyph = begin; glyph != end; ++glyph) {
            positions += (positions.empty() ? "" : " ") + num(glyph->x);
            text += glyph->ch;
        }
        fOut << indent << " <text class=\"line\" xml:space=\"preserve\" x=\"" << positions << "\" y=\"" << num(baseline)
             << "\" font-family=\"" << SpreadDrawing::kMonoFace << "\" font-size=\"" << num(fontSize) << "\">"
             << HostText::markupEscaped(toUTF16(text)) << "</text>\n";
    }

    // A table part: each cell's rectangle (with its fill), its rules (the strokes of its sides that
    // have a weight and a colour) and the lines of its text that it shows.
    void drawTablePart(const TextModel& model, const TablePart& part, const std::string& indent)
    {
        fOut << indent << " <g class=\"table-part\">\n";
        const TableModel* table = fDb.query<TableModel>(part.table);
        for (const TableCellLayout& cell : part.cells) {
            const double x0 = part.bounds.left + cell.bounds.left, y0 = part.bounds.top + cell.bounds.top;
            const double x1 = x0 + cell.bounds.Width(), y1 = y0 + cell.bounds.Height();
            std::string fill = "none";
            if (table) {
                const TableAttr swatch = table->cellAttr(cell.cell, kCellAttrFillColorBoss);
                const TableAttr tint = table->cellAttr(cell.cell, kCellAttrFillTintBoss);
                if (swatch.uid != kInvalidUID)
                    fill = colour(fDb, swatch.uid, tint.real > 0 ? tint.real : 100);
            }
            fOut << indent << "  <rect class=\"cell\" x=\"" << num(x0) << "\" y=\"" << num(y0) << "\" width=\""
                 << num(cell.bounds.Width()) << "\" height=\"" << num(cell.bounds.Height()) << "\" fill=\"" << fill
                 << "\" stroke=\"#c0c0c0\" stroke-width=\"0.25\" stroke-dasharray=\"1 1\"/>\n";
            if (table) {
                // left, top, right, bottom, as the cell keeps them
                const std::array<std::array<double, 4>, 4> sides{{{x0, y0, x0, y1}, {x0, y0, x1, y0}, {x1, y0, x1, y1}, {x0, y1, x1, y1}}};
                const TableCell& anchor = table->cellAt(table->GetCellAnchor(cell.cell));
                for (size_t i = 0; i < 4; ++i) {
                    const CellStroke& stroke = anchor.strokes[i];
                    const std::string ink = stroke.color == kInvalidUID ? "black" : colour(fDb, stroke.color, stroke.tint);
                    if (stroke.weight <= 0 || ink == "none")
                        continue;
                    fOut << indent << "  <line class=\"rule\" x1=\"" << num(sides[i][0]) << "\" y1=\"" << num(sides[i][1])
                         << "\" x2=\"" << num(sides[i][2]) << "\" y2=\"" << num(sides[i][3]) << "\" stroke=\"" << ink
                         << "\" stroke-width=\"" << num(stroke.weight) << "\"/>\n";
                }
            }
            int32_t shown = 0;
            for (const WaxLine& line : cell.lines) {
                if (shown >= cell.shownSpan)
                    break;
                shown += line.length;
                drawLine(model, line, part.bounds.left + cell.text.left, part.bounds.top + cell.text.top + line.y, indent + " ");
            }
        }
        fOut << indent << " </g>\n";
    }

    const Database& fDb;
    const std::string fLinkFolder;
    std::ostringstream fOut;
    int fHidden = 0;  // inside a hidden layer or state: no labels
    std::vector<std::pair<PMPoint, UID>> fLabels;  // each shown item's number at its corner
    std::map<UID, std::string> fImages;
};

} // namespace

std::string SpreadDrawing::toSVG(const Database& db, UID spread, const std::string& linkFolder)
{
    const ClassID cls = db.GetClass(spread);
    if (cls != kSpreadBoss && cls != kMasterSpreadBoss)
        return {};
    return Drawer(db, linkFolder).draw(spread);
}

std::string SpreadDrawing::pageToSVG(const Database& db, UID page, const std::string& linkFolder)
{
    if (db.GetClass(page) != kPageBoss)
        return {};
    const PMRect view = LayoutEngine::pasteboardBounds(db, page);
    return Drawer(db, linkFolder).draw(LayoutEngine::spreadOfPage(db, page), &view);
}

} // namespace host
