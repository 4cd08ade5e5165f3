// The order matters: the bounding set can be emptied only while we still
// hold CAP_SETPCAP, and the groups only before the user id changes.
#include "decoder/privileges.h"

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pkt2html::decoder {
namespace {

std::string Reason(const char* op) { return std::string(op) + ": " + std::strerror(errno); }

// Whether /proc/self/status shows no capability in any set but the
// bounding set, which must be empty too after a drop from root.
bool NoCapabilities(bool bounding_too) {
  FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return false;
  char line[256];
  int clear = 0, wanted = bounding_too ? 5 : 4;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    unsigned long long value = 1;
    for (const char* field : {"CapInh:", "CapPrm:", "CapEff:", "CapAmb:", "CapBnd:"}) {
      if (std::strncmp(line, field, std::strlen(field)) != 0) continue;
      if (!bounding_too && std::strcmp(field, "CapBnd:") == 0) continue;
      // Values are hexadecimal: "CapEff:" followed by sixteen zeros reads as 0 and counts. A line
      // that is absent or does not parse adds nothing, so `clear` stays below `wanted` and the
      // check fails.
      if (std::sscanf(line + std::strlen(field), "%llx", &value) == 1 && value == 0) ++clear;
    }
  }
  std::fclose(status);
  return clear == wanted;
}

}  // namespace

std::optional<User> FindUser(const std::string& name, std::string* error) {
  const passwd* entry = ::getpwnam(name.c_str());
  if (entry == nullptr) {
    *error = "no user " + name;
    return std::nullopt;
  }
  // Tested by id rather than by name, so another account that shares user id 0 is refused as well.
  if (entry->pw_uid == 0) {
    *error = "will not serve as " + name + ", a root user";
    return std::nullopt;
  }
  return User{entry->pw_uid, entry->pw_gid};
}

// `user` is used only when the effective user id is 0; otherwise the ids stay as they are. A
// failure part-way undoes nothing.
bool DropPrivileges(const std::optional<User>& user, std::string* error) {
  const bool root = ::geteuid() == 0;
  if (root) {
    if (!user) {
      *error = "no user to serve as";
      return false;
    }
    // Reading a capability number the kernel does not know fails, which ends the loop: if the last
    // one is 40, the read of 41 returns -1.
    for (int cap = 0; ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
      if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) {
        *error = Reason("drop capability bounding set");
        return false;
      }
    }
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    // The user id goes last: leaving 0 in all three ids clears the permitted and effective sets,
    // and with them the right to make the two calls before it.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(user->gid, user->gid, user->gid) != 0 ||
        ::setresuid(user->uid, user->uid, user->uid) != 0) {
      *error = Reason("take the user's ids");
      return false;
    }
    // The saved id is checked too, since a 0 left there would allow a return to root.
    uid_t r, e, s;
    if (::getresuid(&r, &e, &s) != 0 || r != user->uid || e != user->uid || s != user->uid) {
      *error = "the user's ids did not hold";
      return false;
    }
  }
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    *error = Reason("set no-new-privileges");
    return false;
  }
  // Without root the bounding set could not be emptied, so it is left out of the check. No step
  // above clears the inheritable set; a process started with a capability in it fails here.
  if (!NoCapabilities(root)) {
    *error = "capabilities are left after dropping privileges";
    return false;
  }
  return true;
}

}  // namespace pkt2html::decoder
