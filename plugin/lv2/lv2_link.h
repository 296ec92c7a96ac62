// What the panel's UI module finds behind the plug-in instance's handle (through
// the host's instance access): the effect's panel and parameters as a table of
// plain functions, through which it opens, idles and closes the panel, and a
// place to hang the receiver of the panel's gestures. Plain layout: the two modules share no code at run time, only these
// inline definitions.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>


namespace qv::lv2 {

constexpr uint32_t kLinkMagic = 0x51564c32;  // "QVL2"
constexpr uint32_t kLinkVersion = 4;

// Receives what the panel tells the host: a parameter's new value (normalised),
// a gesture's begin and end, a new panel size (true when the host made the room).
// Called on the GUI thread.
struct UiSink {
  void* context;
  void (*automate)(void* context, int parameter, float value);
  void (*beginEdit)(void* context, int parameter);
  void (*endEdit)(void* context, int parameter);
  bool (*sizeWindow)(void* context, int width, int height);
};

// The instance's effect as the UI reaches it: the plug-in module's functions on
// its own effect (context). GUI thread, under the life record's lock.
struct EffectAccess {
  void* context;
  bool (*openPanel)(void* context, void* parent);
  void (*idlePanel)(void* context);
  void (*closePanel)(void* context);
  // The size the panel has or opens at; false without a panel.
  bool (*panelSize)(void* context, int* width, int* height);
  float (*getParameter)(void* context, int parameter);
  void (*setParameter)(void* context, int parameter, float value);
  // The plate's colour at the panel's right edge (R, G, B), what a window larger
  // than the panel shows beyond it; false without a panel.
  bool (*plateColour)(void* context, uint8_t* rgb);
};

// Whether the instance still lives, shared by the instance and its UI and freed by
// whichever lets go of it last: a host may destroy the plug-in while its UI is
// still open. The instance's cleanup closes the panel and marks the record dead
// under its lock; the UI holds the lock around every call into the effect and
// does nothing once the instance is gone. Host main and GUI threads, never the
// audio thread.
struct InstanceLife {
  std::mutex lock;
  bool alive = true;             // guarded by lock
  std::atomic<int> holders{1};   // the instance, and its UI while one is open
};

inline void holdLife(InstanceLife* life) { life->holders.fetch_add(1, std::memory_order_relaxed); }

// The last holder frees the record.
inline void releaseLife(InstanceLife* life) {
  if (life->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete life;
}

struct InstanceLink {
  uint32_t magic = kLinkMagic;
  uint32_t version = kLinkVersion;
  int channels = 2;             // the plug-in's port layout
  const EffectAccess* effect = nullptr;  // valid while life->alive
  InstanceLife* life = nullptr; // outlives the instance while its UI holds it
  // Set by the UI while it is open (GUI thread); read when the effect tells its edition.
  std::atomic<const UiSink*> sink{nullptr};
};

// The link behind a handle from the host, or null when it is not one of ours.
inline InstanceLink* linkFromHandle(void* handle) {
  auto* link = static_cast<InstanceLink*>(handle);
  if (!link || link->magic != kLinkMagic || link->version != kLinkVersion || !link->effect ||
      !link->life)
    return nullptr;
  return link;
}

}  // namespace qv::lv2
