// The decoder's messages on standard error. Nothing that serves may wait
// for whoever reads them: a full pipe or journal socket drops lines, and
// the next line that gets through says how many were lost.
#ifndef PKT2HTML_DECODER_LOG_H_
#define PKT2HTML_DECODER_LOG_H_

#include <cstdarg>
#include <string_view>

namespace pkt2html::decoder {

// Makes writes to standard error non-blocking without changing the open
// file the decoder was given (others may share it): a pipe or FIFO is
// opened afresh through /proc/self/fd/2, non-blocking, and put at 2; a
// socket is written with MSG_DONTWAIT. Terminals and files are left as
// they are. Call once at start, before libwireshark or any child writes.
void MakeLoggingNonBlocking();

// Writes "pkt2html-decoder: TEXT\n" in one write, or drops it (and counts
// it) when standard error would block. A count of dropped lines goes
// before the next line written, as "pkt2html-decoder: N lines dropped".
void Say(std::string_view text);

// Say with printf-style formatting; lines longer than 4 kB are cut.
void SayV(const char* format, va_list args);

}  // namespace pkt2html::decoder

#endif  // PKT2HTML_DECODER_LOG_H_
