/*
 * Feeds a frame mouse, idle and platform events through HeadlessPanel and checks which views are
 * drawn and which one hears each event. Two overlapping CountingViews count their draws, presses,
 * moves and releases. update() runs the redraw pass, and window() holds the platform side:
 * capture, live mouse state and the area marked invalid. A press picks the view that owns the
 * gesture until a release, a lost capture or the view's removal. The frame takes over the
 * reference a view is created with, so a test that looks at a view after its removal holds one of
 * its own.
 */
#include "platform/gui/frame.h"

#include <gtest/gtest.h>

#include "tests/support/gui_driver.h"

namespace {

using qvtest::CountingView;
using qvtest::HeadlessPanel;

constexpr CColor kBack{30, 30, 30, 255};
constexpr CColor kA{200, 0, 0, 255};
constexpr CColor kB{0, 200, 0, 255};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = qvtest::makeFilled(200, 100, kBack);
    panel = std::make_unique<HeadlessPanel>(CRect(0, 0, 200, 100), background);
    // The frame holds its own reference to the background, so the one from makeFilled can go at
    // once.
    background->forget();
    a = new CountingView(CRect(10, 10, 60, 60), kA);
    b = new CountingView(CRect(40, 40, 90, 90), kB);  // overlaps a, added later: on top
    // Passes on the reference from new; a and b are valid only as long as the panel keeps them,
    // unless a test adds a reference.
    panel->add(a);
    panel->add(b);
    // Paints once, so that each test starts with no dirty view and a known picture.
    panel->update();
  }
  CColor at(long h, long v) const { return panel->surface().color(h, v); }

  std::unique_ptr<HeadlessPanel> panel;
  CountingView* a = nullptr;
  CountingView* b = nullptr;
};

TEST_F(FrameTest, DrawsBackgroundThenViewsInTheOrderAdded) {
  EXPECT_EQ(at(5, 5), kBack);
  EXPECT_EQ(at(20, 20), kA);
  // (50, 50) lies in both views, which share 40 to 60 on each axis.
  EXPECT_EQ(at(50, 50), kB);
  EXPECT_EQ(at(80, 80), kB);
  EXPECT_EQ(panel->frame()->getNbViews(), 2);
}

TEST_F(FrameTest, IdleRedrawsOnlyDirtyViews) {
  const int aDraws = a->draws, bDraws = b->draws;
  panel->update();
  EXPECT_EQ(a->draws, aDraws);
  EXPECT_EQ(b->draws, bDraws);
  // a dirty: its area is redrawn, and b, which overlaps it, is drawn again on top.
  a->setDirty();
  // Drops what earlier updates recorded, so that invalidArea below comes from this update alone.
  panel->window()->clearInvalid();
  panel->update();
  EXPECT_EQ(a->draws, aDraws + 1);
  EXPECT_EQ(b->draws, bDraws + 1);
  EXPECT_EQ(at(50, 50), kB);
  // Just a's rectangle is reported although b was drawn too: b was repainted for the overlap, not
  // for a change of its own.
  EXPECT_EQ(panel->window()->invalidArea, CRect(10, 10, 60, 60));
  EXPECT_FALSE(a->isDirty());
}

TEST_F(FrameTest, DirtyFrameRedrawsEverything) {
  const int aDraws = a->draws;
  // Touches neither a nor b, so its redraw below can come only from the dirty frame and not from a
  // neighbour.
  auto* lone = new CountingView(CRect(150, 10, 190, 30), kA);
  panel->add(lone);
  panel->update();
  const int loneDraws = lone->draws;
  panel->frame()->setDirty(true);
  panel->window()->clearInvalid();
  panel->update();
  // aDraws was read before `lone` was added, so a single extra draw also shows that adding a view
  // elsewhere did not repaint a.
  EXPECT_EQ(a->draws, aDraws + 1);
  EXPECT_EQ(lone->draws, loneDraws + 1);
  EXPECT_EQ(panel->window()->invalidArea, CRect(0, 0, 200, 100));
}

TEST_F(FrameTest, PressGoesToTheTopmostViewAndTheGestureStaysWithIt) {
  panel->press(50, 50);
  EXPECT_EQ(b->presses, 1);
  EXPECT_EQ(a->presses, 0);
  EXPECT_TRUE(panel->window()->captured);
  panel->move(150, 95);  // far outside b: still b's
  EXPECT_EQ(b->moves, 1);
  EXPECT_EQ(b->lastWhere, CPoint(150, 95));
  // This point lies in a alone, yet b gets the release because b took the press.
  panel->release(20, 20);
  EXPECT_EQ(b->releases, 1);
  EXPECT_EQ(a->releases, 0);
  EXPECT_FALSE(panel->window()->captured);
  panel->move(20, 20, 0);  // no gesture: nobody hears a plain move
  // The one move counted is the earlier drag; the pointer is over a now, and a hears nothing.
  EXPECT_EQ(a->moves + b->moves, 1);
}

TEST_F(FrameTest, PressOnNothingGoesNowhere) {
  panel->click(150, 50);
  EXPECT_EQ(a->presses + b->presses, 0);
  EXPECT_FALSE(panel->window()->captured);
}

TEST_F(FrameTest, MouseDisabledViewsLetThePressThrough) {
  // The search from the top passes over b and goes on to a, which lies under the same point.
  b->setMouseEnabled(false);
  panel->click(50, 50);
  EXPECT_EQ(b->presses, 0);
  EXPECT_EQ(a->presses, 1);
}

TEST_F(FrameTest, MouseQueriesDuringAnEventAnswerThatEvent) {
  struct Asking : CountingView {
    using CountingView::CountingView;
    void mouse(CDrawContext* context, CPoint& where, long buttons) override {
      CountingView::mouse(context, where, buttons);
      seenButtons = getFrame()->getMouseButtons();
      getFrame()->getCurrentLocation(seenWhere);
    }
    long seenButtons = 0;
    CPoint seenWhere;
  };
  auto* asking = new Asking(CRect(100, 10, 150, 60), kA);
  panel->add(asking);
  panel->window()->mousePosition = CPoint(1, 1);  // the live state has moved on
  panel->window()->buttons = 0;
  // Calls the frame's platform entry directly, so that the event's position and buttons differ
  // from the window's live state. An answer read from the window would be (1, 1) and 0.
  panel->frame()->platformOnMouseDown(CPoint(120, 30), kLButton | kShift, false);
  EXPECT_EQ(asking->seenButtons, kLButton | kShift);
  EXPECT_EQ(asking->seenWhere, CPoint(120, 30));
}

TEST_F(FrameTest, ModalViewTakesAllInputAndIsDrawnOnTop) {
  auto* modal = new CountingView(CRect(0, 0, 100, 50), kBlueCColor);
  ASSERT_TRUE(panel->frame()->setModalView(modal));
  panel->update();
  EXPECT_EQ(at(20, 20), kBlueCColor);
  EXPECT_EQ(at(50, 55), kB);
  // The press reaches the modal view although the point is below its bottom edge at 50.
  panel->click(50, 70);  // on b, outside the modal view
  EXPECT_EQ(b->presses, 0);
  EXPECT_EQ(modal->presses, 1);
  // A second modal view is refused while one shows.
  auto* other = new CountingView(CRect(0, 0, 10, 10), kA);
  EXPECT_FALSE(panel->frame()->setModalView(other));
  // A refused view stays with the caller, who has to release it.
  other->forget();
  EXPECT_EQ(panel->frame()->getCurrentView(), modal);
  // Taken away: the frame hands the reference back.
  modal->remember();
  ASSERT_TRUE(panel->frame()->setModalView(nullptr));
  // One reference is the original, handed back by the frame, the other comes from remember(); two
  // forget() calls therefore follow.
  EXPECT_EQ(modal->getNbReference(), 2);
  modal->forget();
  modal->forget();
  panel->click(50, 70);
  EXPECT_EQ(b->presses, 1);
}

TEST_F(FrameTest, CurrentViewIsTheTopmostUnderTheMouse) {
  panel->hover(50, 50);
  EXPECT_EQ(panel->frame()->getCurrentView(), b);
  panel->hover(15, 15);
  EXPECT_EQ(panel->frame()->getCurrentView(), a);
  panel->hover(150, 15);
  EXPECT_EQ(panel->frame()->getCurrentView(), nullptr);
  panel->window()->mouseInside = false;
  CPoint where;
  EXPECT_FALSE(panel->frame()->getCurrentLocation(where));
  EXPECT_EQ(panel->frame()->getCurrentView(), nullptr);
}

TEST_F(FrameTest, AViewThatReleasesItselfDuringItsPressIsDeletedAfterwards) {
  struct SelfRemoving : CountingView {
    using CountingView::CountingView;
    void mouse(CDrawContext* context, CPoint& where, long buttons) override {
      CountingView::mouse(context, where, buttons);
      CFrame* frame = getFrame();
      // The frame's reference goes while this view's own mouse() is still running, so the frame
      // must keep the object alive until the call returns. The frame is fetched beforehand, and
      // nothing of the view is touched afterwards.
      frame->removeView(this, true);
    }
    void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override {
      CountingView::onMouseUp(context, where, buttons);
      ++*releasesSeen;
    }
    // The counter lives in the test, because the view no longer exists when it is read.
    int* releasesSeen = nullptr;
  };
  int releases = 0;
  auto* view = new SelfRemoving(CRect(100, 10, 150, 60), kA);
  view->releasesSeen = &releases;
  panel->add(view);
  panel->click(120, 30);
  EXPECT_EQ(panel->frame()->getNbViews(), 2);
  EXPECT_EQ(releases, 0);  // removed from the frame: the gesture ended with it
}

TEST_F(FrameTest, ALostReleaseEndsTheGestureAtTheNextPress) {
  panel->press(50, 50);
  // The release went elsewhere (a dialog); the next press ends the old gesture first.
  panel->press(20, 20);
  EXPECT_EQ(b->releases, 1);
  EXPECT_EQ(a->presses, 1);
  panel->release(20, 20);
  // The second gesture belongs to a from press to release; closing b's old one did not use it up.
  EXPECT_EQ(a->releases, 1);
}

TEST_F(FrameTest, CaptureLostEndsTheGesture) {
  panel->press(50, 50);
  panel->frame()->platformOnCaptureLost();
  EXPECT_EQ(b->releases, 1);
  // Losing the capture arrives as a release with no buttons down, so a view can end a drag in one
  // place.
  EXPECT_EQ(b->lastButtons, 0);
}

TEST_F(FrameTest, RemoveViewAndRemoveAllReleaseTheirViews) {
  // These references keep both views readable after the frame lets go; without them the counts
  // below would be read from deleted objects.
  a->remember();
  b->remember();
  EXPECT_TRUE(panel->frame()->removeView(a));
  EXPECT_FALSE(panel->frame()->removeView(a));
  // Still 1 after the second call: removing a view that is no longer a child must not release it
  // again.
  EXPECT_EQ(a->getNbReference(), 1);
  EXPECT_FALSE(panel->frame()->isChild(a));
  EXPECT_TRUE(panel->frame()->removeAll());
  EXPECT_EQ(b->getNbReference(), 1);
  EXPECT_EQ(panel->frame()->getNbViews(), 0);
  EXPECT_FALSE(panel->frame()->addView(nullptr));
  a->forget();
  b->forget();
}

TEST_F(FrameTest, AddingTheSameViewTwiceIsRefused) {
  // One creation reference covers one entry in the frame; a second entry could release the view
  // twice.
  EXPECT_FALSE(panel->frame()->addView(a));
  EXPECT_EQ(panel->frame()->getNbViews(), 2);
}

TEST(FrameBitmaps, BackgroundIsHeldByReference) {
  CBitmap* background = qvtest::makeFilled(20, 20, kBack);
  {
    // The inner scope destroys the panel while the test still holds the background, so the count
    // goes from 2 back to 1.
    HeadlessPanel panel(CRect(0, 0, 20, 20), background);
    EXPECT_EQ(background->getNbReference(), 2);
  }
  EXPECT_EQ(background->getNbReference(), 1);
  background->forget();
}

}  // namespace
