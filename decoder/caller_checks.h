// What pkt2html and the decoder's child each work out for themselves and
// compare, so that a child serves only a caller whose tshark would read the
// same files: the tshark program the caller's shell would run, and the
// time-zone file the caller's C library would load. Either side reads the
// files in its own mount namespace; no libwireshark here.
#ifndef PKT2HTML_DECODER_CALLER_CHECKS_H_
#define PKT2HTML_DECODER_CALLER_CHECKS_H_

#include <string>

namespace pkt2html::decoder {

// "DEV:INO" of the file at `path` (links followed), or "" when it cannot be
// stat'ed.
std::string FileIdentity(const std::string& path);

// The time-zone file the C library loads for TZ `tz` (nullptr: TZ unset):
// /etc/localtime when unset; none for an empty TZ or ':' alone (UTC); the
// path itself when absolute; else the name under /usr/share/zoneinfo. A
// name that is no file is a POSIX rule, whose missing daylight-saving rules
// come from /usr/share/zoneinfo/posixrules: that file then stands for it.
// Returns "" for none.
std::string ZoneFilePath(const char* tz);

// A digest of the contents of ZoneFilePath(tz): 16 hex digits of FNV-1a,
// "none" when no file is read, "absent" when the file cannot be read.
std::string ZoneDigest(const char* tz);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_CALLER_CHECKS_H_
