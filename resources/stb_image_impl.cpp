// The one translation unit that compiles Debian's stb_image, from memory only:
// its inflate decodes the module's pictures (artwork_decoder.cpp), its PNG
// reader the generator's files for the tests.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
