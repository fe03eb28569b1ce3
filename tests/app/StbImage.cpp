// The one translation unit of the app tests that holds stb_image's code; the tests include the
// header alone.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
