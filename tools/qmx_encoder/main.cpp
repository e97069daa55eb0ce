// lumora-qmxenc: codes PPM pictures (as ffmpeg's image2pipe writes them) into one QMX picture
// group, optionally wrapped in a QMX frame, for tests, the device simulator and benchmarks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "qmxenc/encoder.h"
#include "qmxenc/frame.h"
#include "qmxenc/picture_io.h"

namespace {

// Printed to standard output by --help and added to the messages about unknown options and missing
// files. The defaults named here repeat those of EncoderOptions and main, so a change there needs
// one here.
constexpr char kUsage[] =
    "usage: lumora-qmxenc [options] -o OUT INPUT.ppm... ('-' reads standard input)\n"
    "  --pictures 2|4|8       group size (default 4); inputs: 720x480/576, 720x240/288, 360x240/288\n"
    "  --standard 480|576     line standard (default: from the pictures' height)\n"
    "  --mode 0|1|2           coding mode (default 0)\n"
    "  --temporal N           temporal mode (default 0; 1 pairwise or none; other: block flags)\n"
    "  --single               single-picture group (one input picture)\n"
    "  --quant Q              every quantiser (default 0, the finest)\n"
    "  --first Q, --second Q  the first or second quantisers (not the detail step)\n"
    "  --detail Q             the detail step of mode 2\n"
    "  --flags adaptive|clear|set|alternate   block flags (default adaptive)\n"
    "  --max-bytes N          coarsen until the group fits\n"
    "  --no-zero-length-row, --long-form-period N   code choices\n"
    "  --group-value N, --group-word-extra N\n"
    "  --frame                wrap the group in a QMX frame; with --time S (picture time, default\n"
    "                         1000000000), --rate N (pictures/s x 1000000), --play-flags N,\n"
    "                         --frame-number N, --text T\n"
    "  --stats                print what was coded to standard error\n";

// Ends the program with status 2. Because it does not return, Number and FlagPolicy can finish on
// a call to it without a value of their own.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "lumora-qmxenc: " << message << "\n";
  std::exit(2);
}

// Base 0 lets stoll go by the prefix: 0x1800 is 6144 and 010 is 8. It stops at the first character
// it cannot use, so 12x would pass as 12 without the length check. The exception thrown for that,
// like stoll's own for text without digits or out of range, ends in Fail.
long long Number(const std::string& text) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used, 0);
    if (used != text.size()) throw std::invalid_argument(text);
    return value;
  } catch (const std::exception&) {
    Fail("not a number: " + text);
  }
}

qmxenc::BlockFlagPolicy FlagPolicy(const std::string& name) {
  if (name == "adaptive") return qmxenc::BlockFlagPolicy::Adaptive;
  if (name == "clear") return qmxenc::BlockFlagPolicy::AllClear;
  if (name == "set") return qmxenc::BlockFlagPolicy::AllSet;
  if (name == "alternate") return qmxenc::BlockFlagPolicy::Alternate;
  Fail("unknown block flag policy: " + name);
}

void PrintStats(const qmxenc::EncodedGroup& group) {
  const qmxenc::EncodeStats& s = group.stats;
  std::fprintf(stderr, "group bytes %zu; units 4-point %d, pairwise %d, none %d; block flags set %d\n",
               group.bytes.size(), s.unitsFourPoint, s.unitsPairwise, s.unitsNone, s.blockFlagsSet);
  std::fprintf(stderr, "zero-length codes %d, long forms %d, detail entries dropped %d, quantiser raise %d\n",
               s.zeroLengthCodes, s.longFormCodes, s.droppedDetailEntries, s.quantiserRaise);
  // The bound matches the 36-entry arrays of EncodeStats.
  for (int slot = 0; slot < 36; ++slot) {
    std::fprintf(stderr, "slot %2d: %5d entries, quantisers %d/%d\n", slot, s.slotEntries[slot],
                 s.slotQuantiserFirst[slot], s.slotQuantiserSecond[slot]);
  }
}

}  // namespace

// The whole command line is read before the first picture, so options and inputs may be mixed. A
// failure in reading or encoding leaves through Fail before the output file is opened, so a file
// already there stays as it was.
int main(int argc, char** argv) {
  qmxenc::EncoderOptions options;
  qmxenc::FrameOptions frame;
  bool wrap = false, stats = false, standardGiven = false;
  uint32_t seconds = 1000000000;
  std::string output;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument and moves i past it, so the loop does not see it as an option: in
    // --temporal -1 the -1 is a value. Each call uses up one argument, so an option calls it once.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Fail(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "-o") {
      output = value();
    } else if (arg == "--pictures") {
      options.pictures = static_cast<int>(Number(value()));
    } else if (arg == "--standard") {
      const long long lines = Number(value());
      if (lines != 480 && lines != 576) Fail("the standard is 480 or 576");
      options.standard = lines == 480 ? qmxenc::LineStandard::Lines480 : qmxenc::LineStandard::Lines576;
      standardGiven = true;
    } else if (arg == "--mode") {
      options.codingMode = static_cast<int>(Number(value()));
    } else if (arg == "--temporal") {
      options.temporalMode = static_cast<int16_t>(Number(value()));
    } else if (arg == "--single") {
      options.singlePicture = true;
    } else if (arg == "--quant") {
      // This sets the detail step too, so order counts: an earlier --detail is overwritten, a
      // later one stays.
      options.first = options.second = qmxenc::BandQuantisers::Uniform(static_cast<int>(Number(value())));
    } else if (arg == "--first" || arg == "--second") {
      qmxenc::BandQuantisers& bands = arg == "--first" ? options.first : options.second;
      // Uniform fills in the detail step as well, so the old one is kept aside and put back. After
      // --quant 4 --detail 2 --first 6 the first set has 6 and the second 4, both with detail 2.
      const int detail = bands.detail;
      bands = qmxenc::BandQuantisers::Uniform(static_cast<int>(Number(value())));
      bands.detail = detail;
    } else if (arg == "--detail") {
      options.first.detail = options.second.detail = static_cast<int>(Number(value()));
    } else if (arg == "--flags") {
      options.blockFlags = FlagPolicy(value());
    } else if (arg == "--max-bytes") {
      options.maxGroupBytes = static_cast<size_t>(Number(value()));
    } else if (arg == "--no-zero-length-row") {
      options.zeroLengthRow = false;
    } else if (arg == "--long-form-period") {
      options.longFormPeriod = static_cast<int>(Number(value()));
    } else if (arg == "--group-value") {
      options.groupValue = static_cast<uint32_t>(Number(value()));
    } else if (arg == "--group-word-extra") {
      options.groupWordExtra = static_cast<uint32_t>(Number(value()));
    } else if (arg == "--frame") {
      wrap = true;
    } else if (arg == "--time") {
      seconds = static_cast<uint32_t>(Number(value()));
    } else if (arg == "--rate") {
      frame.pictureRate = static_cast<uint32_t>(Number(value()));
    } else if (arg == "--play-flags") {
      frame.flags = static_cast<uint8_t>(Number(value()));
    } else if (arg == "--frame-number") {
      frame.frameNumber = static_cast<uint64_t>(Number(value()));
    } else if (arg == "--text") {
      frame.text = value();
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      Fail("unknown option " + arg + "\n" + kUsage);
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) Fail(std::string("an output and inputs are needed\n") + kUsage);

  std::vector<qmxenc::Picture> pictures;
  try {
    for (const std::string& input : inputs) {
      std::vector<qmxenc::Picture> read = input == "-" ? qmxenc::ReadPpmPictures(std::cin) : qmxenc::ReadPpmFile(input);
      // One input may hold several pictures; they join a single list in command line order, which
      // is the order the encoder gets.
      for (qmxenc::Picture& picture : read) pictures.push_back(std::move(picture));
    }
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  // Only the first picture's height is looked at: 576 and 288 choose the 576-line standard, any
  // other height the 480-line one. A --standard on the command line wins, and an empty list leaves
  // the default.
  if (!standardGiven && !pictures.empty()) {
    const int h = pictures[0].height;
    options.standard = (h == 576 || h == 288) ? qmxenc::LineStandard::Lines576 : qmxenc::LineStandard::Lines480;
  }

  const qmxenc::EncodedGroup group = qmxenc::EncodeGroup(pictures, options);
  if (!group.ok()) Fail(group.error);
  if (stats) PrintStats(group);
  std::vector<uint8_t> bytes = group.bytes;
  if (wrap) {
    // A single-picture group gets one entry, any other one per picture of the group, all with the
    // same time.
    frame.pictures = qmxenc::FramePicturesAt(options.singlePicture ? 1 : options.pictures, seconds);
    bytes = qmxenc::WrapFrame(group.bytes, frame);
    // The header and entries count too: four pictures add 56 + 4 * 8 = 88 bytes, so a group above
    // 409,512 bytes passes the limit. --max-bytes bounds the group before these are added. This is
    // only a note, and the frame is still written.
    if (bytes.size() > qmxenc::kMaxFrameBytes) {
      std::cerr << "lumora-qmxenc: note: the frame (" << bytes.size() << " bytes) is longer than the "
                << qmxenc::kMaxFrameBytes << " bytes the decoder takes\n";
    }
  }
  std::ofstream out(output, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that could not be opened is caught here too, since the stream is then already in a
  // failed state.
  if (!out) Fail("cannot write " + output);
  return 0;
}
