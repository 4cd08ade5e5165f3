// pkt2html-decoder: stays in the foreground and dissects captures for
// pkt2html over a Unix socket until SIGTERM or SIGINT.
#include <dirent.h>
#include <grp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "decoder/dissect.h"
#include "decoder/listen_socket.h"
#include "decoder/log.h"
#include "decoder/privileges.h"
#include "decoder/receive.h"
#include "decoder/render.h"
#include "decoder/socket_path.h"
#include "decoder/version_check.h"
#include "decoder/wire_format.h"
#include "decoder/zygote.h"
#include "decoder/zygote_pool.h"
#include "pipeline/stylesheet_path.h"

namespace {

using namespace pkt2html::decoder;

std::string Usage() {
  return std::string(
             "usage: pkt2html-decoder [--group NAME] [--tshark PATH] [--xsltproc PATH] [--socket PATH]\n"
             "                        [--user NAME] [--zygotes N]\n"
             "  Dissects captures for pkt2html until SIGTERM or SIGINT.\n"
             "  --group NAME   members of this group may use the decoder (besides root);\n"
             "                 default: the socket's group (systemd's SocketGroup=, or root's)\n"
             "  --tshark PATH  the tshark whose version libwireshark must match, and which a\n"
             "                 caller's PATH must find to be served (default /usr/bin/tshark)\n"
             "  --xsltproc PATH  the xsltproc whose page the decoder writes, which a caller's\n"
             "                 PATH must find for its page to be served (default /usr/bin/xsltproc)\n"
             "  --socket PATH  where to listen when systemd passes no socket (default ") +
         kDefaultSocketPath + ")\n" +
         "  --user NAME    started as root, serve as this user, with no capabilities (default " +
         kDefaultUser + ")\n" +
         "  --zygotes N    zygotes that fork the children, 1 to 256 (default: one for each " +
         std::to_string(kChildrenPerZygote) + " children)\n";
}

constexpr const char* kNoDirectory = "/proc/pkt2html-decoder-has-no-personal-configuration";

int Fail(const std::string& text) {
  Say(text);
  return 1;
}

int OnlineCpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// The decoder's configuration is Wireshark's global one alone: no personal
// preferences, profiles or plugins of whoever started it, and no variable
// that points the library elsewhere.
void IsolateFromPersonalConfiguration() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (text.substr(0, 10) == "WIRESHARK_") names.emplace_back(text.substr(0, text.find('=')));
  }
  for (const std::string& name : names) ::unsetenv(name.c_str());
  ::unsetenv("XDG_CONFIG_HOME");
  // Nobody can create an entry with this name in /proc, so the library finds
  // no personal file there (and no personal plugin under HOME).
  ::setenv("WIRESHARK_CONFIG_DIR", kNoDirectory, 1);
  ::setenv("HOME", kNoDirectory, 1);
}

// epan_init starts helper threads that end soon after it returns; the
// zygote may fork only once it is down to one thread.
bool WaitUntilSingleThreaded() {
  for (int i = 0; i < 200; ++i) {
    if (ThreadCount() == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Answers every connection with "refused" until SIGTERM or SIGINT ends the
// process.
void RefuseAll(const ListenSocket& socket, const std::string& why) {
  Say(why + "; refusing every request");
  for (;;) {
    const int conn = ::accept4(socket.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    // The request is read first: closing a socket with unread data resets
    // the connection, and the answer would be lost.
    const timeval timeout{1, 0};
    ::setsockopt(conn, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    CloseAll(ReceiveRequestDatagram(conn).fds);
    (void)::send(conn, kReplyRefused.data(), kReplyRefused.size(), MSG_NOSIGNAL);
    ::close(conn);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string socket_path = kDefaultSocketPath;
  std::string tshark = "/usr/bin/tshark";
  std::string xsltproc = "/usr/bin/xsltproc";
  std::optional<std::string> group_name;
  std::string user_name = kDefaultUser;
  std::optional<int> zygotes;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--group" && has_value) {
      group_name = argv[++i];
    } else if (arg == "--tshark" && has_value) {
      tshark = argv[++i];
    } else if (arg == "--xsltproc" && has_value) {
      xsltproc = argv[++i];
    } else if (arg == "--socket" && has_value) {
      socket_path = argv[++i];
    } else if (arg == "--user" && has_value) {
      user_name = argv[++i];
    } else if (arg == "--zygotes" && has_value) {
      const int count = std::atoi(argv[++i]);
      if (count < 1 || count > 256) {
        std::fputs(Usage().c_str(), stderr);
        return 2;
      }
      zygotes = count;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    } else {
      std::fputs(Usage().c_str(), stderr);
      return 2;
    }
  }

  MakeLoggingNonBlocking();
  std::optional<gid_t> group;
  if (group_name) {
    const struct group* entry = ::getgrnam(group_name->c_str());
    if (entry == nullptr) return Fail("no group " + *group_name);
    group = entry->gr_gid;
  }
  std::string error;
  const uid_t started_as = ::geteuid();
  std::optional<User> user;
  if (started_as == 0) {
    user = FindUser(user_name, &error);
    if (!user) return Fail(error);
  }

  IsolateFromPersonalConfiguration();
  std::setlocale(LC_ALL, "");

  std::optional<ListenSocket> socket = TakeActivatedSocket(&error);
  if (!socket && !error.empty()) return Fail(error);

  // Checked before start-up, against the library this binary is linked to.
  bool ready = CheckTsharkVersion(tshark, LibraryVersion(), &error) &&
               StartDissection(tshark.c_str(), &error);
  if (ready && !WaitUntilSingleThreaded()) {
    error = "libwireshark left threads running; cannot fork safely";
    ready = false;
  }
  if (!ready) {
    // systemd keeps a passed socket open whether or not anyone serves it;
    // answering "refused" at once sends each caller to the tshark line
    // without waiting for its time-out.
    if (socket) RefuseAll(*socket, error);
    return Fail(error);
  }

  if (!socket) {
    socket = MakeListenSocket(socket_path, group,
                              user ? std::optional<uid_t>(user->uid) : std::nullopt, &error);
  }
  if (!socket) return Fail(error);
  // The decoder's user removes the socket when it stops: a directory made
  // for it is that user's.
  if (user && !socket->made_directory.empty()) {
    (void)::lchown(socket->made_directory.c_str(), user->uid, user->gid);
  }
  if (!DropPrivileges(user, &error)) {
    if (!socket->activated) RemoveListenSocket(*socket);
    return Fail(error);
  }
  StartRendering(std::string(pkt2html::kStylesheetPath));

  ZygoteOptions options;
  options.children = OnlineCpus();
  options.admitted_group = group.value_or(socket->group);
  options.tshark_path = tshark;
  options.xsltproc_path = xsltproc;
  options.own_user = started_as;
  // One line for the journal: which dissector serves, where, how widely.
  Say("serving " + socket->path + " with libwireshark " + LibraryVersion() + ", up to " +
      std::to_string(options.children) + " children at once");
  const int status = RunZygotes(*socket, options, zygotes.value_or(ZygotesFor(options.children)));
  if (!socket->activated) RemoveListenSocket(*socket);
  return status;
}
