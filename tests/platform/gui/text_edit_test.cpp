#include "platform/gui/text_edit.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/gui_driver.h"

namespace {

using qvtest::HeadlessPanel;
using qvtest::ListenerCall;
using qvtest::RecordingListener;

constexpr CColor kField{207, 222, 235, 255};
constexpr CColor kText{76, 76, 72, 255};

// The name field of the preset bar over a panel-coloured background.
class TextEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = qvtest::makeFilled(400, 309, CColor{90, 80, 70, 255});
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 400, 309), background);
    field = new CTextEdit(CRect(138, 285, 251, 299), &listener, 43, "Warm Bus", background);
    background->forget();
    field->setBackOffset(CPoint(138, 285));
    field->setBackColor(kField);
    field->setFont(kNormalFontSmall);
    field->setFontColor(kText);
    field->setFrameColor(kText);
    field->setHoriAlign(kCenterText);
    panel->add(field);
    other = new qvtest::CountingView(CRect(0, 0, 50, 50), kRedCColor);
    panel->add(other);
    panel->update();
  }
  std::string text() const {
    char buffer[CTextEdit::kMaxTextLength + 1];
    field->getText(buffer);
    return buffer;
  }

  RecordingListener listener;
  std::unique_ptr<HeadlessPanel> panel;
  CTextEdit* field = nullptr;
  qvtest::CountingView* other = nullptr;
};

TEST_F(TextEditTest, DrawsTheBackgroundUnderItAFrameAndTheText) {
  EXPECT_EQ(panel->surface().color(140, 292), (CColor{90, 80, 70, 255}));
  EXPECT_EQ(panel->surface().color(138, 285), kText);  // frame
  EXPECT_EQ(panel->surface().color(250, 298), kText);
  long ink = 0;
  for (long h = 140; h < 250; ++h)
    for (long v = 287; v < 298; ++v) ink += panel->surface().color(h, v) != CColor{90, 80, 70, 255} ? 1 : 0;
  EXPECT_GT(ink, 20);
  panel->savePng("text_edit", CRect(130, 280, 260, 305));
}

TEST_F(TextEditTest, TypingAndEnterReplaceTheText) {
  panel->click(190, 292);
  ASSERT_TRUE(field->isEditing());
  EXPECT_GT(panel->window()->focusRequests, 0);
  EXPECT_EQ(panel->surface().color(140, 292), kField);  // edit colours while editing
  for (int i = 0; i < 3; ++i) panel->key(kVKeyBack);
  panel->typeText("Room");
  EXPECT_EQ(field->getEditText(), "Warm Room");
  EXPECT_EQ(text(), "Warm Bus");  // not yet taken
  EXPECT_TRUE(panel->key(kVKeyReturn));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(text(), "Warm Room");
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].tag, 43);
}

TEST_F(TextEditTest, EscapeDropsTheEdit) {
  panel->click(190, 292);
  panel->typeText("xyz");
  EXPECT_TRUE(panel->key(kVKeyEscape));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(text(), "Warm Bus");
  EXPECT_TRUE(listener.calls.empty());
  EXPECT_FALSE(panel->key(0, 'a'));  // no focus any more
}

TEST_F(TextEditTest, ClickElsewhereTakesTheEdit) {
  panel->click(190, 292);
  panel->typeText("!");
  panel->click(10, 10);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(text(), "Warm Bus!");
  EXPECT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(other->presses, 1);
}

TEST_F(TextEditTest, TextIsLimitedAndControlCharactersIgnored) {
  field->setText(std::string(300, 'a').c_str());
  EXPECT_EQ(text().size(), CTextEdit::kMaxTextLength);
  panel->click(190, 292);
  panel->typeText("b");
  EXPECT_EQ(field->getEditText().size(), CTextEdit::kMaxTextLength);
  EXPECT_FALSE(panel->key(0, 7));  // bell
  field->setText(nullptr);
  EXPECT_EQ(text(), "");
}

TEST_F(TextEditTest, EnterOnTheKeypadAlsoTakesTheEdit) {
  panel->click(190, 292);
  panel->key(kVKeyEnter);
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(listener.calls.size(), 1u);
}

}  // namespace
