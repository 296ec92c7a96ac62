// The CLAP edition's instance without a module: the ring that carries the
// panel's gestures to the host (order, wrap-around, a full ring), and what the
// effect's notifications become as output events (values outside a gesture,
// spare parameters, flush requests only while not processing).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "plugin/clap/clap_effect.h"
#include "tests/support/clap_host.h"

namespace {

using qv::claped::ClapEffect;
using qv::claped::PanelEventQueue;
using namespace qvtest::clap;

std::vector<uint32_t> drained(PanelEventQueue& q) {
  std::vector<uint32_t> ids;
  q.drain([&](const PanelEventQueue::Event& e) { ids.push_back(e.id); });
  return ids;
}

TEST(PanelEventQueue, KeepsOrderAcrossTheWrapAndDropsWhenFull) {
  PanelEventQueue q;
  uint32_t next = 0;
  // Fill and drain in uneven rounds so the indices pass the ring's end many times.
  for (int round = 0; round < 20; ++round) {
    const uint32_t count = 1 + uint32_t(round * 37) % PanelEventQueue::kCapacity;
    std::vector<uint32_t> pushed;
    for (uint32_t i = 0; i < count; ++i, ++next) {
      ASSERT_TRUE(q.push({qv::clap::CLAP_EVENT_PARAM_VALUE, next, 0.0}));
      pushed.push_back(next);
    }
    ASSERT_EQ(drained(q), pushed) << "round " << round;
  }
  for (uint32_t i = 0; i < PanelEventQueue::kCapacity; ++i) ASSERT_TRUE(q.push({0, i, 0.0}));
  EXPECT_FALSE(q.push({0, 999, 0.0})) << "a full ring takes nothing more";
  const std::vector<uint32_t> all = drained(q);
  ASSERT_EQ(all.size(), PanelEventQueue::kCapacity);
  EXPECT_EQ(all.back(), PanelEventQueue::kCapacity - 1) << "the newest was dropped, the oldest kept";
  EXPECT_TRUE(drained(q).empty());
  EXPECT_TRUE(q.push({0, 1, 0.0})) << "room again once drained";
}

// The GUI thread pushing while the audio thread drains: the writer waits for
// room whenever the ring is full (so the two must take turns many times), and
// every event is taken whole, in the order pushed.
TEST(PanelEventQueue, OneWriterAndOneReaderAtOnce) {
  PanelEventQueue q;
  constexpr uint32_t kEvents = 100000;
  std::atomic<bool> done{false};
  std::thread gui([&] {
    for (uint32_t i = 0; i < kEvents; ++i)
      while (!q.push({qv::clap::CLAP_EVENT_PARAM_VALUE, i, double(i)})) std::this_thread::yield();
    done.store(true);
  });
  std::vector<uint32_t> taken;
  taken.reserve(kEvents);
  bool valuesMatch = true;
  auto take = [&](const PanelEventQueue::Event& e) {
    valuesMatch = valuesMatch && e.value == double(e.id);
    taken.push_back(e.id);
  };
  while (!done.load()) q.drain(take);
  gui.join();
  q.drain(take);
  ASSERT_EQ(taken.size(), size_t(kEvents));
  for (uint32_t i = 0; i < kEvents; ++i) ASSERT_EQ(taken[i], i) << "out of order";
  EXPECT_TRUE(valuesMatch) << "an event was read before it was written whole";
}

class ClapNotifications : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(effect.init()); }
  std::vector<OutputEvent> flushed() {
    OutputEvents out;
    InputEvents none;
    effect.flush(none.list(), out.list());
    return out.events;
  }
  Host host;
  ClapEffect effect{host.record(), nullptr, false, nullptr};
};

TEST_F(ClapNotifications, PanelValuesReachTheHostInsideGestures) {
  using qv::clap::CLAP_EVENT_PARAM_GESTURE_BEGIN;
  using qv::clap::CLAP_EVENT_PARAM_GESTURE_END;
  using qv::clap::CLAP_EVENT_PARAM_VALUE;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<uint16_t> types;  // what the host gets
  };
  const float time = effect.getEffect().getParameter(4);
  // As the panel does: the effect takes the value, then the edition is told.
  auto panelSets = [&](int index, float v) {
    effect.getEffect().setParameter(index, v);
    effect.gestureValue(index, v);
  };
  const Step steps[] = {
      {"an unchanged value outside a gesture", [&] { panelSets(4, time); }, {}},
      {"a changed value outside a gesture", [&] { panelSets(4, 0.7f); },
       {CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_PARAM_GESTURE_END}},
      {"the same value again", [&] { panelSets(4, 0.7f); }, {}},
      {"a gesture", [&] {
         effect.gestureBegin(5);
         panelSets(5, 0.2f);
         panelSets(5, 0.2f);  // inside a gesture every value counts
         effect.gestureEnd(5);
       },
       {CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_PARAM_GESTURE_END}},
      {"a spare parameter", [&] {
         effect.gestureBegin(1);
         effect.gestureValue(1, 0.3f);
         effect.gestureEnd(1);
       },
       {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    std::vector<uint16_t> got;
    for (const OutputEvent& e : flushed()) got.push_back(e.type);
    EXPECT_EQ(got, s.types);
  }
  double v = -1.0;
  ASSERT_TRUE(effect.getValue(4, v));
  EXPECT_NEAR(v, 7.0, 1e-5) << "the host is told what the panel set";
}

TEST_F(ClapNotifications, AsksForAFlushOnlyWhileNotProcessing) {
  const int before = host.flushRequests;
  effect.gestureValue(6, 0.5f);
  EXPECT_GT(host.flushRequests, before);
  flushed();
  ASSERT_TRUE(effect.activate(48000.0, 1, 64));
  ASSERT_TRUE(effect.startProcessing());
  const int processing = host.flushRequests;
  effect.gestureValue(6, 0.25f);
  EXPECT_EQ(host.flushRequests, processing) << "the next block sends it";
  effect.stopProcessing();
  effect.deactivate();
}

}  // namespace
