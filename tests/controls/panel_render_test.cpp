// The real artwork through the GUI layer: every bitmap loads by id into a
// CBitmap of its catalogue size, and the controls placed as on the panel draw
// the right frames of it. Renders the panel (closed and with the about screen)
// to PNG for looking at.
#include <gtest/gtest.h>

#include "controls/about.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "controls/ps_on_off_button.h"
#include "controls/ps_rocker_switch.h"
#include "controls/save_load_button.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/switches.h"
#include "platform/gui/text_edit.h"
#include "resources/bitmap_catalog.h"
#include "tests/support/gui_driver.h"

namespace {

using qv::resources::kBitmapCatalog;

// Walks the catalogue itself, so a new entry is checked without a change here.
TEST(PanelArtwork, EveryBitmapLoadsByIdAtItsCatalogueSize) {
  for (const auto& entry : kBitmapCatalog) {
    auto* bitmap = new CBitmap(entry.id);
    EXPECT_TRUE(bitmap->isLoaded()) << entry.id;
    EXPECT_EQ(bitmap->getResourceID(), entry.id);
    EXPECT_EQ(bitmap->getWidth(), entry.width) << entry.id;
    EXPECT_EQ(bitmap->getHeight(), entry.height) << entry.id;
    // Controls cut a strip into frames of height / frames rows. A remainder would be lost in that
    // division and the later frames would be cut at the wrong rows.
    EXPECT_EQ(bitmap->getHeight() % entry.frames, 0) << entry.id;
    bitmap->forget();
  }
}

// An id without a resource still gives an object, not null, and its reference has to be dropped
// like that of a loaded bitmap.
TEST(PanelArtwork, UnknownIdGivesAnEmptyBitmap) {
  auto* bitmap = new CBitmap(4711);
  EXPECT_FALSE(bitmap->isLoaded());
  EXPECT_EQ(bitmap->getWidth(), 0);
  bitmap->forget();
}

// The panel as the editor builds it, values as after a fresh open.
class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = new CBitmap(qv::resources::kPanelBackground);
    // A fatal failure here makes gtest skip the test body, which would otherwise use a panel that
    // was never created.
    ASSERT_TRUE(background->isLoaded());
    panel = std::make_unique<qvtest::HeadlessPanel>(CRect(0, 0, 400, 309), background);

    CBitmap* face = new CBitmap(qv::resources::kMeterFace);
    CBitmap* overlay = new CBitmap(qv::resources::kMeterOverlay);
    meter = new COldVuMeter2(CRect(150, 66, 250, 109), &listener, overlay, 143, 110, 200, 155, 3.0f, 86.0f, face);
    face->forget();
    overlay->forget();
    meter->setValue(0.35f);
    panel->add(meter);

    CBitmap* lever = new CBitmap(qv::resources::kProcessSwitch);
    // The 78 is the height of the rectangle, 124 - 46, so one frame of the lever strip fills the
    // switch.
    auto* process = new CHorizontalSwitch(CRect(262, 46, 368, 124), &listener, 0, 3, 78, 3, lever, CPoint(0, 0));
    lever->forget();
    process->setValue(0.0f);  // Valve
    panel->add(process);

    struct KnobPlace {
      int id;
      long frames;
      long h, v, size, tag;
      float value;
    };
    // The values fall on whole frames, counted as value * (frames - 1): 0.5 * 20 = 10, 0.5 * 40 =
    // 20, 0.2 * 60 = 12 and 0.5 * 6 = 3. A change of value or frame count should keep this, or the
    // shown frame depends on rounding.
    const KnobPlace knobs[] = {{qv::resources::kTimeKnob, 21, 28, 143, 114, 4, 0.5f},
                               {qv::resources::kCompressionKnob, 41, 143, 143, 114, 5, 0.5f},
                               {qv::resources::kOutputKnob, 61, 258, 143, 114, 6, 0.2f},
                               {qv::resources::kRatioSwitch, 7, 50, 50, 70, 2, 0.5f}};
    for (const KnobPlace& k : knobs) {
      CBitmap* strip = new CBitmap(k.id);
      // The frame height comes from the loaded strip, not from the table. For Compression it has
      // to come out as 114, the size of the knob, because the frame test below steps through the
      // strip in rows of 114.
      auto* knob = new CAnimKnob3(CRect(k.h, k.v, k.h + k.size, k.v + k.size), &listener, k.tag, k.frames,
                                  strip->getHeight() / k.frames, strip, CPoint(0, 0));
      strip->forget();
      knob->setValue(k.value);
      panel->add(knob);
      if (k.tag == 5) compression = knob;
    }

    CBitmap* aboutPicture = new CBitmap(qv::resources::kAboutScreen);
    // The first rectangle is the title that takes the click, the second the area the open picture
    // covers. The latter ends at row 276, just above the preset bar, whose highest buttons start
    // at 309 - 31 = 278.
    about = new CAbout(CRect(96, 22, 304, 46), &listener, 13, aboutPicture, CRect(0, 0, 400, 276), CPoint(0, 0));
    aboutPicture->forget();
    panel->add(about);

    // The name field is given the background as well, so the local reference is kept until the bar
    // has been built.
    addPresetBar(background);
    background->forget();
    panel->update();
  }

  void addPresetBar(CBitmap* background) {
    // The bar is placed upwards from the bottom edge of the panel: H - 24 is row 285 and H - 10 is
    // row 299.
    const long H = 309;
    auto* name = new CTextEdit(CRect(138, H - 24, 251, H - 10), &listener, 43, "Gentle Glue", background);
    // The offset equals the field's own top left corner, so the part of the background it paints
    // is the part that lies under it.
    name->setBackOffset(CPoint(138, H - 24));
    name->setBackColor(CColor{207, 222, 235, 255});
    name->setFont(kNormalFontSmall);
    name->setFontColor(CColor{76, 76, 72, 255});
    name->setFrameColor(CColor{76, 76, 72, 255});
    name->setHoriAlign(kCenterText);
    panel->add(name);
    auto* menu = new COptionMenu(CRect(254, H - 24, 264, H - 10), &listener, 49);
    menu->addEntry("Gentle Glue");
    menu->addEntry("-");
    menu->setStyle(kCheckStyle | kNoDrawStyle);
    panel->add(menu);
    CBitmap* arrows = new CBitmap(qv::resources::kProgramArrows);
    // No tag is passed: the rocker sets its own, 44, which falls between the name field's 43 and
    // the first file button's 45.
    panel->add(new CPSRockerSwitch(CRect(269, H - 24, 300, H - 10), &listener, arrows, CPoint(0, 0)));
    arrows->forget();
    struct FilePlace {
      long tag;
      int id;
      long h, v;
      long kind;
    };
    // The two rows start 16 pixels apart and a button is 14 high, which leaves a gap of 2: rows
    // 278 to 292 and 294 to 308.
    const FilePlace files[] = {{45, qv::resources::kLoadBank, 119, H - 15, CSaveLoadButton::kLoadBank},
                               {46, qv::resources::kSaveBank, 55, H - 15, CSaveLoadButton::kSaveBank},
                               {47, qv::resources::kLoadPreset, 119, H - 31, CSaveLoadButton::kLoadPreset},
                               {48, qv::resources::kSavePreset, 55, H - 31, CSaveLoadButton::kSavePreset}};
    for (const FilePlace& f : files) {
      CBitmap* strip = new CBitmap(f.id);
      panel->add(new CSaveLoadButton(CRect(f.h, f.v, f.h + 12, f.v + 14), &listener, f.tag, strip, 14, CPoint(0, 0),
                                     f.kind));
      strip->forget();
    }
    struct MemoPlace {
      long tag;
      int id;
      long h, v;
    };
    const MemoPlace memos[] = {{50, qv::resources::kRecallA, 327, H - 31},
                               {51, qv::resources::kRecallB, 327, H - 15},
                               {52, qv::resources::kStoreA, 302, H - 31},
                               {53, qv::resources::kStoreB, 302, H - 15}};
    for (const MemoPlace& m : memos) {
      CBitmap* strip = new CBitmap(m.id);
      panel->add(new CPSOnOffButton(CRect(m.h, m.v, m.h + 12, m.v + 14), &listener, m.tag, strip));
      strip->forget();
    }
  }

  qvtest::RecordingListener listener;
  std::unique_ptr<qvtest::HeadlessPanel> panel;
  COldVuMeter2* meter = nullptr;
  CAnimKnob3* compression = nullptr;
  CAbout* about = nullptr;
};

TEST_F(Panel, KnobShowsItsFilmstripFrame) {
  // Compression at 0.5 shows frame 20 of 41: the strip's rows 20 x 114 onwards.
  auto* strip = new CBitmap(qv::resources::kCompressionKnob);
  // Differences are counted and checked once, since an expectation per pixel could print up to 114
  // * 114 = 12996 failures.
  long differing = 0;
  for (long v = 0; v < 114; ++v)
    for (long h = 0; h < 114; ++h)
      if (panel->surface().pixel(143 + h, 143 + v) != strip->getSurface().pixel(h, 20 * 114 + v)) ++differing;
  EXPECT_EQ(differing, 0);
  strip->forget();
  EXPECT_TRUE(panel->savePng("panel"));
}

TEST_F(Panel, AboutScreenOverThePanel) {
  panel->click(200, 30);
  // The picture is compared only once the about screen is known to be open.
  ASSERT_TRUE(about->getValue() != 0.0f);
  auto* picture = new CBitmap(qv::resources::kAboutScreen);
  // The point (10, 10) lies outside the title's rectangle, so a match shows that the picture was
  // painted over the panel and starts at its top left corner.
  EXPECT_EQ(panel->surface().pixel(10, 10), picture->getSurface().pixel(10, 10));
  picture->forget();
  EXPECT_TRUE(panel->savePng("panel_about"));
  // The second click closes the screen again, so the PNG has to be saved before it.
  panel->click(200, 30);
  EXPECT_FLOAT_EQ(about->getValue(), 0.0f);
}

}  // namespace
