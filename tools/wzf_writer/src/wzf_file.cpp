// Writing a plan: the file is sized first, then only its pieces are written, so the holes
// between them take no disk space.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "wzf_writer/wzf_writer.h"

namespace wzfwriter {

namespace {

// Creates or empties the target file, sets its full size and writes the plan's chunks in list
// order, so that later chunks overwrite earlier ones.
bool SystemFail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool WriteWzfFile(const std::string& path, const WzfPlan& plan, std::string* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return SystemFail(error, "cannot create " + path);
  bool ok = ftruncate(fd, static_cast<off_t>(plan.fileSize)) == 0;
  if (!ok) SystemFail(error, "cannot size " + path);
  for (const WzfPlan::Chunk& chunk : plan.chunks) {
    // After a failure the remaining chunks are skipped but the descriptor is still closed. Chunks
    // at or past a cut are dropped; one that straddles it is shortened below.
    if (!ok || chunk.offset >= plan.fileSize) continue;
    const size_t size = static_cast<size_t>(std::min<uint64_t>(chunk.bytes.size(), plan.fileSize - chunk.offset));
    for (size_t done = 0; ok && done < size;) {
      const ssize_t n = pwrite(fd, chunk.bytes.data() + done, size - done, static_cast<off_t>(chunk.offset + done));
      // pwrite may be interrupted or write only part, so the loop goes on from `done`.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = SystemFail(error, "cannot write " + path);
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  // An earlier error message is kept over one from close.
  if (close(fd) != 0 && ok) ok = SystemFail(error, "cannot close " + path);
  return ok;
}

std::vector<uint8_t> WzfBytes(const WzfPlan& plan, uint64_t limit) {
  if (plan.fileSize > limit) return {};
  return plan.BytesAt(0, plan.fileSize);
}

}  // namespace wzfwriter
