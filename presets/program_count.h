// How many programs the store holds: program 0 (the live one the host sees) and
// the 32 of the bank. The store, the bank file, the factory bank and the
// editions' saved states all hold this many.
#pragma once

namespace qv {

constexpr int kNumPrograms = 33;

}  // namespace qv
