// A fresh directory under $TMPDIR (or /tmp) that is removed with its contents.
#ifndef PKT2HTML_TESTS_SUPPORT_TEMP_DIR_H_
#define PKT2HTML_TESTS_SUPPORT_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace pkt2html::testing_support {

// Ties a scratch directory to a scope: the constructor makes it, and the destructor deletes the
// whole tree. The two free functions move whole files to and from strings without reporting
// errors, so a file that cannot be opened reads as an empty string.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp() writes the unique name over the X's, hence a
    // mutable string.
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/pkt2html-XXXXXX";
    char* made = ::mkdtemp(pattern.data());
    // On failure path_ stays empty, which tells the destructor there is nothing to remove.
    if (made != nullptr) path_ = made;
  }
  ~TempDir() {
    // With an error_code, remove_all() reports a failed deletion here instead of throwing out of
    // the destructor, which would terminate the test program.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the directory while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }

  // The names of the entries directly inside the directory.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteTextFile(const std::string& path, const std::string& text) {
  // The temporary stream is flushed and closed at the end of this statement, so a caller can read
  // the file back at once. Earlier content is truncated.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace pkt2html::testing_support

#endif  // PKT2HTML_TESTS_SUPPORT_TEMP_DIR_H_
