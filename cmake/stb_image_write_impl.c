/* The one translation unit that holds stb_image_write's code on Windows; on
   Linux the same code comes from Debian's libstb. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
