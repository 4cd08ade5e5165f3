// Giving up root before the decoder parses anything: a decoder started by
// hand as root serves as an unprivileged user, as the systemd unit's
// DynamicUser= does, with no capabilities and no way to gain privileges.
#ifndef PKT2HTML_DECODER_PRIVILEGES_H_
#define PKT2HTML_DECODER_PRIVILEGES_H_

#include <sys/types.h>

#include <optional>
#include <string>

namespace pkt2html::decoder {

// The user a decoder started as root serves as unless told otherwise.
inline constexpr const char* kDefaultUser = "nobody";

// The user `name` names, or nothing (with `error` set) when there is none,
// or when it is root.
struct User {
  uid_t uid;
  gid_t gid;
};
std::optional<User> FindUser(const std::string& name, std::string* error);

// As root: empties the capability bounding and ambient sets, drops every
// supplementary group, and takes `user`'s user and group ids (real,
// effective and saved). Then, whoever runs it, sets no-new-privileges and
// checks that no capability is left. On failure returns false and sets
// `error`; the caller must not serve then.
bool DropPrivileges(const std::optional<User>& user, std::string* error);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_PRIVILEGES_H_
