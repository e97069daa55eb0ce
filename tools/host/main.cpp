// lumora-host: the sample host. It registers and lists the module's classes and runs graphs of
// its filters.
#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "class_list.h"
#include "demo_command.h"
#include "live_command.h"
#include "module_handle.h"
#include "pages_command.h"
#include "playback_command.h"
#include "qmx_command.h"
#include "rtp_command.h"
#include "rtph264_command.h"
#include "rtsp_command.h"
#include "send_command.h"
#include "wzf_command.h"

namespace {

// What the platform provides the module, with a live check of the kernel objects.
int PrintPlatform() {
  // Created as manual-reset and already signalled, so a wait with a zero timeout has to succeed at
  // once. Anything else means the platform's event objects do not work.
  HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  const bool waited = WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
  CloseHandle(event);
  std::printf("lumora platform\n");
  std::printf("  drive root      : %s\n", lumora::platform::DriveRoot().c_str());
  std::printf("  registry        : %s\n", lumora::platform::RegistryPath().c_str());
  std::printf("  kernel objects  : event wait %s\n", waited ? "ok" : "FAILED");
  std::printf("  monotonic ticks : %u ms\n", static_cast<unsigned>(GetTickCount()));
  // Prints the path where the module is expected; nothing is loaded to check it.
  std::printf("  module          : %s\n", ModuleHandle::DefaultPath().c_str());
  // Only the event check decides the exit code; the other lines are information.
  return waited ? 0 : 1;
}

// A command receives the full argument list, so argv[1] is its own name and its options begin at
// argv[2].
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* help;
};

// The table drives both the lookup in main and the usage text, so a new command needs just one row
// here. Names are compared exactly, and the rows are printed in this order.
const Command kCommands[] = {
    {"info", [](int, char**) { return PrintPlatform(); }, "what the platform provides"},
    {"register", RunRegister, "[--module PATH]  register the module's classes"},
    {"unregister", RunUnregister, "[--module PATH]  remove them again"},
    {"list", RunList, "[--module PATH]  the class table: name, identifier, kind, merit, state"},
    {"pages", RunPages, "INDEX [--type ID=TEXT] [--click ID] [--pick ID=ITEM]  a filter's pages, printed"},
    {"demo", RunDemo, "[--seconds N] [--out FOLDER]  live view of the simulated camera, frames as PNG"},
    {"live", RunLive, "--stream URL ...  live view of a real recorder or camera (see live --help)"},
    {"rtsp", RunRtsp, "--url rtsp://... | --simulate [--user U --password P] [--tcp | --tunnel]  RTSP receiver"},
    {"wzf", RunWzf, "FILE [--make] [--do COMMANDS]  a WZF recording through the QMX decoder, frames as PNG"},
    {"rtph264", RunRtpH264, "--packets FILE [--out FILE.h264] [--stream] [--reorder MS]  RTP packets to H.264 frames"},
    {"qmx", RunQmx, "--simulate | --url NAME=URL ... [--live | --play TIME] [--do COMMANDS]  QMX recorder, PNG frames"},
    {"playback", RunPlayback, "--simulate | --stream URL ... [--do COMMANDS]  recorder playback, picture times printed"},
    {"rtp", RunRtp, "--simulate | --device URL ...  RTP session, packets (or with --handler the rebuilt stream) to a file (see rtp --help)"},
    {"send", RunSend, "--to HOST:PORT [--multicast] [--wav FILE | --tone]  G.726 sound over RTP with RTCP"},
};

int Usage() {
  std::fprintf(stderr, "usage: lumora-host COMMAND\n");
  // The width of 10 fits the longest name, "unregister"; a longer one would push its help text out
  // of line.
  for (const Command& command : kCommands) std::fprintf(stderr, "  %-10s %s\n", command.name, command.help);
  // 2 marks a wrong command line, the same code that the pages and playback commands return for
  // theirs.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Without arguments the program acts as if "info" had been given.
  const char* name = argc > 1 ? argv[1] : "info";
  for (const Command& command : kCommands) {
    if (std::strcmp(command.name, name) != 0) continue;
    // COM is initialised around the command only, so a command must release its COM objects before
    // it returns.
    CoInitialize(nullptr);
    const int result = command.run(argc, argv);
    CoUninitialize();
    return result;
  }
  // Reached only when no row matched, before COM has been touched.
  return Usage();
}
