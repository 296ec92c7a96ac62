// The one translation unit that compiles Debian's stb_image: PNG only, from
// memory only (the panel's large artwork is compiled into the module).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
