// The TrueType rasteriser, compiled once (third-party code, built without our warnings).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
