// The check runs over every PDML file, so the common case (valid UTF-8) only
// reads; a file is rewritten only when something in it must change.
#include "pipeline/utf8_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pkt2html {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed sequence at the start of `text`, or 0 when
// its first byte starts none.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;  // a continuation byte, C0, C1, or F5 to FF
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// The offset of the first byte that starts no well-formed sequence, or the
// text's size.
std::size_t FirstInvalid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = SequenceLength(text.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return i;
}

Status ReadAll(int fd, const std::string& path, std::string* out) {
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoStatus("read", path, errno);
    if (n == 0) return Status::Ok();
    out->append(chunk, static_cast<std::size_t>(n));
  }
}

Status WriteAll(int fd, const std::string& path, std::string_view data) {
  off_t offset = 0;
  while (!data.empty()) {
    const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoStatus("write", path, errno);
    data.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return Status::Ok();
}

}  // namespace

std::size_t RepairUtf8(std::string_view text, std::string* out) {
  std::size_t replaced = 0;
  while (!text.empty()) {
    const std::size_t good = FirstInvalid(text);
    out->append(text.substr(0, good));
    text.remove_prefix(good);
    if (text.empty()) break;
    out->append(kReplacement);
    text.remove_prefix(1);
    ++replaced;
  }
  return replaced;
}

Status RepairPdmlFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoStatus("open", path, errno);
  struct stat st;
  std::string pdml;
  Status s = ::fstat(fd, &st) != 0  ? ErrnoStatus("stat", path, errno)
             : !S_ISREG(st.st_mode) ? ErrnoStatus("open", path, EINVAL)
                                    : ReadAll(fd, path, &pdml);
  if (s.ok() && FirstInvalid(pdml) != pdml.size()) {
    std::string repaired;
    repaired.reserve(pdml.size() + 64);
    const std::size_t replaced = RepairUtf8(pdml, &repaired);
    repaired.append("<?").append(kUtf8RepairTarget);
    repaired.append(" replaced=\"").append(std::to_string(replaced)).append("\"?>\n");
    s = WriteAll(fd, path, repaired);
  }
  if (::close(fd) != 0 && errno != EINTR && s.ok()) s = ErrnoStatus("close", path, errno);
  return s;
}

}  // namespace pkt2html
