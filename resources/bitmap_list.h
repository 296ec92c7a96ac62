// The one list of the panel's bitmaps, read by the C++ headers (bitmap_resources.h
// names the ids, bitmap_catalog.h describes them) and by resources/CMakeLists.txt,
// which draws, embeds and (Windows) lists them in the resource script it writes.
// Each line: QV_BITMAP(name, id, width, height, frames, use). Frames are stacked
// top to bottom, each height / frames rows. Included only with QV_BITMAP defined.
// clang-format off
//        name              id     width height frames use
QV_BITMAP(kPanelBackground, 12128, 400,  309,   1,     "panel background")
QV_BITMAP(kProcessSwitch,   12129, 106,  234,   3,     "Process lever: Valve, Clear, Off")
QV_BITMAP(kMeterFace,       12151, 100,  43,    1,     "meter face")
QV_BITMAP(kMeterOverlay,    12152, 113,  46,    1,     "meter overlay")
QV_BITMAP(kCompressionKnob, 12171, 114,  4674,  41,    "Compression knob")
QV_BITMAP(kTimeKnob,        12173, 114,  2394,  21,    "Time knob")
QV_BITMAP(kOutputKnob,      12177, 114,  6954,  61,    "Output knob")
QV_BITMAP(kRatioSwitch,     12181, 70,   490,   7,     "Ratio switch")
QV_BITMAP(kAboutScreen,     12200, 400,  276,   1,     "about screen")
QV_BITMAP(kRecallA,         19991, 12,   56,    4,     "recall A")
QV_BITMAP(kRecallB,         19992, 12,   56,    4,     "recall B")
QV_BITMAP(kLoadBank,        19993, 12,   56,    4,     "load bank")
QV_BITMAP(kSaveBank,        19994, 12,   56,    4,     "save bank")
QV_BITMAP(kStoreA,          19995, 12,   56,    4,     "store A")
QV_BITMAP(kStoreB,          19996, 12,   56,    4,     "store B")
QV_BITMAP(kProgramArrows,   19997, 31,   70,    5,     "previous/next arrows")
QV_BITMAP(kLoadPreset,      19998, 12,   56,    4,     "load preset")
QV_BITMAP(kSavePreset,      19999, 12,   56,    4,     "save preset")
// clang-format on
