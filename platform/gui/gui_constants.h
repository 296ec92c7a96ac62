// Flags and enumerations shared by views, controls and back ends.
#pragma once

// Mouse buttons and modifier keys, as one bit set (getMouseButtons, mouse()).
enum CButton : long {
  kLButton = 1 << 0,
  kMButton = 1 << 1,
  kRButton = 1 << 2,
  kShift = 1 << 3,
  kControl = 1 << 4,
  kAlt = 1 << 5,
  kApple = 1 << 6,
};

// Text faces with their pixel sizes (em height): see font.cpp.
enum CFont {
  kSystemFont = 0,
  kNormalFontVeryBig,
  kNormalFontBig,
  kNormalFont,
  kNormalFontSmall,
  kNormalFontSmaller,
  kNormalFontVerySmall,
  kSymbolFont,
  kNumStandardFonts
};

enum CHoriTxtAlign { kLeftText = 0, kCenterText, kRightText };

enum CDrawStyle { kDrawStroked = 0, kDrawFilled, kDrawFilledAndStroked };

enum CLineStyle { kLineSolid = 0, kLineOnOffDash };

// Virtual key codes of VstKeyCode::virt that the panel understands.
enum CVirtualKey : unsigned char {
  kVKeyBack = 1,
  kVKeyTab = 2,
  kVKeyReturn = 4,
  kVKeyEscape = 6,
  kVKeySpace = 7,
  kVKeyEnd = 9,
  kVKeyHome = 10,
  kVKeyLeft = 11,
  kVKeyUp = 12,
  kVKeyRight = 13,
  kVKeyDown = 14,
  kVKeyEnter = 19,
  kVKeyInsert = 21,
  kVKeyDelete = 22,
};

// Modifier bits of VstKeyCode::modifier. Hosts on PCs report the Control key
// as kModifierControl; some send kModifierCommand for it: both count as Control.
enum CKeyModifier : unsigned char {
  kModifierShift = 1 << 0,
  kModifierAlternate = 1 << 1,
  kModifierCommand = 1 << 2,
  kModifierControl = 1 << 3,
};

// Knob modes the host can ask for (effSetEditKnobMode).
enum CKnobMode { kCircularMode = 0, kRelativCircularMode, kLinearMode };

// Style bits of text fields and menus.
enum CViewStyle : long {
  kNoDrawStyle = 1 << 0,  // the control draws nothing on the panel
  kNoFrame = 1 << 1,      // no frame around a text field
  kCheckStyle = 1 << 2,   // the menu's pop-up ticks the current entry
};
