// The libjpeg source manager over a picture in memory, the jumping error exit, and the header
// probe. The source hands the picture over in 4 KiB steps, as the library's own file source
// does, and ends a short picture the same way: a premature-end warning and a fake EOI marker,
// so that a picture cut off in transit still decodes to a (partly grey) frame.
#include "jpeg/codec/jpeg_memory_source.h"

#include <algorithm>
#include <cstring>

#include <jerror.h>

namespace {

JpegMemorySource* SourceOf(j_decompress_ptr cinfo) {
  return reinterpret_cast<JpegMemorySource*>(cinfo->src);
}

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo)->startOfFile = TRUE; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegMemorySource* source = SourceOf(cinfo);
  const DWORD left = source->length - source->position;
  const DWORD count = std::min(left, kJpegTransferBytes);
  if (count > 0) {
    std::memcpy(source->buffer, source->data + source->position, count);
    source->position += count;
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = FALSE;
    return TRUE;
  }
  // Nothing at all is an error; a picture that stops early gets an end-of-image marker so the
  // decoder finishes it with what arrived.
  if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
  WARNMS(cinfo, JWRN_JPEG_EOF);
  source->buffer[0] = 0xFF;
  source->buffer[1] = JPEG_EOI;
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = 2;
  source->startOfFile = FALSE;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* pub = cinfo->src;
  while (count > static_cast<long>(pub->bytes_in_buffer)) {
    count -= static_cast<long>(pub->bytes_in_buffer);
    FillInputBuffer(cinfo);  // never FALSE: the source does not suspend
  }
  pub->next_input_byte += count;
  pub->bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

[[noreturn]] void JumpingErrorExit(j_common_ptr cinfo) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  if (manager->reportFatal != nullptr) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    manager->reportFatal(message);
  }
  std::longjmp(manager->jump, 1);
}

// The library's messages (corrupt data, premature end) go to the debugger output instead of
// standard error: the module is a library inside the host's process.
void DebuggerOutputMessage(j_common_ptr cinfo) {
  static constexpr char kPrefix[] = "libjpeg: ";
  constexpr size_t kPrefixLength = sizeof kPrefix - 1;
  // The prefix, the longest message the library formats (JMSG_LENGTH_MAX with its zero), and
  // the line break.
  char text[kPrefixLength + JMSG_LENGTH_MAX + 1];
  std::memcpy(text, kPrefix, kPrefixLength);
  (*cinfo->err->format_message)(cinfo, text + kPrefixLength);
  std::strcat(text, "\n");
  OutputDebugStringA(text);
}

}  // namespace

void JpegMemorySourceSetup(j_decompress_ptr cinfo, const BYTE* data, DWORD length) {
  if (cinfo->src == nullptr) {
    auto* source = static_cast<JpegMemorySource*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    source->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kJpegTransferBytes));
    cinfo->src = &source->pub;
  }
  JpegMemorySource* source = SourceOf(cinfo);
  source->pub.init_source = InitSource;
  source->pub.fill_input_buffer = FillInputBuffer;
  source->pub.skip_input_data = SkipInputData;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermSource;
  source->pub.next_input_byte = nullptr;
  source->pub.bytes_in_buffer = 0;
  source->data = data;
  source->length = data != nullptr ? length : 0;
  source->position = 0;
  source->startOfFile = TRUE;
}

jpeg_error_mgr* JpegErrorManagerInit(JpegErrorManager* manager) {
  manager->reportFatal = nullptr;
  jpeg_error_mgr* standard = jpeg_std_error(&manager->pub);
  standard->error_exit = JumpingErrorExit;
  standard->output_message = DebuggerOutputMessage;
  return standard;
}

// Kept free of C++ objects with destructors: the error exit leaves it by longjmp.
BOOL JpegReadHeaderSize(const BYTE* data, DWORD length, LONG* width, LONG* height) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager error;
  cinfo.err = JpegErrorManagerInit(&error);
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&cinfo);
    return FALSE;
  }
  jpeg_create_decompress(&cinfo);
  JpegMemorySourceSetup(&cinfo, data, length);
  jpeg_read_header(&cinfo, TRUE);
  if (width != nullptr) *width = static_cast<LONG>(cinfo.image_width);
  if (height != nullptr) *height = static_cast<LONG>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  return TRUE;
}
