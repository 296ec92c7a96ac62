// Where everything sits on the 400 x 309 panel, for the artwork generator, the
// editor and the tests alike. The control bitmaps are cut from the same plate as
// the background, so their edges disappear into it. Sizes come from the bitmap
// catalogue.
#pragma once

#include "engine/parameters.h"
#include "resources/bitmap_catalog.h"

namespace qv::layout {

struct Spot {
  int left;
  int top;
};

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 309;

constexpr Spot kProcessSpot{262, 46};
constexpr Spot kMeterFaceSpot{150, 66};
constexpr Spot kMeterOverlaySpot{143, 110};
constexpr Spot kNeedlePivot{200, 155};  // the needle turns about this point
constexpr float kNeedleInnerRadius = 3.0f, kNeedleOuterRadius = 86.0f;  // its drawn part, from the pivot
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

// ---- the panel's parameter controls ---------------------------------------------

// A lever shows frame 0 for the value 1.0 (the Process lever: Valve at the top);
// a knob shows frame k for the value k / (frames - 1).
enum class ControlKind { Lever, Knob };

struct PanelControl {
  ParameterIndex parameter;  // also the control's tag
  int bitmap;                // BitmapId of its filmstrip
  Spot spot;                 // top-left corner on the panel
  ControlKind kind;
  double dragScale;          // knob: scales the drag distance that sweeps the whole range
  float resetValue;          // knob: the value a double or Control click sets
};

// In the order the panel adds them (later ones on top).
// clang-format off
inline constexpr PanelControl kPanelControls[] = {
//  parameter     bitmap                        spot              kind                dragScale reset
  { kProcess,     resources::kProcessSwitch,   kProcessSpot,     ControlKind::Lever, 0.0,      0.0f },
  { kTime,        resources::kTimeKnob,        kTimeSpot,        ControlKind::Knob,  0.5,      0.5f },
  { kCompression, resources::kCompressionKnob, kCompressionSpot, ControlKind::Knob,  0.5,      0.5f },
  { kOutput,      resources::kOutputKnob,      kOutputSpot,      ControlKind::Knob,  0.5,      0.0f },
  { kRatio,       resources::kRatioSwitch,     kRatioSpot,       ControlKind::Knob,  0.25,     0.5f },
};
// clang-format on

// The control of parameter `index`; null for a parameter without one.
constexpr const PanelControl* findPanelControl(int index) {
  for (const PanelControl& control : kPanelControls)
    if (control.parameter == index) return &control;
  return nullptr;
}

namespace detail {
// Every control has a filmstrip with one frame per step of its parameter.
constexpr bool framesMatchSteps() {
  for (const PanelControl& control : kPanelControls) {
    // Looked up by id rather than through a pointer test, which GCC's undefined-
    // behaviour checks take out of constant expressions.
    int frames = 0;
    for (const resources::BitmapEntry& bitmap : resources::kBitmapCatalog)
      if (bitmap.id == control.bitmap) frames = bitmap.frames;
    if (frames != kParameterTable[control.parameter].steps + 1) return false;
  }
  return true;
}
// The panel has one control for each published parameter of the table, none for a spare one.
constexpr bool controlsArePublished() {
  int controls = 0;
  for (const PanelControl& control : kPanelControls) {
    if (!kParameterTable[control.parameter].published) return false;
    ++controls;
  }
  for (ParameterIndex index : kPublishedParameters.at) {
    int found = 0;
    for (const PanelControl& control : kPanelControls) found += control.parameter == index ? 1 : 0;
    if (found != 1) return false;
  }
  return controls == kNumPublished;
}
}  // namespace detail
static_assert(detail::controlsArePublished(), "one panel control per published parameter");
static_assert(detail::framesMatchSteps(), "a control's filmstrip has frames = steps + 1 of its parameter");
static_assert(resources::findBitmapEntry(resources::kPanelBackground)->width == kPanelWidth &&
                  resources::findBitmapEntry(resources::kPanelBackground)->height == kPanelHeight,
              "the background is the panel");

}  // namespace qv::layout
