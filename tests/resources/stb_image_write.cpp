// The PNG writer of the contact sheet (header-only library, compiled once here).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
