// The page half of a served run: the installed stylesheet compiled once in
// the zygote with libxslt, and one child's transform of the PDML it wrote,
// with xsltproc's defaults so that the bytes are the rendering line's.
#ifndef PKT2HTML_DECODER_RENDER_H_
#define PKT2HTML_DECODER_RENDER_H_

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace pkt2html::decoder {

// What tells one stylesheet file from another: its device, inode, size and
// modification time to the nanosecond.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  std::int64_t mtime_sec = 0;
  long mtime_nsec = 0;
  bool operator==(const FileStamp&) const = default;
};

// The identity of the file open on `fd`; a size of -1 when fstat fails or
// it is not a regular file.
FileStamp StampOf(int fd);

// Sets up libxml2 and libxslt as xsltproc runs them (EXSLT registered, no
// messages on standard error, documents loaded only through this module),
// then compiles the stylesheet at `path`. Call once, in the zygote.
void StartRendering(const std::string& path);

// Compiles the stylesheet at the path StartRendering was given again if the
// file there is no longer the one compiled. Cheap when nothing changed: one
// stat. Call in the zygote before each fork.
void RefreshStylesheet();

// What one child renders. The descriptors are the caller's: the stylesheet
// as the caller opened it at the fixed path, the frame file and the PDML.
struct PageRequest {
  int stylesheet_fd = -1;
  int frame_fd = -1;
  int pdml_fd = -1;
  std::string pdml_path;   // the PDML's name, as xsltproc is given it
  std::string frame_path;  // the frame file's name, as the stylesheet asks for it
};

struct Page {
  // False when the page must come from the rendering line: the caller's
  // stylesheet is not the compiled one, the stylesheet could not be
  // compiled, or the transform asked for a document other than the frame
  // file and the stylesheet itself.
  bool served = false;
  int status = 0;      // xsltproc's exit status: 0, 6 (the PDML does not parse), 9, 10
  std::string bytes;   // what xsltproc would write to its standard output
};

// Transforms the PDML in memory; nothing is written anywhere. Sets the
// locale to "C" first, as xsltproc never sets one. Call in a child, once.
Page RenderPage(const PageRequest& request);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_RENDER_H_
