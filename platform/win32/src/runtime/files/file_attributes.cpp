/*
 * Derives Windows attributes from a POSIX mode and the last component of the name.
 */
#include "runtime/files/file_attributes.h"

#include <fileapi.h>

namespace lumora::platform {

DWORD AttributesFromStat(const struct stat& info, const std::string& name) {
  const size_t slash = name.find_last_of('/');
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  DWORD attributes = 0;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  // ".profile" is hidden, but "." and ".." are not; the size test also covers an empty base after
  // a trailing slash.
  if (base.size() > 1 && base[0] == '.' && base != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

}  // namespace lumora::platform
