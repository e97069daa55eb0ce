// lumora-host: the sample host. For now it loads the platform library and reports what the
// platform provides to the module.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

int PrintPlatform() {
  std::printf("lumora platform\n");
  SetLastError(ERROR_SUCCESS);
  std::printf("  last error      : %u\n", static_cast<unsigned>(GetLastError()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "info";
  if (std::strcmp(command, "info") == 0) return PrintPlatform();
  std::fprintf(stderr, "usage: lumora-host [info]\n");
  return 2;
}
