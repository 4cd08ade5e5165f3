"""Print every field registration of the libwireshark installed here, one
"name<TAB>type<TAB>protocol" line each, a name registered twice on two lines.

`tshark -G fields` lists a name once, with the type of its first
registration; a display filter on that name also meets the fields of every
later registration, which can have another type (nr-rrc.scs_30kHz is an
integer in some messages and a BIT STRING in others). make_field_types.py
runs this with the python3 of the tree it reads (the host's, or a chroot's),
fed on standard input; it needs nothing but ctypes and the library.
"""

import ctypes
import glob
import sys


def library(stem):
    """The versioned shared object of a library (libwireshark.so.16...)."""
    found = sorted(glob.glob(f"/usr/lib/*/{stem}.so.[0-9]*") + glob.glob(f"/usr/lib/{stem}.so.[0-9]*"),
                   key=len)
    if not found:
        raise SystemExit(f"field_registrations.py: no {stem} here")
    return ctypes.CDLL(found[0], mode=ctypes.RTLD_GLOBAL)


class FieldInfo(ctypes.Structure):
    # The leading members of header_field_info, the same in every version read.
    _fields_ = [("name", ctypes.c_char_p), ("abbrev", ctypes.c_char_p), ("type", ctypes.c_int)]


def main():
    wsutil = library("libwsutil")
    wiretap = library("libwiretap")
    epan = library("libwireshark")
    wsutil.init_process_policies()
    wsutil.configuration_init.restype = ctypes.c_char_p
    wsutil.configuration_init(b"/usr/bin/tshark", None)
    wiretap.wtap_init(0)
    if not epan.epan_init(None, None, 0):
        raise SystemExit("field_registrations.py: epan_init failed")
    epan.proto_get_first_protocol_field.restype = ctypes.POINTER(FieldInfo)
    epan.proto_get_next_protocol_field.restype = ctypes.POINTER(FieldInfo)
    epan.proto_get_protocol_filter_name.restype = ctypes.c_char_p
    epan.ftype_name.restype = ctypes.c_char_p
    out = []
    protocols = ctypes.c_void_p()
    proto = epan.proto_get_first_protocol(ctypes.byref(protocols))
    while proto != -1:
        proto_name = epan.proto_get_protocol_filter_name(proto).decode()
        out.append(f"{proto_name}\tFT_PROTOCOL\t{proto_name}")
        fields = ctypes.c_void_p()
        field = epan.proto_get_first_protocol_field(proto, ctypes.byref(fields))
        while field:
            info = field.contents
            if info.abbrev:
                out.append(f"{info.abbrev.decode()}\t{epan.ftype_name(info.type).decode()}\t{proto_name}")
            field = epan.proto_get_next_protocol_field(proto, ctypes.byref(fields))
        proto = epan.proto_get_next_protocol(ctypes.byref(protocols))
    sys.stdout.write("\n".join(out) + "\n")


main()
