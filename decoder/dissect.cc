// libwireshark calls, written from its headers. tshark's own program code
// (its start-up, the one-pass read loop, decode-as parsing) is not in the
// library, so the same steps are made here, in the same order, so that the
// PDML comes out as tshark's.
#include "decoder/dissect.h"
#include "decoder/log.h"

#include <wireshark.h>

#include <epan/column.h>
#include <epan/column-info.h>
#include <epan/decode_as.h>
#include <epan/dfilter/dfilter.h>
#include <epan/epan.h>
#include <epan/epan_dissect.h>
#include <epan/frame_data.h>
#include <epan/packet.h>
#include <epan/prefs.h>
#include <epan/print.h>
#include <epan/proto.h>
#include <epan/secrets.h>
#include <epan/addr_resolv.h>
#include <epan/timestamp.h>
#include <epan/tvbuff.h>
#include <wiretap/wtap.h>
#include <wsutil/filesystem.h>
#include <wsutil/privileges.h>
#include <wsutil/buffer.h>
#include <wsutil/wslog.h>
#include <wsutil/report_message.h>
#include <ws_version.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// The library leaves the packet provider to the program: it only passes a
// pointer to it back to the callbacks below.
struct packet_provider_data {
  wtap* wth = nullptr;
  const frame_data* ref = nullptr;
  frame_data* prev_dis = nullptr;
  frame_data* prev_cap = nullptr;
};

namespace pkt2html::decoder {
namespace {

#define PKT2HTML_WS_AT_LEAST(major, minor) \
  (WIRESHARK_VERSION_MAJOR > (major) ||      \
   (WIRESHARK_VERSION_MAJOR == (major) && WIRESHARK_VERSION_MINOR >= (minor)))

// The packet provider the session asks for frame time stamps and interface
// names. tshark keeps the reference, previous displayed and previous captured
// frames; a one-pass read has no frame table. The session is made in the
// zygote, before any capture is open, so it points at this object and each
// child fills it in.
struct packet_provider_data g_provider;
epan_t* g_session = nullptr;
std::string g_library_path;
struct stat g_library_stat;
column_info g_columns;

const nstime_t* FrameTimestamp(struct packet_provider_data* provider, guint32 frame_num) {
  for (const frame_data* frame : {provider->ref, static_cast<const frame_data*>(provider->prev_dis),
                                  static_cast<const frame_data*>(provider->prev_cap)}) {
    if (frame != nullptr && frame->num == frame_num) return &frame->abs_ts;
  }
  return nullptr;
}

// The interface's name or description option of the open capture, or
// "unknown" when it has none.
const char* InterfaceOption(struct packet_provider_data* provider, guint32 interface_id,
                            guint option) {
  if (provider->wth == nullptr) return "unknown";
  wtapng_iface_descriptions_t* idbs = wtap_file_get_idb_info(provider->wth);
  const char* value = "unknown";
  if (interface_id < idbs->interface_data->len) {
    wtap_block_t idb = g_array_index(idbs->interface_data, wtap_block_t, interface_id);
    char* text = nullptr;
    if (wtap_block_get_string_option_value(idb, option, &text) == WTAP_OPTTYPE_SUCCESS) {
      value = text;  // owned by the block, which lives as long as the capture
    }
  }
  g_free(idbs);
  return value;
}

// Later releases add the section number of a pcapng file; a one-record
// pcap file has one section, so it changes nothing here. The templates take
// whichever signature the library's header declares.
template <typename... Section>
const char* InterfaceName(struct packet_provider_data* provider, guint32 interface_id, Section...) {
  return InterfaceOption(provider, interface_id, OPT_IDB_NAME);
}

template <typename... Section>
const char* InterfaceDescription(struct packet_provider_data* provider, guint32 interface_id,
                                 Section...) {
  const char* description = InterfaceOption(provider, interface_id, OPT_IDB_DESCRIPTION);
  return std::strcmp(description, "unknown") == 0 ? nullptr : description;
}

// What the library reports (a data file it cannot read, a bad preference)
// goes to standard error, as tshark's reports do.
void ReportVFailure(const char* format, va_list args) { SayV(format, args); }
void ReportFileFailure(const char* what, const char* path, int err) {
  Say(std::string(what) + " " + path + ": " + g_strerror(err));
}
// Flag and count types change between releases (gboolean and guint32, then
// bool and uint64_t); the templates take what the header declares.
template <typename Flag>
void ReportOpenFailure(const char* path, int err, Flag) {
  ReportFileFailure("open", path, err);
}
void ReportReadFailure(const char* path, int err) { ReportFileFailure("read", path, err); }
void ReportWriteFailure(const char* path, int err) { ReportFileFailure("write", path, err); }
void ReportCaptureFailure(const char* path, int err, gchar* info) {
  Say(std::string("capture ") + path + ": " + wtap_strerror(err) + (info != nullptr ? ": " : "") +
      (info != nullptr ? info : ""));
  g_free(info);
}
void ReportDumpOpenFailure(const char* path, int err, gchar* info, int) {
  ReportCaptureFailure(path, err, info);
}
template <typename Count>
void ReportCaptureWriteFailure(const char*, const char* path, int err, gchar* info, Count, int) {
  ReportCaptureFailure(path, err, info);
}
#if PKT2HTML_WS_AT_LEAST(4, 6)
void ReportRenameFailure(const char* from, const char* to, int err) {
  Say(std::string("rename ") + from + " to " + to + ": " + g_strerror(err));
}
#endif

// Filled in by member rather than by position: 4.6 puts a rename report
// between the write and capture-open ones.
struct report_message_routines MakeReportRoutines() {
  struct report_message_routines routines {};
  routines.vreport_failure = ReportVFailure;
  routines.vreport_warning = ReportVFailure;
  routines.report_open_failure = ReportOpenFailure;
  routines.report_read_failure = ReportReadFailure;
  routines.report_write_failure = ReportWriteFailure;
#if PKT2HTML_WS_AT_LEAST(4, 6)
  routines.report_rename_failure = ReportRenameFailure;
#endif
  routines.report_cfile_open_failure = ReportCaptureFailure;
  routines.report_cfile_dump_open_failure = ReportDumpOpenFailure;
  routines.report_cfile_read_failure = ReportCaptureFailure;
  routines.report_cfile_write_failure = ReportCaptureWriteFailure;
  routines.report_cfile_close_failure = ReportCaptureFailure;
  return routines;
}
const struct report_message_routines kReportRoutines = MakeReportRoutines();

#if PKT2HTML_WS_AT_LEAST(4, 6)
// 4.6 asks the provider for the process a packet came from, which pcapng
// files from macOS carry in Darwin process information blocks. A pcap file
// has none: no process id, name or UUID is known.
int32_t ProcessId(struct packet_provider_data*, uint32_t, unsigned) { return -1; }
const char* ProcessName(struct packet_provider_data*, uint32_t, unsigned) { return nullptr; }
const uint8_t* ProcessUuid(struct packet_provider_data*, uint32_t, unsigned, size_t* size) {
  *size = 0;
  return nullptr;
}
#endif

// No modified blocks: a capture read from a file has no edits.
struct packet_provider_funcs MakeProviderFuncs() {
  struct packet_provider_funcs funcs {};
  funcs.get_frame_ts = FrameTimestamp;
  funcs.get_interface_name = InterfaceName;
  funcs.get_interface_description = InterfaceDescription;
  funcs.get_modified_block = nullptr;
#if PKT2HTML_WS_AT_LEAST(4, 6)
  funcs.get_process_id = ProcessId;
  funcs.get_process_name = ProcessName;
  funcs.get_process_uuid = ProcessUuid;
#endif
  return funcs;
}
const struct packet_provider_funcs kProviderFuncs = MakeProviderFuncs();

// tshark parses "-d tcp.port==P,http2" in its own code: it looks the
// protocol up among the dissectors the tcp.port table may hand to, and sets
// that one for the port.
bool DecodePortAsHttp2(int port, std::string* error) {
  dissector_table_t table = find_dissector_table("tcp.port");
  if (table == nullptr) {
    *error = "no tcp.port dissector table";
    return false;
  }
  dissector_handle_t http2 = nullptr;
  GSList* handles = dissector_table_get_dissector_handles(table);
  for (GSList* entry = handles; entry != nullptr; entry = entry->next) {
    auto handle = static_cast<dissector_handle_t>(entry->data);
    const int proto = dissector_handle_get_protocol_index(handle);
    if (proto != -1 && std::strcmp(proto_get_protocol_filter_name(proto), "http2") == 0) {
      http2 = handle;
      break;
    }
  }
  g_slist_free(handles);
  if (http2 == nullptr) {
    *error = "no http2 dissector for tcp.port";
    return false;
  }
  dissector_change_uint("tcp.port", static_cast<guint32>(port), http2);
  return true;
}

bool CompileFilter(const std::string& text, dfilter_t** filter, std::string* error) {
#if PKT2HTML_WS_AT_LEAST(4, 4)
  df_error_t* df_error = nullptr;
  if (dfilter_compile(text.c_str(), filter, &df_error)) return true;
  *error = "display filter: " + std::string(df_error != nullptr ? df_error->msg : "?");
  df_error_free(&df_error);
  return false;
#else
  gchar* message = nullptr;
  if (dfilter_compile(text.c_str(), filter, &message)) return true;
  *error = "display filter: " + std::string(message != nullptr ? message : "?");
  g_free(message);
  return false;
#endif
}

std::string WtapError(const char* op, int err, gchar* err_info) {
  std::string text = std::string(op) + ": " + wtap_strerror(err);
  if (err_info != nullptr) {
    text += std::string(" (") + err_info + ")";
    g_free(err_info);
  }
  return text;
}

void WriteTree(epan_dissect_t* edt, output_fields_t* fields, FILE* out) {
#if PKT2HTML_WS_AT_LEAST(4, 4)
  write_pdml_proto_tree(fields, edt, &g_columns, out, FALSE);
#else
  write_pdml_proto_tree(fields, nullptr, PF_NONE, edt, &g_columns, out, FALSE);
#endif
}

// A record as wtap_read fills it in. Up to 4.4 the program keeps the
// record's bytes in a Buffer of its own beside the wtap_rec and hands the
// dissection a tvb over them; 4.6 keeps them in the wtap_rec itself (its
// `data` Buffer, first sized by wtap_rec_init), and the dissection makes its
// tvb from the record.
constexpr gsize kRecordSpace = 1514;

struct Record {
  wtap_rec rec;
#if !PKT2HTML_WS_AT_LEAST(4, 6)
  Buffer buf;
#endif
};

void InitRecord(Record* record) {
#if PKT2HTML_WS_AT_LEAST(4, 6)
  wtap_rec_init(&record->rec, kRecordSpace);
#else
  wtap_rec_init(&record->rec);
  ws_buffer_init(&record->buf, kRecordSpace);
#endif
}

bool ReadRecord(wtap* wth, Record* record, int* err, gchar** err_info, gint64* offset) {
#if PKT2HTML_WS_AT_LEAST(4, 6)
  return wtap_read(wth, &record->rec, err, err_info, offset);
#else
  return wtap_read(wth, &record->rec, &record->buf, err, err_info, offset);
#endif
}

void RunWithTaps(epan_dissect_t* edt, int file_type, Record* record, frame_data* fdata) {
#if PKT2HTML_WS_AT_LEAST(4, 6)
  epan_dissect_run_with_taps(edt, file_type, &record->rec, fdata, nullptr);
#else
  const wtap_packet_header& header = record->rec.rec_header.packet_header;
  tvbuff_t* tvb = tvb_new_real_data(ws_buffer_start_ptr(&record->buf), header.caplen, header.len);
  epan_dissect_run_with_taps(edt, file_type, &record->rec, tvb, fdata, nullptr);
#endif
}

// One record as tshark's one-pass loop handles it: dissected, and written
// when it passes the filter.
void DissectRecord(epan_dissect_t* edt, dfilter_t* filter, output_fields_t* fields,
                   Record* record, gint64 offset, guint32 number,
                   guint32* cum_bytes, nstime_t* elapsed, int file_type, FILE* out,
                   frame_data* ref_frame, frame_data* prev_dis_frame,
                   frame_data* prev_cap_frame) {
  frame_data fdata;
  frame_data_init(&fdata, number, &record->rec, offset, *cum_bytes);

  // Addresses a pcapng name block resolved are picked up before dissection.
  host_name_lookup_process();
  epan_dissect_prime_with_dfilter(edt, filter);
  // Up to 4.4 the program primes the fields postdissectors want; 4.6 does it
  // itself for a frame not yet visited and no longer exports the function.
#if !PKT2HTML_WS_AT_LEAST(4, 6)
  prime_epan_dissect_with_postdissector_wanted_hfids(edt);
#endif

  frame_data_set_before_dissect(&fdata, elapsed, &g_provider.ref, g_provider.prev_dis);
  if (g_provider.ref == &fdata) {
    *ref_frame = fdata;
    g_provider.ref = ref_frame;
  }

  RunWithTaps(edt, file_type, record, &fdata);

  if (dfilter_apply_edt(filter, edt)) {
    frame_data_set_after_dissect(&fdata, cum_bytes);
    WriteTree(edt, fields, out);
    std::fputc('\n', out);
    *prev_dis_frame = fdata;
    g_provider.prev_dis = prev_dis_frame;
  }
  *prev_cap_frame = fdata;
  g_provider.prev_cap = prev_cap_frame;

  epan_dissect_reset(edt);
  frame_data_destroy(&fdata);
}

}  // namespace

bool StartDissection(const char* program_path, std::string* error) {
  // 4.6 drops ws_log_init's program name; the error printer stays.
#if PKT2HTML_WS_AT_LEAST(4, 6)
  ws_log_init(nullptr);
#else
  ws_log_init("pkt2html-decoder", nullptr);
#endif
  init_report_message("pkt2html-decoder", &kReportRoutines);
  init_process_policies();
  relinquish_special_privs_perm();

  // 4.6 drops the configuration namespace argument (nullptr, Wireshark's,
  // before): the namespace follows the application flavour, by default
  // Wireshark's.
#if PKT2HTML_WS_AT_LEAST(4, 6)
  char* config_error = configuration_init(program_path);
#else
  char* config_error = configuration_init(program_path, nullptr);
#endif
  if (config_error != nullptr) {
    *error = std::string("configuration: ") + config_error;
    g_free(config_error);
    return false;
  }

  timestamp_set_type(TS_RELATIVE);
  timestamp_set_precision(TS_PREC_AUTO);
  timestamp_set_seconds_type(TS_SECONDS_DEFAULT);

  wtap_init(TRUE);
  if (!epan_init(nullptr, nullptr, TRUE)) {
    *error = "epan_init failed";
    return false;
  }
  e_prefs* prefs = epan_load_settings();
  prefs_apply_all();
  // tshark sets the time stamp type once more from its dissection options,
  // whose default is the first type.
  timestamp_set_type(static_cast<ts_type>(0));
  build_column_format_array(&g_columns, prefs->num_cols, TRUE);

  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&epan_get_version), &info) == 0 || info.dli_fname == nullptr ||
      ::stat(info.dli_fname, &g_library_stat) != 0) {
    *error = "cannot find the libwireshark file this process runs";
    return false;
  }
  g_library_path = info.dli_fname;

  g_session = epan_new(&g_provider, &kProviderFuncs);
  return true;
}

bool LibraryReplaced() {
  struct stat now;
  return ::stat(g_library_path.c_str(), &now) != 0 || now.st_dev != g_library_stat.st_dev ||
         now.st_ino != g_library_stat.st_ino;
}

std::string LibraryVersion() { return epan_get_version(); }

std::vector<std::string> GlobalConfigurationDirectories() {
  return {get_datafile_dir(), get_plugins_dir()};
}

bool WritePdml(const Dissection& dissection, FILE* out, std::string* error) {
  if (dissection.http2_port >= 0 && !DecodePortAsHttp2(dissection.http2_port, error)) return false;
  dfilter_t* filter = nullptr;
  if (!CompileFilter(dissection.protocol, &filter, error)) return false;

  int err = 0;
  gchar* err_info = nullptr;
  wtap* wth = wtap_open_offline(dissection.capture_path.c_str(), WTAP_TYPE_AUTO, &err, &err_info, FALSE);
  if (wth == nullptr) {
    *error = WtapError("open capture", err, err_info);
    return false;
  }
  g_provider.wth = wth;
  g_provider.ref = nullptr;
  g_provider.prev_dis = nullptr;
  g_provider.prev_cap = nullptr;
  wtap_set_cb_new_ipv4(wth, add_ipv4_name);
  wtap_set_cb_new_ipv6(wth, reinterpret_cast<wtap_new_ipv6_callback_t>(add_ipv6_name));
  wtap_set_cb_new_secrets(wth, secrets_wtap_callback);
  const int file_type = wtap_file_type_subtype(wth);

  output_fields_t* fields = output_fields_new();
  epan_dissect_t* edt = epan_dissect_new(g_session, TRUE, TRUE);
  write_pdml_preamble(out, dissection.display_name.c_str());

  Record record;
  InitRecord(&record);
  frame_data ref_frame, prev_dis_frame, prev_cap_frame;
  guint32 number = 0, cum_bytes = 0;
  nstime_t elapsed;
  nstime_set_zero(&elapsed);
  gint64 offset = 0;
  while (ReadRecord(wth, &record, &err, &err_info, &offset)) {
    DissectRecord(edt, filter, fields, &record, offset, ++number, &cum_bytes, &elapsed,
                  file_type, out, &ref_frame, &prev_dis_frame, &prev_cap_frame);
    wtap_rec_reset(&record.rec);
  }
  // The child exits right after; the session, buffers and capture go with it.
  if (err != 0) {
    *error = WtapError("read capture", err, err_info);
    return false;
  }
  write_pdml_finale(out);
  if (std::fflush(out) != 0 || std::ferror(out)) {
    *error = std::string("write pdml: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pkt2html::decoder
