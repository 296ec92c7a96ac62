// Where each picture sits on the 400 x 309 panel. The control bitmaps are cut from
// the same plate as the background, so their edges disappear into it.
#pragma once

namespace qv::artwork {

struct Spot {
  int left;
  int top;
};

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 309;

constexpr Spot kProcessSpot{262, 46};
constexpr Spot kMeterFaceSpot{150, 66};
constexpr Spot kMeterOverlaySpot{143, 110};
constexpr Spot kTimeSpot{28, 143};
constexpr Spot kCompressionSpot{143, 143};
constexpr Spot kOutputSpot{258, 143};
constexpr Spot kRatioSpot{50, 50};

// Title area (the about trigger): left, top, right, bottom.
constexpr int kTitleLeft = 96, kTitleTop = 22, kTitleRight = 304, kTitleBottom = 46;

// Preset bar: the dark strip along the bottom edge and its controls.
constexpr int kBarTop = 274;
constexpr Spot kSavePresetSpot{55, 278};
constexpr Spot kLoadPresetSpot{119, 278};
constexpr Spot kSaveBankSpot{55, 294};
constexpr Spot kLoadBankSpot{119, 294};
constexpr Spot kStoreASpot{302, 278};
constexpr Spot kRecallASpot{327, 278};
constexpr Spot kStoreBSpot{302, 294};
constexpr Spot kRecallBSpot{327, 294};
constexpr Spot kArrowsSpot{269, 285};
constexpr int kNameLeft = 138, kNameTop = 285, kNameRight = 251, kNameBottom = 299;
constexpr int kMenuLeft = 254, kMenuTop = 285, kMenuRight = 264, kMenuBottom = 299;

}  // namespace qv::artwork
