#pragma once
// How widgets look: the interface colours and fonts of the host (fixed, so that pictures and
// drawings are the same every run), the font and colour a text widget carries, and tips.
#include <cstdint>
#include <map>
#include <string>

#include "host/ClassRegistry.h"
#include "host/Command.h"
#include "host/Component.h"
#include "host/IPMUnknown.h"
#include "host/PMGeometry.h"
#include "host/ui/Widget.h"

namespace host::ui {

constexpr InterfaceID IID_IINTERFACECOLORS = 0x2203;
constexpr InterfaceID IID_ITIP = 0x6a42;
constexpr InterfaceID IID_IUIFONTSPEC = 0x656;
constexpr InterfaceID IID_IUICOLORSPEC = 0x66e;

// An RGB colour, each part 0 to 1.
struct RGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const RGBColor&) const = default;
    // 0xRRGGBB, each part rounded.
    uint32_t packed() const;
    static RGBColor fromPacked(uint32_t rgb);
};

// The host's interface colours by number; unknown numbers answer black. Each starts as the host's
// default and changes with the user-interface preferences (SetUIPrefsCmd), which drawing follows.
class InterfaceColors {
public:
    static constexpr int32_t kPreviewBackground = 0;   // behind previews
    static constexpr int32_t kPanelBackground = 3;     // a panel's face
    static constexpr int32_t kShadow = 9;
    static constexpr int32_t kText = 12;
    static constexpr int32_t kHighlightBackground = 16;  // a selected row
    static constexpr int32_t kHighlightText = 17;
    static bool has(int32_t index);
    // The colour in use: the preferences' when they set it, else the default.
    static RGBColor get(int32_t index);
    static RGBColor defaultColor(int32_t index);
    static void GetRGBColor(int32_t index, RGBColor& out) { out = get(index); }
};

// The interface colours as the application answers them (Session::queryInterface under
// IID_IINTERFACECOLORS): the colours in use, as InterfaceColors::get gives them.
class IInterfaceColors : public IPMUnknown {
public:
    static constexpr InterfaceID kIID = IID_IINTERFACECOLORS;
    virtual void GetRGBColor(int32_t index, RGBColor& out) const { out = InterfaceColors::get(index); }
    static IInterfaceColors& application();
};

// The user-interface preferences' colours (a component of the session workspace, so that changing
// them goes through a command and is undone with it): interface colour number to 0xRRGGBB, for
// those that differ from the default.
constexpr InterfaceID IID_IUICOLORPREFS = 0x16491;
class UIColorPrefs : public ComponentOf<UIColorPrefs, IID_IUICOLORPREFS> {
public:
    std::map<int32_t, uint32_t> colours;
    friend bool operator==(const UIColorPrefs&, const UIColorPrefs&) = default;
};

// The host's "Set UserInterface Prefs" command (created by the host's user-interface preferences,
// creator 0x1648E): sets the interface colours of its data (a colour set to its default drops the
// preference). Fails and changes nothing for a number that is no interface colour.
constexpr PluginID kUIPrefsCreatorID = 0x1648E;
constexpr ClassID kSetUIPrefsCmdBoss = 0x1648F;
constexpr InterfaceID IID_IUIPREFSCMDDATA = 0x16490;
inline constexpr char16_t kSetUIPrefsCmdName[] = u"Set UserInterface Prefs";
class UIPrefsCmdData : public ComponentOf<UIPrefsCmdData, IID_IUIPREFSCMDDATA> {
public:
    std::map<int32_t, RGBColor> colours;
    friend bool operator==(const UIPrefsCmdData&, const UIPrefsCmdData&) = default;
};
class SetUIPrefsCmd : public Command {
public:
    SetUIPrefsCmd();

protected:
    void Do() override;
};
// Registers the colour preferences (on the session workspace) and the command.
void registerUIPrefs(ClassRegistry& registry);

// The host's interface fonts: 263 the dialog font, 264 its bold form. Metrics are fixed (points at
// size 1 times the size): each character advances the width factor; a line's height is ascent +
// descent + leading.
struct InterfaceFont {
    int32_t id = 0;
    const char* family = "";
    bool bold = false;
    double size = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double advance = 0;  // per character
    double lineHeight() const { return ascent + descent + leading; }
};
constexpr int32_t kDialogFontID = 263;
constexpr int32_t kDialogBoldFontID = 264;
// The font (263 when the ID is unknown).
const InterfaceFont& interfaceFont(int32_t id);
bool isInterfaceFont(int32_t id);

// The font of a text widget (0x656): its interface font, and the one it takes while hilited.
class UIFontSpec : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IUIFONTSPEC;
    int32_t GetFontID() const { return fFont; }
    int32_t GetHiliteFontID() const { return fHilite; }
    void SetFontID(int32_t font, int32_t hiliteFont);
    // The font in use: the highlighted one while the widget is hilited.
    const InterfaceFont& current() const;

private:
    int32_t fFont = kDialogFontID;
    int32_t fHilite = kDialogFontID;
};

// The colour of a text widget's text (0x66E): an interface colour or an RGB colour, and the one
// drawn while the widget is hilited (the normal one until a highlighted colour is set).
class UIColorSpec : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IUICOLORSPEC;
    void SetInterfaceColor(int32_t index);
    void SetRGBColor(const RGBColor& colour);
    bool IsInterfaceColor() const { return fNormal.interface; }
    int32_t GetInterfaceColor() const { return fNormal.index; }
    // The colour it names.
    RGBColor GetRGBColor() const { return fNormal.rgb(); }
    void SetHiliteInterfaceColor(int32_t index);
    void SetHiliteRGBColor(const RGBColor& colour);
    bool IsHiliteInterfaceColor() const { return hilite().interface; }
    int32_t GetHiliteInterfaceColor() const { return hilite().index; }
    RGBColor GetHiliteRGBColor() const { return hilite().rgb(); }
    // The colour drawn: the highlighted one while the widget is hilited. Whether that is the
    // interface colour of the index.
    RGBColor currentRGBColor() const;
    bool currentIsInterfaceColor(int32_t index) const;

private:
    struct Colour {
        bool interface = true;
        int32_t index = InterfaceColors::kText;
        RGBColor colour;
        RGBColor rgb() const { return interface ? InterfaceColors::get(index) : colour; }
    };
    const Colour& hilite() const { return fHiliteSet ? fHilite : fNormal; }
    const Colour& current() const;
    Colour fNormal;
    Colour fHilite;
    bool fHiliteSet = false;
};

// A widget's tip, asked at the mouse's point in window coordinates (a tip that answers by place
// translates it into the view's own, ControlView::WindowToContentTransform). Widgets without one
// of their own show their string data (a tree row's, for the widgets in a row).
class Tip : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ITIP;
    virtual std::u16string GetTipText(const PMPoint& window) = 0;
};

// The tip the user sees over a widget with the mouse at a point in window coordinates: its own
// tip, else its string data, else that of the row it lies in; empty when none.
std::u16string tipOf(Widget* widget, const PMPoint& window);

} // namespace host::ui
