// What an instance costs before and after its panel is open: creating effects
// with their editors and asking for the editor rectangle decode no picture; the
// rectangle at every size is the layout's panel size; opening decodes, panels
// open at once share the pictures, and they go when the last panel closes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/ad_editor.h"
#include "plugin/panel_factory.h"
#include "platform/gui/panel_scale.h"
#include "platform/system/memory_settings_store.h"
#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"
#include "resources/bitmap_resources.h"

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

class PanelCost : public testing::Test {
 protected:
  static ERect rectOf(AEffect* effect) {
    ERect* r = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &r, 0.0f), 1);
    return r ? *r : ERect{-1, -1, -1, -1};
  }
  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore scoped{settings};
};

TEST_F(PanelCost, InstancesAndTheirRectanglesDecodeNothingUntilAPanelOpens) {
  const unsigned long before = qv::resources::bitmapDecodeCount();
  std::vector<std::unique_ptr<VeziVaze>> effects;
  for (int i = 0; i < 8; ++i) effects.push_back(std::make_unique<VeziVaze>(quietHost, createEditor));
  for (auto& effect : effects) {
    const ERect r = rectOf(effect->getAeffect());
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 309);
  }
  EXPECT_EQ(qv::resources::bitmapDecodeCount(), before) << "an instance decoded pictures before its panel opened";

  AEffect* first = effects[0]->getAeffect();
  int parent = 0;  // the headless back end needs no real window
  ASSERT_EQ(first->dispatcher(first, effEditOpen, 0, 0, &parent, 0.0f), 1);
  first->dispatcher(first, effEditIdle, 0, 0, nullptr, 0.0f);
  EXPECT_GT(qv::resources::bitmapDecodeCount(), before) << "the open panel shows pictures it never decoded";
  first->dispatcher(first, effEditClose, 0, 0, nullptr, 0.0f);
}

// The rectangle at each size is round(400 s) x round(309 s), asked before the
// panel opens, while it is open and after it closed.
TEST_F(PanelCost, RectangleAtEverySizeIsTheLayoutsPanelSize) {
  struct Case {
    int percent, width, height;
  };
  const Case cases[] = {{100, 400, 309}, {125, 500, 386}, {150, 600, 464}, {175, 700, 541}, {200, 800, 618}};
  for (const Case& c : cases) {
    VeziVaze effect(quietHost, createEditor);
    AEffect* a = effect.getAeffect();
    auto* editor = dynamic_cast<ADEditor*>(effect.getEditor());
    ASSERT_NE(editor, nullptr);
    editor->setPanelScale(c.percent);
    const unsigned long before = qv::resources::bitmapDecodeCount();
    ERect r = rectOf(a);
    EXPECT_EQ(qv::resources::bitmapDecodeCount(), before) << c.percent;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, c.width) << c.percent << " %";
    EXPECT_EQ(r.bottom, c.height) << c.percent << " %";
    int parent = 0;
    ASSERT_EQ(a->dispatcher(a, effEditOpen, 0, 0, &parent, 0.0f), 1);
    r = rectOf(a);
    EXPECT_EQ(r.right, c.width) << c.percent << " % open";
    EXPECT_EQ(r.bottom, c.height) << c.percent << " % open";
    a->dispatcher(a, effEditClose, 0, 0, nullptr, 0.0f);
    r = rectOf(a);
    EXPECT_EQ(r.right, c.width) << c.percent << " % closed";
    EXPECT_EQ(r.bottom, c.height) << c.percent << " % closed";
  }
}

// Panels open at once share what they decoded; when the last one closes it is
// gone, so the next open decodes again.
TEST_F(PanelCost, OpenPanelsShareTheirPicturesAndTheLastCloseReleasesThem) {
  for (int percent : {100, 150, 200}) {
    VeziVaze first(quietHost, createEditor), second(quietHost, createEditor);
    AEffect* a = first.getAeffect();
    AEffect* b = second.getAeffect();
    dynamic_cast<ADEditor*>(first.getEditor())->setPanelScale(percent);
    dynamic_cast<ADEditor*>(second.getEditor())->setPanelScale(percent);
    int parent = 0;
    const unsigned long before = qv::resources::bitmapDecodeCount();
    ASSERT_EQ(a->dispatcher(a, effEditOpen, 0, 0, &parent, 0.0f), 1);
    a->dispatcher(a, effEditIdle, 0, 0, nullptr, 0.0f);
    const unsigned long firstOpen = qv::resources::bitmapDecodeCount() - before;
    EXPECT_GT(firstOpen, 0u) << percent;
    ASSERT_EQ(b->dispatcher(b, effEditOpen, 0, 0, &parent, 0.0f), 1);
    b->dispatcher(b, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(qv::resources::bitmapDecodeCount() - before, firstOpen) << percent << " %: the second panel decoded anew";
    a->dispatcher(a, effEditClose, 0, 0, nullptr, 0.0f);
    b->dispatcher(b, effEditClose, 0, 0, nullptr, 0.0f);
    ASSERT_EQ(a->dispatcher(a, effEditOpen, 0, 0, &parent, 0.0f), 1);
    a->dispatcher(a, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(qv::resources::bitmapDecodeCount() - before, 2 * firstOpen)
        << percent << " %: the closed panels' pictures were kept";
    a->dispatcher(a, effEditClose, 0, 0, nullptr, 0.0f);
  }
}

}  // namespace
