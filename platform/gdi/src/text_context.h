// What the text functions need from a device context: its font made real, the picture to
// draw into (none for the screen) and the paint for the text.
#pragma once

#include "font_face.h"
#include "gdi_objects.h"
#include "pixel_image.h"
#include "text_draw.h"

namespace lumora::gdi {

struct TextContext {
  SizedFont font;
  bool hasPicture = false;
  Image picture;
  TextPaint paint;
};

// False for a bad DC or when no font file can be found. Clip starts as the whole picture.
bool OpenTextContext(DeviceContext& dc, TextContext& out);

}  // namespace lumora::gdi
