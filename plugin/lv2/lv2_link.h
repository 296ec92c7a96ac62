// What the panel's UI module finds behind the plug-in instance's handle (through
// the host's instance access): the effect's AEffect record, through which it opens,
// idles and closes the panel, and a place to hang the receiver of the panel's
// gestures. Plain C layout: the two modules share no code at run time.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst/aeffect.h"

namespace qv::lv2 {

constexpr uint32_t kLinkMagic = 0x51564c32;  // "QVL2"
constexpr uint32_t kLinkVersion = 1;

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

struct InstanceLink {
  uint32_t magic = kLinkMagic;
  uint32_t version = kLinkVersion;
  int channels = 2;             // the plug-in's port layout
  AEffect* effect = nullptr;    // valid for the instance's life
  // Set by the UI while it is open (GUI thread); read when the effect calls its host.
  std::atomic<const UiSink*> sink{nullptr};
};

// The link behind a handle from the host, or null when it is not one of ours.
inline InstanceLink* linkFromHandle(void* handle) {
  auto* link = static_cast<InstanceLink*>(handle);
  if (!link || link->magic != kLinkMagic || link->version != kLinkVersion || !link->effect) return nullptr;
  return link;
}

}  // namespace qv::lv2
