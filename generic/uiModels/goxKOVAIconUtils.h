#pragma once
// The UI's icons by name: the cache entries of the server facade (the built-in icons and each
// user type's icon from the server), and GIF icons decoded into two RGB buffers: the picture with
// its transparent pixels in a normal and in a highlighted background. Each entry is decoded once
// per cache life; its first colours stay until the cache is cleared. Other formats (PNG) are left
// undecoded for the host's image import.
#include <cstdint>
#include <string>
#include <vector>

#include "goxUIDBFacade.h"

// The platform's colour record: three 16-bit parts, here each 0 to 255 (only the low 8 bits are
// written to a picture).
struct RGBColor {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

class goxKOVAIconUtils {
public:
    // A cache entry: the file's bytes and, once decoded, its pixels (rows top to bottom, red,
    // green, blue per pixel) in the normal and in the alternate (highlighted) background.
    class goxKOVAUIData : public goxUIDBFacade::UIData {
    public:
        explicit goxKOVAUIData(const std::vector<unsigned char>& fileBytes) { bytes = fileBytes; }
        bool isDecoded() const { return !imageBuffer.empty(); }
        std::vector<unsigned char> imageBuffer;
        std::vector<unsigned char> alternateBuffer;
        unsigned long width = 0;
        unsigned long height = 0;
    };
    class goxKOVAUIDataFactory : public goxUIDBFacade::UIDataFactory {
    public:
        goxUIDBFacade::UIData* createUIDData(const std::vector<unsigned char>& bytes) override
        {
            return new goxKOVAUIData(bytes);
        }
    };

    // The cache entry of the name (decoded or not); null when there is none (see
    // goxUIDBFacade::getUIData).
    static goxKOVAUIData* getIconData(const std::wstring& name);
    // True, with `out` at the decoded entry, when the name's bytes are a GIF image that decodes;
    // an entry decoded before is returned as it is. The two sizes are not used.
    static bool loadGIF(const std::wstring& name, uint32_t width, uint32_t height, const RGBColor& background,
                        const RGBColor& alternateBackground, goxKOVAUIData*& out);
    // "noimage.gif" with the colour as both backgrounds.
    static bool getNoImageGIF(const RGBColor& background, goxKOVAUIData*& out);
    // Two buffers of width × height pixels; those of the same size are kept (their pixels too).
    static void allocateBuffers(goxKOVAUIData& entry, unsigned long width, unsigned long height);

    // Pictures decoded since the process started (a loadGIF of one already decoded, or one that
    // fails, adds nothing).
    static unsigned long decodeCount();
};
