#pragma once
// Decodes the first image of a GIF file (icons the server sends, and the built-in ones) into two
// RGB buffers: the same picture with its transparent pixels in two background colours. The bytes
// come from outside, so every read, table and buffer access is bounded: a damaged file gives a
// shorter picture or false, never a read or write outside its data.
//
// All decoding state lives in the decoder object; one object decodes one file at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

class goxGIFDecoder {
public:
    struct Colour {
        unsigned char red = 0, green = 0, blue = 0;
    };
    // Rows top to bottom, each pixel red, green, blue.
    struct Image {
        unsigned long width = 0;
        unsigned long height = 0;
        std::vector<unsigned char> pixels;     // transparent pixels in the background colour
        std::vector<unsigned char> alternate;  // transparent pixels in the alternate background
    };

    // The most pixels an icon may have (1,024 × 1,024): the server's icons and the built-in ones
    // are 16 to 200 pixels a side, and each decoded icon holds two buffers of 3 bytes a pixel.
    static constexpr unsigned long kMaxPixels = 1024ul * 1024ul;

    // True when the bytes hold an image: the signature "GIF87a", or "GIF" and any three version
    // bytes; the logical screen; then extensions (a graphic control extension with its
    // transparency bit set names the transparent index) up to the first image descriptor, whose
    // image is decoded. A trailer before any image, a size of 0 or above kMaxPixels, a minimum
    // code size above 11, or image data too short to cover a quarter of the size (see
    // coverablePixels) give false and leave `out` alone, before any buffer is made. Buffers made
    // for a new size start in their background colours, so rows the data never reaches show them.
    bool decode(const std::vector<unsigned char>& bytes, Colour background, Colour alternateBackground, Image& out);

    // The most pixels that `dataBytes` bytes of LZW data with this minimum code size can stand
    // for: codes are at least minimumCodeSize + 1 bits wide, the first stands for one pixel and
    // each later one for at most one pixel more than the longest before it, up to the table's
    // 4,096 entries.
    static unsigned long long coverablePixels(size_t dataBytes, int minimumCodeSize);

private:
    // Reads one data block into fBlock; its length, 0 for the terminator, -1 when the data end.
    int getDataBlock();
    // The next code of `bits` bits; -1 once the data are used up.
    int getCode(int bits);
    void initCodes();
    // Resets the whole string table for the current minimum code size (at the start of an image).
    void resetTable();
    // The same at a clear code: only the entries added since the last reset are taken out again
    // (every other entry still holds what resetTable gave it), so that data full of clear codes
    // costs no more than other data of its length.
    void clearTable();
    // The next pixel value; negative at the end of the image (or on damaged data).
    int readLZWByte();
    void readImage(unsigned long width, unsigned long height, const std::vector<Colour>& colours, bool interlaced,
                   Colour background, Colour alternateBackground, int transparent, Image& out);
    bool readColourTable(int flags, std::vector<Colour>& table);

    static constexpr int kTableSize = 4096;

    const std::vector<unsigned char>* fBytes = nullptr;
    size_t fPosition = 0;
    bool fZeroDataBlock = false;

    unsigned char fBlock[280] = {};
    int fCurbit = 0, fLastbit = 0, fLastByte = 0;
    bool fDone = false;

    bool fFresh = false;
    int fSetCodeSize = 0, fCodeSize = 0, fClearCode = 0, fEndCode = 0, fMaxCode = 0, fMaxCodeSize = 0;
    int fFirstCode = 0, fOldCode = 0;
    int fPrefix[kTableSize] = {};
    int fSuffix[kTableSize] = {};
    int fStack[2 * kTableSize] = {};
    int fSp = 0;
};
