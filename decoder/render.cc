// libxslt is used as xsltproc uses it by default: documents parsed with
// XSLT_PARSE_OPTIONS, EXSLT registered, no XInclude, the result saved with
// the stylesheet's xsl:output. What differs is where documents come from: a
// child reads only descriptors its caller passed, never a path, since the
// decoder's view of the file system is not the caller's.
#include "decoder/render.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace pkt2html::decoder {
namespace {

// A stylesheet larger than this is not read into the zygote.
constexpr off_t kMaxStylesheetBytes = off_t{16} << 20;
constexpr off_t kMaxFrameBytes = off_t{16} << 20;
// A PDML larger than this is left to the line.
constexpr off_t kMaxPdmlBytes = off_t{1} << 30;

struct Compiled {
  std::string path;
  FileStamp identity;  // of the file compiled, or of the file that failed to compile
  xsltStylesheetPtr style = nullptr;
};
Compiled compiled;

// The documents a child's transform may load, and whether it asked for any
// other. Outside a child's transform (in the zygote's compile) nothing may
// be loaded: an xsl:include or xsl:import would read a path in the
// decoder's view, so such a stylesheet is not served.
struct Loadable {
  bool active = false;
  int stylesheet_fd = -1;
  int frame_fd = -1;
  std::string frame_path;
  bool asked_for_other = false;
};
Loadable loadable;

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

// The whole content of the regular file open on `fd`, read from its start,
// or false when it is larger than `limit` or cannot be read.
bool ReadWhole(int fd, off_t limit, std::string* out) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return false;
  out->clear();
  char chunk[65536];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    offset += n;
    if (offset > limit) return false;
    out->append(chunk, static_cast<std::size_t>(n));
  }
}

xmlDocPtr ParseDescriptor(int fd, off_t limit, const xmlChar* uri, int options) {
  std::string text;
  if (!ReadWhole(fd, limit, &text)) return nullptr;
  return xmlReadMemory(text.data(), static_cast<int>(text.size()),
                       reinterpret_cast<const char*>(uri), nullptr, options);
}

xmlDocPtr LoadDocument(const xmlChar* uri, xmlDictPtr, int options, void*, xsltLoadType type) {
  const std::string_view name(reinterpret_cast<const char*>(uri));
  if (loadable.active && type == XSLT_LOAD_DOCUMENT) {
    if (name == loadable.frame_path) return ParseDescriptor(loadable.frame_fd, kMaxFrameBytes, uri, options);
    if (name == compiled.path) {
      return ParseDescriptor(loadable.stylesheet_fd, kMaxStylesheetBytes, uri, options);
    }
  }
  loadable.asked_for_other = true;
  return nullptr;
}

// xsltproc would take a stylesheet named in an xml-stylesheet processing
// instruction of this file instead; such a file is left to it.
bool NamesAnotherStylesheet(xmlDocPtr doc) {
  for (xmlNodePtr node = doc->children; node != nullptr; node = node->next) {
    if (node->type == XML_PI_NODE && xmlStrEqual(node->name, BAD_CAST "xml-stylesheet")) return true;
  }
  return false;
}

// Compiles the file open on `fd`. A stylesheet with errors or warnings, or
// one that loads other files, is not kept: the rendering line reports those
// as xsltproc does.
xsltStylesheetPtr Compile(int fd, const std::string& path) {
  std::string text;
  if (!ReadWhole(fd, kMaxStylesheetBytes, &text)) return nullptr;
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), path.c_str(), nullptr,
                                XSLT_PARSE_OPTIONS);
  if (doc == nullptr) return nullptr;
  if (NamesAnotherStylesheet(doc)) {
    xmlFreeDoc(doc);
    return nullptr;
  }
  loadable.asked_for_other = false;
  xsltStylesheetPtr style = xsltParseStylesheetDoc(doc);  // owns doc from here, even on failure
  if (style == nullptr) return nullptr;
  if (style->errors != 0 || style->warnings != 0 || loadable.asked_for_other) {
    xsltFreeStylesheet(style);
    return nullptr;
  }
  return style;
}

void CompileAt(const std::string& path) {
  if (compiled.style != nullptr) xsltFreeStylesheet(compiled.style);
  compiled.style = nullptr;
  compiled.identity = FileStamp{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  // The identity taken before and after reading: a file rewritten in place
  // meanwhile would give a compile that matches neither content.
  const FileStamp before = StampOf(fd);
  xsltStylesheetPtr style = before.size >= 0 ? Compile(fd, path) : nullptr;
  const FileStamp after = StampOf(fd);
  ::close(fd);
  compiled.identity = before;
  if (style != nullptr && before == after) {
    compiled.style = style;
  } else if (style != nullptr) {
    xsltFreeStylesheet(style);
    compiled.identity = FileStamp{};
  }
}

FileStamp StampAt(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileStamp{};
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

}  // namespace

FileStamp StampOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return FileStamp{};
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void StartRendering(const std::string& path) {
  xmlInitParser();
  exsltRegisterAll();
  xmlSetGenericErrorFunc(nullptr, Silent);
  xmlSetStructuredErrorFunc(nullptr, SilentStructured);
  xsltSetGenericErrorFunc(nullptr, Silent);
  xsltSetLoaderFunc(LoadDocument);
  compiled.path = path;
  CompileAt(path);
}

void RefreshStylesheet() {
  if (compiled.path.empty()) return;
  const FileStamp now = StampAt(compiled.path);
  if (now.size < 0 && compiled.identity.size < 0) return;
  if (now != compiled.identity) CompileAt(compiled.path);
}

Page RenderPage(const PageRequest& request) {
  Page page;
  if (compiled.style == nullptr || StampOf(request.stylesheet_fd) != compiled.identity) return page;
  std::setlocale(LC_ALL, "C");

  std::string pdml;
  if (!ReadWhole(request.pdml_fd, kMaxPdmlBytes, &pdml)) return page;
  xmlDocPtr doc = xmlReadMemory(pdml.data(), static_cast<int>(pdml.size()), request.pdml_path.c_str(),
                                nullptr, XSLT_PARSE_OPTIONS);
  if (doc == nullptr) {
    page.served = true;
    page.status = 6;
    return page;
  }
  loadable = Loadable{true, request.stylesheet_fd, request.frame_fd, request.frame_path, false};
  xsltTransformContextPtr context = xsltNewTransformContext(compiled.style, doc);
  xmlDocPtr result = nullptr;
  if (context != nullptr) {
    xsltSetCtxtParseOptions(context, XSLT_PARSE_OPTIONS);
    result = xsltApplyStylesheetUser(compiled.style, doc, nullptr, nullptr, nullptr, context);
  }
  const int state = context != nullptr ? context->state : XSLT_STATE_ERROR;
  if (context != nullptr) xsltFreeTransformContext(context);
  loadable.active = false;

  if (!loadable.asked_for_other && context != nullptr) {
    if (state == XSLT_STATE_ERROR) page.status = 9;
    if (state == XSLT_STATE_STOPPED) page.status = 10;
    // libxslt gives no result after an error; xsltproc then writes nothing.
    page.served = result != nullptr || page.status != 0;
    if (page.served && result != nullptr) {
      xmlChar* text = nullptr;
      int length = 0;
      if (xsltSaveResultToString(&text, &length, result, compiled.style) != 0) {
        page.served = false;
      } else if (text != nullptr) {
        page.bytes.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
      }
      xmlFree(text);
    }
  }
  if (result != nullptr) xmlFreeDoc(result);
  xmlFreeDoc(doc);
  return page;
}

}  // namespace pkt2html::decoder
