/*
 * Finds the picture-size function on the first request and returns the remembered result
 * afterwards. One mutex covers the path, the tried flag and the function pointer, so threads that
 * ask during the first load wait for its outcome.
 */
#include "rtp/handlers/h264/resolution_companion.h"

#include <streams.h>

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_path;  // set by UseResolutionCompanionPath
bool g_tried = false;
GetInputResolutionFunction g_function = nullptr;

std::string ModuleFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(g_hInst, path, sizeof path);
  // GetModuleFileNameA returns the buffer size when the path is cut off. With 260 bytes, a result
  // of 260 fails the test and gives an empty folder instead of a truncated one.
  std::string folder(path, length < sizeof path ? length : 0);
  const size_t slash = folder.find_last_of('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

HMODULE LoadCompanion() {
  if (!g_path.empty()) return LoadLibraryA(g_path.c_str());
  HMODULE module = LoadLibraryA((ModuleFolder() + LUMORA_RESOLUTION_LIBRARY).c_str());
  return module != nullptr ? module : LoadLibraryA(LUMORA_RESOLUTION_LIBRARY);
}

}  // namespace

GetInputResolutionFunction ResolutionCompanion() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_tried) {
    // Set before the attempt, so a failure is remembered too: the search and the debug message are
    // not repeated on each call.
    g_tried = true;
    // Kept for the process's lifetime: handlers of any graph may call it at any time.
    if (HMODULE module = LoadCompanion()) {
      g_function = reinterpret_cast<GetInputResolutionFunction>(GetProcAddress(module, LUMORA_GET_INPUT_RESOLUTION));
    }
    if (g_function == nullptr) OutputDebugStringA("H264 RTP RPH: " LUMORA_RESOLUTION_LIBRARY " not found\n");
  }
  return g_function;
}

void UseResolutionCompanionPath(const char* path) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_path = path != nullptr ? path : "";
  // Clearing the flag makes the next request load again. A library loaded earlier is not freed, so
  // function pointers already handed out stay valid.
  g_tried = false;
  g_function = nullptr;
}
