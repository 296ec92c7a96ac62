// The panel at its five sizes on the headless back end: which size it opens at,
// the rectangle the host is told, input at the size's coordinates behaving as
// at 100 %, and the size menu with the host's answer to audioMasterSizeWindow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/ad_editor.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "editor/panel_size.h"
#include "platform/gui/bitmap.h"
#include "resources/bitmap_resources.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/panel_scale.h"
#include "platform/gui/text_edit.h"
#include "presets/meter_preferences.h"
#include "presets/panel_scale_preference.h"
#include "presets/settings_paths.h"
#include "platform/gui/headless/png_writer.h"
#include "tests/support/editor_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using qvtest::EditorFixture;
using qvtest::HostMessage;

void setVariable(const char* name, const char* value) {
#if defined(_WIN32)
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

// Every test starts without QUARN_PANEL_SCALE and leaves none behind.
class PanelSize : public EditorFixture {
 protected:
  void SetUp() override {
    setVariable(qv::editor::kPanelScaleVariable, nullptr);
    EditorFixture::SetUp();
  }
  void TearDown() override {
    EditorFixture::TearDown();
    setVariable(qv::editor::kPanelScaleVariable, nullptr);
  }

  CPoint rectSize() {
    ERect* r = nullptr;
    if (host.dispatch(effEditGetRect, 0, 0, &r) != 1 || !r) return CPoint(-1, -1);
    return CPoint(r->right - r->left, r->bottom - r->top);
  }
  // The window-pixel point of panel point (h, v) at the open panel's size.
  CPoint at(long h, long v) const {
    const int percent = frame()->getScalePercent();
    return CPoint(qv::gui::toDevice(h, percent), qv::gui::toDevice(v, percent));
  }
  void pressAt(long h, long v, long buttons = kLButton) {
    const CPoint p = at(h, v);
    press(p.h, p.v, buttons);
  }
  void moveAt(long h, long v, long buttons = kLButton) {
    const CPoint p = at(h, v);
    move(p.h, p.v, buttons);
  }
  void releaseAt(long h, long v) {
    const CPoint p = at(h, v);
    release(p.h, p.v);
  }
  void clickAt(long h, long v) {
    pressAt(h, v);
    releaseAt(h, v);
  }
  int storedScale() { return qv::resolvePanelScale(settings); }
  std::vector<HostMessage> sizeRequests() const { return host.messagesWith(audioMasterSizeWindow); }
};

// ---- which size, and the rectangle ----

TEST(PanelSizeVariable, TakesOnlyTheFiveSizes) {
  struct Case {
    const char* text;
    int percent;
  };
  const Case cases[] = {{"1", 100},   {"1.25", 125}, {"1.5", 150}, {"1.75", 175}, {"2", 200},   {"2.0", 200},
                        {"1.50", 150}, {"0", 0},     {"3", 0},     {"1.3", 0},    {"150", 0},   {"1.5x", 0},
                        {" 2", 200},  {"", 0},       {"nan", 0},   {"-1", 0},     {"1e0", 100}, {nullptr, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(qv::editor::parsePanelScale(c.text), c.percent) << (c.text ? c.text : "(null)");
}


struct SizeCase {
  const char* variable;  // QUARN_PANEL_SCALE, null: unset
  float stored;          // "PanelScale" before the effect exists; -1: none
  int percent;           // the size the panel opens at
  long width, height;    // effEditGetRect, before and after the open
};

TEST_F(PanelSize, OpensAtTheSizeTheVariableOrTheStoredChoiceGives) {
  const SizeCase cases[] = {
      {nullptr, -1.0f, 100, 400, 309}, {"1", -1.0f, 100, 400, 309},     {"1.25", -1.0f, 125, 500, 386},
      {"1.5", -1.0f, 150, 600, 464},   {"1.75", -1.0f, 175, 700, 541},  {"2", -1.0f, 200, 800, 618},
      {"2.00", -1.0f, 200, 800, 618},  {"3", -1.0f, 100, 400, 309},     {"1.3", -1.0f, 100, 400, 309},
      {"big", -1.0f, 100, 400, 309},   {"", -1.0f, 100, 400, 309},      {nullptr, 1.5f, 150, 600, 464},
      {nullptr, 2.0f, 200, 800, 618},  {"1.25", 2.0f, 125, 500, 386},   {"x", 1.75f, 175, 700, 541},
      {nullptr, 0.0f, 100, 400, 309},  {nullptr, 1.6f, 100, 400, 309},  {nullptr, -1000.0f, 100, 400, 309},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::string("variable ") + (c.variable ? c.variable : "(unset)") + ", stored " +
                 std::to_string(c.stored));
    TearDown();
    settings.keys.clear();
    if (c.stored != -1.0f) qv::writePreference(settings, qv::kPanelScaleName, c.stored);
    setVariable(qv::editor::kPanelScaleVariable, c.variable);
    host.messages.clear();
    EditorFixture::SetUp();
    EXPECT_EQ(rectSize(), CPoint(c.width, c.height));
    ASSERT_TRUE(open());
    EXPECT_EQ(frame()->getScalePercent(), c.percent);
    EXPECT_EQ(rectSize(), CPoint(c.width, c.height));
    EXPECT_EQ(frame()->getSurface().getWidth(), c.width);
    EXPECT_EQ(frame()->getSurface().getHeight(), c.height);
    // The views keep their 100 % layout.
    EXPECT_EQ(frame()->getViewSize(), CRect(0, 0, 400, 309));
    EXPECT_EQ(editor()->getTimeKnob()->getViewSize(), CRect(28, 143, 142, 257));
    EXPECT_TRUE(sizeRequests().empty());
    close();
  }
}

TEST_F(PanelSize, AHostToldAnotherSizeBeforeTheOpenHearsTheNewOne) {
  // The rectangle answered while closed; by the open the desktop's answer
  // (here the variable) has changed.
  EXPECT_EQ(rectSize(), CPoint(400, 309));
  setVariable(qv::editor::kPanelScaleVariable, "1.5");
  ASSERT_TRUE(open());
  const std::vector<HostMessage> requests = sizeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].index, 600);
  EXPECT_EQ(requests[0].value, 464);
  EXPECT_EQ(rectSize(), CPoint(600, 464));
  // Opened again at the size it was told: nothing to say.
  close();
  host.messages.clear();
  EXPECT_EQ(rectSize(), CPoint(600, 464));
  ASSERT_TRUE(open());
  EXPECT_TRUE(sizeRequests().empty());
}

TEST_F(PanelSize, ADamagedStoredSizeCountsAsNoneAndIsRewritten) {
  const float damaged[] = {1.6f, 3.0f, -1000.0f, 0.5f};
  for (float value : damaged) {
    SCOPED_TRACE(value);
    qv::writePreference(settings, qv::kPanelScaleName, value);
    EXPECT_EQ(storedScale(), 0);
    EXPECT_EQ(qv::readPreference(settings, qv::kPanelScaleName, 99.0f), 0.0f);
  }
  // Not 4 bytes long.
  auto key = settings.createKey(qv::settingsKeyPath("Preferences"));
  const uint8_t eight[8] = {0, 0, 0x80, 0x3f, 0, 0, 0, 0};
  key->setValue(qv::kPanelScaleName, qv::system::ValueType::Binary, eight, sizeof eight);
  key.reset();
  EXPECT_EQ(storedScale(), 0);
  EXPECT_EQ(qv::readPreference(settings, qv::kPanelScaleName, 99.0f), 0.0f);
  // A missing value is written as 0, the meter preferences left alone.
  qv::system::MemorySettingsStore fresh;
  EXPECT_EQ(qv::resolvePanelScale(fresh), 0);
  EXPECT_EQ(qv::readPreference(fresh, qv::kPanelScaleName, 99.0f), 0.0f);
  EXPECT_EQ(qv::readPreference(fresh, "VUreference", 99.0f), 99.0f);
}

// ---- input at the size's coordinates ----

TEST_F(PanelSize, ProcessSwitchColumnsAtEverySize) {
  const long columns[] = {279, 315, 350};  // Valve, Clear, Off at 100 %
  const float expected[] = {1.0f, 0.5f, 0.0f};
  for (int percent : qv::gui::kPanelScales) {
    editor()->setPanelScale(percent);
    ASSERT_TRUE(open());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::to_string(percent) + " %, column " + std::to_string(i));
      effect->setParameter(0, 0.25f);
      clickAt(columns[i], 85);
      EXPECT_FLOAT_EQ(effect->getParameter(0), expected[i]);
    }
    close();
  }
}

TEST_F(PanelSize, EdgePixelsOfAViewHitThatView) {
  // The Time knob covers 28..141 x 143..256 at 100 %; at every size the window
  // pixels it is drawn on are exactly the ones that reach it.
  for (int percent : qv::gui::kPanelScales) {
    SCOPED_TRACE(percent);
    const CRect device = qv::gui::toDevice(CRect(28, 143, 142, 257), percent);
    for (long h = device.left - 1; h <= device.right; ++h) {
      const CPoint logical = qv::gui::toLogical(CPoint(h, device.top), percent);
      const bool inside = h >= device.left && h < device.right;
      EXPECT_EQ(logical.h >= 28 && logical.h < 142, inside) << "pixel " << h;
    }
    for (long v = device.top - 1; v <= device.bottom; ++v) {
      const CPoint logical = qv::gui::toLogical(CPoint(device.left, v), percent);
      const bool inside = v >= device.top && v < device.bottom;
      EXPECT_EQ(logical.v >= 143 && logical.v < 257, inside) << "pixel " << v;
    }
  }
}

struct Drag {
  const char* name;
  long dy;  // panel pixels, negative = up
  long modifiers;
};

TEST_F(PanelSize, KnobDragTravelScalesWithThePanel) {
  // The same hand movement across the same part of the knob: s times the
  // window pixels at size s gives the value the 100 % panel gives.
  const Drag drags[] = {{"up 40", -40, 0}, {"down 25", 25, 0}, {"fine up 120", -120, kShift}, {"up 7", -7, 0}};
  for (const Drag& d : drags) {
    std::vector<float> values;
    for (int percent : qv::gui::kPanelScales) {
      SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(percent) + " %");
      effect->setParameter(4, 0.5f);
      editor()->setPanelScale(percent);
      ASSERT_TRUE(open());
      pressAt(85, 200, kLButton | d.modifiers);
      for (long step = 1; step <= 5; ++step) moveAt(85, 200 + d.dy * step / 5, kLButton | d.modifiers);
      releaseAt(85, 200 + d.dy);
      values.push_back(effect->getParameter(4));
      close();
    }
    for (size_t i = 1; i < values.size(); ++i)
      EXPECT_FLOAT_EQ(values[i], values[0]) << d.name << " at " << qv::gui::kPanelScales[i] << " %";
    EXPECT_NE(values[0], 0.5f) << d.name << " moved nothing";
  }
}

TEST_F(PanelSize, NameFieldAndAboutScreenAtDoubleSize) {
  editor()->setPanelScale(200);
  ASSERT_TRUE(open());
  clickAt(194, 292);  // the click selects the whole name: typing replaces it
  type("x1");
  key(kVKeyReturn);
  EXPECT_EQ(programName(0), "x1");
  // The title opens the about screen, which covers the panel at its size.
  clickAt(200, 34);
  ASSERT_NE(frame()->getModalView(), nullptr);
  EXPECT_EQ(frame()->getModalView()->getViewSize(), CRect(0, 0, 400, 276));
  idle();
  CBitmap* about = new CBitmap(qv::resources::kAboutScreen);
  const PixelSurface& large = about->surfaceFor(200);
  long differing = 0;
  for (long v = 0; v < 2 * 60; ++v)
    for (long h = 0; h < 800; ++h)
      if (frame()->getSurface().pixel(h, v) != large.pixel(h, v)) ++differing;
  about->forget();
  EXPECT_EQ(differing, 0);
  clickAt(85, 200);
  EXPECT_EQ(frame()->getModalView(), nullptr);
  EXPECT_FLOAT_EQ(effect->getParameter(4), 0.5f);
}

// ---- the size menu ----

// Centre of entry `i` of the open list (window pixels), under its heading.
CPoint entryPoint(CFrame* frame, long i) {
  const CRect list = frame->getModalView()->getViewSize();
  return qv::gui::toDevice(CPoint(list.left + 30, list.top + 1 + (i + 1) * 15 + 7), frame->getScalePercent());
}

TEST_F(PanelSize, RightClickOnTheBarePanelOffersTheFiveSizes) {
  setVariable(qv::editor::kPanelScaleVariable, "2");
  ASSERT_TRUE(open());
  pressAt(20, 100, kRButton);
  releaseAt(20, 100);
  COptionMenu* menu = editor()->getPanelSizeMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->isPopupOpen());
  EXPECT_EQ(menu->getTitle(), "Panel size");
  ASSERT_EQ(menu->getNbEntries(), 5);
  const char* names[] = {"100 %", "125 %", "150 %", "175 %", "200 %"};
  for (long i = 0; i < 5; ++i) {
    char text[256];
    menu->getEntry(i, text);
    EXPECT_STREQ(text, names[i]);
  }
  EXPECT_EQ(menu->getCurrent(), 4);  // ticked: the size it has
  // A click on the heading chooses nothing.
  const CRect list = frame()->getModalView()->getViewSize();
  const CPoint heading = qv::gui::toDevice(CPoint(list.left + 30, list.top + 8), 200);
  press(heading.h, heading.v);
  release(heading.h, heading.v);
  EXPECT_TRUE(menu->isPopupOpen());
  EXPECT_TRUE(sizeRequests().empty());
  // Escape closes it; the next idle takes the menu out of the panel.
  key(kVKeyEscape);
  idle();
  EXPECT_EQ(editor()->getPanelSizeMenu(), nullptr);
  EXPECT_EQ(frame()->getModalView(), nullptr);
}

TEST_F(PanelSize, RightClicksOnControlsAndLeftClicksOnTheBarePanelOpenNoMenu) {
  ASSERT_TRUE(open());
  const CPoint places[] = {{85, 200}, {300, 85}, {200, 34}, {194, 292}, {200, 90}};
  for (const CPoint& p : places) {
    pressAt(p.h, p.v, kRButton);
    releaseAt(p.h, p.v);
    EXPECT_EQ(editor()->getPanelSizeMenu(), nullptr) << p.h << ", " << p.v;
  }
  pressAt(20, 100);
  releaseAt(20, 100);
  EXPECT_EQ(editor()->getPanelSizeMenu(), nullptr);
  EXPECT_EQ(frame()->getModalView(), nullptr);
}

struct Choice {
  const char* name;
  VstIntPtr hostAnswer;  // to audioMasterSizeWindow
  long entry;            // 0 = 100 % ... 4 = 200 %
};

TEST_F(PanelSize, ChoosingASizeAsksTheHostAndRemembersIt) {
  const Choice choices[] = {{"host makes room", 1, 0}, {"host refuses", 0, 1}, {"host makes room for 175", 1, 3}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.name);
    TearDown();
    settings.keys.clear();
    setVariable(qv::editor::kPanelScaleVariable, nullptr);
    qv::writePreference(settings, qv::kPanelScaleName, 2.0f);
    EditorFixture::SetUp();
    host.sizeWindowAnswer = c.hostAnswer;
    effect->setParameter(4, 0.3f);
    ASSERT_TRUE(open());
    ASSERT_EQ(frame()->getScalePercent(), 200);
    pressAt(20, 100, kRButton);
    releaseAt(20, 100);
    ASSERT_NE(frame()->getModalView(), nullptr);
    const CPoint entry = entryPoint(frame(), c.entry);
    press(entry.h, entry.v);
    release(entry.h, entry.v);
    const int chosen = qv::gui::kPanelScales[c.entry];
    const CPoint size(qv::gui::toDevice(400, chosen), qv::gui::toDevice(309, chosen));
    const std::vector<HostMessage> requests = sizeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].index, size.h);
    EXPECT_EQ(requests[0].value, size.v);
    EXPECT_EQ(storedScale(), chosen);
    idle();
    if (c.hostAnswer) {
      // Rebuilt at the new size, with the values of the moment.
      ASSERT_NE(frame(), nullptr);
      EXPECT_EQ(frame()->getScalePercent(), chosen);
      EXPECT_EQ(rectSize(), size);
      EXPECT_EQ(frame()->getSurface().getWidth(), size.h);
      EXPECT_FLOAT_EQ(editor()->getTimeKnob()->getValue(), 0.3f);
      EXPECT_EQ(editor()->getPanelSizeMenu(), nullptr);
    } else {
      // Refused: the panel keeps its size until it opens again.
      EXPECT_EQ(frame()->getScalePercent(), 200);
      EXPECT_EQ(rectSize(), CPoint(800, 618));
      close();
      EXPECT_EQ(rectSize(), size);
      ASSERT_TRUE(open());
      EXPECT_EQ(frame()->getScalePercent(), chosen);
    }
    // Choosing the size it has asks nothing.
    host.messages.clear();
    editor()->choosePanelScale(frame()->getScalePercent());
    EXPECT_TRUE(sizeRequests().empty());
    close();
  }
}

// ---- the picture at every size ----

// `big` (a render at `percent`) brought down to width x height pixels at
// `toPercent`: each pixel the average of the render's pixels over its area,
// weighted by how much of each it covers.
std::vector<double> averagedDown(const PixelSurface& big, int percent, long width, long height, int toPercent = 100) {
  std::vector<double> out(size_t(width) * size_t(height) * 3, 0.0);
  const double s = double(percent) / double(toPercent);
  for (long y = 0; y < height; ++y)
    for (long x = 0; x < width; ++x) {
      double sum[3] = {0, 0, 0}, weight = 0;
      for (long by = long(y * s); by < long(std::ceil((y + 1) * s)) && by < big.getHeight(); ++by)
        for (long bx = long(x * s); bx < long(std::ceil((x + 1) * s)) && bx < big.getWidth(); ++bx) {
          const double wy = std::min<double>(by + 1, (y + 1) * s) - std::max<double>(by, y * s);
          const double wx = std::min<double>(bx + 1, (x + 1) * s) - std::max<double>(bx, x * s);
          if (wx <= 0 || wy <= 0) continue;
          const CColor c = big.color(bx, by);
          sum[0] += wx * wy * c.red;
          sum[1] += wx * wy * c.green;
          sum[2] += wx * wy * c.blue;
          weight += wx * wy;
        }
      for (int i = 0; i < 3; ++i) out[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(i)] = sum[i] / weight;
    }
  return out;
}

// Mean absolute difference per channel of the averaged render against the 100 % one.
double meanDifference(const std::vector<double>& averaged, const PixelSurface& small) {
  double total = 0;
  for (long y = 0; y < small.getHeight(); ++y)
    for (long x = 0; x < small.getWidth(); ++x) {
      const CColor c = small.color(x, y);
      const double* a = &averaged[(size_t(y) * size_t(small.getWidth()) + size_t(x)) * 3];
      total += std::fabs(a[0] - c.red) + std::fabs(a[1] - c.green) + std::fabs(a[2] - c.blue);
    }
  return total / (3.0 * double(small.getWidth()) * double(small.getHeight()));
}

// Share of the 2 x 2 blocks of a 200 % render in `area` (100 % pixels) whose
// four pixels differ by more than a faint step: zero for a 100 % picture with
// its pixels doubled, high where the render has detail of its own.
double detailedBlocks(const PixelSurface& big, const CRect& area) {
  long detailed = 0;
  for (long y = area.top; y < area.bottom; ++y)
    for (long x = area.left; x < area.right; ++x) {
      int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
      for (long dy = 0; dy < 2; ++dy)
        for (long dx = 0; dx < 2; ++dx) {
          const CColor c = big.color(2 * x + dx, 2 * y + dy);
          const int v[3] = {c.red, c.green, c.blue};
          for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], v[i]);
            high[i] = std::max(high[i], v[i]);
          }
        }
      if (high[0] - low[0] > 24 || high[1] - low[1] > 24 || high[2] - low[2] > 24) ++detailed;
    }
  return double(detailed) / double(area.width() * area.height());
}

class PanelPictures : public PanelSize {
 protected:
  // The panel opened at `percent` with fixed settings, drawn, as a copy.
  PixelSurface render(int percent, const char* name) {
    effect->setParameter(0, 1.0f);
    effect->setParameter(4, 0.35f);
    effect->setParameter(6, 0.5f);
    editor()->setPanelScale(percent);
    if (!open()) return PixelSurface();
    editor()->getMeter()->setValue(0.4f);
    idle();
    PixelSurface copy = frame()->getSurface();
    qv::gui::writePng(copy, qvtest::renderPath(std::string("panel_") + name + "_" + std::to_string(percent)));
    return copy;
  }

  void show(const std::string& overlay) {
    if (overlay == "size_menu") {
      pressAt(20, 100, kRButton);
      releaseAt(20, 100);
    } else if (overlay == "about") {
      clickAt(200, 34);
    } else {
      editor()->showPanelMessage("Quarn Velmoor", "That file is not a bank.");
    }
  }
};

TEST_F(PanelPictures, EverySizeShowsTheSamePanel) {
  const PixelSurface small = render(100, "sizes");
  close();
  const PixelSurface large = render(200, "sizes");
  close();
  ASSERT_TRUE(small.isValid());
  ASSERT_EQ(large.getWidth(), 800);
  ASSERT_EQ(large.getHeight(), 618);
  // 200 % averaged 2 x 2 is the 100 % panel, up to the detail it adds.
  EXPECT_LT(meanDifference(averagedDown(large, 200, 400, 309), small), 3.0);
  for (int percent : {125, 150, 175}) {
    SCOPED_TRACE(percent);
    const PixelSurface middle = render(percent, "sizes");
    close();
    ASSERT_EQ(middle.getWidth(), qv::gui::toDevice(400, percent));
    ASSERT_EQ(middle.getHeight(), qv::gui::toDevice(309, percent));
    // The 200 % panel averaged down to this size (controls that fall between
    // two pixels included: their pictures are made for that grid position), and
    // (blurred twice over) the 100 % panel.
    EXPECT_LT(meanDifference(averagedDown(large, 200, middle.getWidth(), middle.getHeight(), percent), middle), 1.5);
    EXPECT_LT(meanDifference(averagedDown(middle, percent, 400, 309), small), 6.0);
  }
}

TEST_F(PanelPictures, DoubleSizeIsDrawnAtItsResolution) {
  const PixelSurface small = render(100, "detail");
  close();
  const PixelSurface big = render(200, "detail");
  close();
  struct Area {
    const char* what;
    CRect area;
  };
  // Lettering, scales and the needle: a doubled 100 % picture has none of
  // this detail (each of its 2 x 2 blocks is one colour).
  const Area areas[] = {{"title", CRect(110, 22, 290, 46)},
                        {"Time knob and its scale", CRect(28, 143, 142, 257)},
                        {"meter face and needle", CRect(150, 66, 250, 109)},
                        {"preset bar and name field", CRect(50, 276, 350, 308)}};
  PixelSurface doubled(800, 618);
  for (long y = 0; y < 618; ++y)
    for (long x = 0; x < 800; ++x) doubled.setPixel(x, y, small.color(x / 2, y / 2));
  for (const Area& a : areas) {
    EXPECT_GT(detailedBlocks(big, a.area), 0.05) << a.what;
    EXPECT_EQ(detailedBlocks(doubled, a.area), 0.0) << a.what;
  }
}

TEST_F(PanelPictures, OverlaysAreDrawnAtTheSize) {
  // The size menu, the about screen and the panel message, at 100 % and 200 %:
  // the same picture, and the 200 % one with its own detail.
  struct Overlay {
    const char* name;
    CRect area;  // where it lies, 100 % pixels
  };
  const Overlay overlays[] = {
      {"size_menu", CRect(20, 100, 80, 190)},
      {"about", CRect(0, 0, 400, 276)},
      {"message", CRect(30, 115, 370, 195)},
  };
  for (const Overlay& o : overlays) {
    SCOPED_TRACE(o.name);
    PixelSurface pictures[2];
    const int sizes[2] = {100, 200};
    for (int i = 0; i < 2; ++i) {
      render(sizes[i], o.name);
      show(o.name);
      idle();
      ASSERT_NE(frame()->getModalView(), nullptr);
      pictures[i] = frame()->getSurface();
      qv::gui::writePng(pictures[i],
                        qvtest::renderPath(std::string("panel_") + o.name + "_" + std::to_string(sizes[i])));
      close();
    }
    EXPECT_LT(meanDifference(averagedDown(pictures[1], 200, 400, 309), pictures[0]), 3.0);
    EXPECT_GT(detailedBlocks(pictures[1], o.area), 0.02);
  }
}

}  // namespace
