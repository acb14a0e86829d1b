#pragma once
// The options of a repeat tag made from a place request: the paragraph styles of the first, even,
// odd, last even and last odd lines, and the node filter that selects the repeated objects.
#include <string>

class goxRepeatOptionsData {
public:
    const std::wstring& getFirstLineStyle() const { return fFirstLineStyle; }
    void setFirstLineStyle(const std::wstring& style) { fFirstLineStyle = style; }
    const std::wstring& getEvenLineStyle() const { return fEvenLineStyle; }
    void setEvenLineStyle(const std::wstring& style) { fEvenLineStyle = style; }
    const std::wstring& getOddLineStyle() const { return fOddLineStyle; }
    void setOddLineStyle(const std::wstring& style) { fOddLineStyle = style; }
    const std::wstring& getLastEvenLineStyle() const { return fLastEvenLineStyle; }
    void setLastEvenLineStyle(const std::wstring& style) { fLastEvenLineStyle = style; }
    const std::wstring& getLastOddLineStyle() const { return fLastOddLineStyle; }
    void setLastOddLineStyle(const std::wstring& style) { fLastOddLineStyle = style; }
    const std::wstring& getNodeFilter() const { return fNodeFilter; }
    void setNodeFilter(const std::wstring& filter) { fNodeFilter = filter; }

    bool operator==(const goxRepeatOptionsData& other) const = default;

private:
    std::wstring fFirstLineStyle;
    std::wstring fEvenLineStyle;
    std::wstring fOddLineStyle;
    std::wstring fLastEvenLineStyle;
    std::wstring fLastOddLineStyle;
    std::wstring fNodeFilter;
};
