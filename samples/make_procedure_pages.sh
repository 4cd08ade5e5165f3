#!/usr/bin/env bash
# Converts the procedure samples (samples/procedures.tsv) into one directory
# of pages, one pkt2html run per packet in arrival order, as a tracing tool
# would: the demo's trace and the index tests' input.
#
#   samples/make_procedure_pages.sh [--stylesheet FILE] DIR
#
# Each row becomes DIR/NAME.html, converted with the row's time as -t, its
# iface as -i and its port as -p. DIR is made if missing; pages already there
# are replaced. pkt2html is PKT2HTML_BIN, else build/pkt2html of this tree
# when built, else the pkt2html on PATH. It renders with the installed
# stylesheet, and like every pkt2html run each leaves its capture and PDML
# under /tmp. --stylesheet FILE (or PKT2HTML_STYLESHEET=FILE) renders with
# FILE instead, in a private mount namespace (unshare -m; as a user other
# than root, in a user namespace) that holds FILE at the installed path and
# a /tmp of its own, gone when the script ends: the machine's installed
# stylesheet and /tmp are neither used nor touched (so pkt2html and FILE
# are taken from outside /tmp).
# Exit status: 0 all pages written, 1 a run failed, 2 could not run.

set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
table=$here/procedures.tsv
installed_stylesheet=/usr/local/vux/etc/schema/pdml2html.xsl
stylesheet=${PKT2HTML_STYLESHEET:-}

usage() {
    echo "usage: samples/make_procedure_pages.sh [--stylesheet FILE] DIR" >&2
    exit 2
}

while (($#)); do
    case $1 in
        --stylesheet) (($# >= 2)) || usage; stylesheet=$2; shift 2 ;;
        --stylesheet=*) stylesheet=${1#*=}; shift ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
(($# == 1)) || usage
dir=$1

if [[ -n ${PKT2HTML_BIN:-} ]]; then
    pkt2html=$PKT2HTML_BIN
elif [[ -x $root/build/pkt2html ]]; then
    pkt2html=$root/build/pkt2html
else
    pkt2html=$(command -v pkt2html) || { echo "make_procedure_pages: no pkt2html (build it, or set PKT2HTML_BIN)" >&2; exit 2; }
fi
[[ -x $pkt2html ]] || { echo "make_procedure_pages: no pkt2html at $pkt2html" >&2; exit 2; }
[[ -r $table ]] || { echo "make_procedure_pages: cannot read $table" >&2; exit 2; }
mkdir -p -- "$dir" || exit 2
dir=$(cd -- "$dir" && pwd) || exit 2

if [[ -n $stylesheet ]]; then
    [[ -r $stylesheet ]] || { echo "make_procedure_pages: cannot read the stylesheet $stylesheet" >&2; exit 2; }
    stylesheet=$(cd "$(dirname "$stylesheet")" && pwd)/$(basename "$stylesheet")
    # A fresh tmpfs over /usr/local/vux (or the nearest directory above it
    # that exists) holds the stylesheet at its installed path, and one over
    # /tmp gives the runs /tmp names of their own, so that no one else's
    # files there (another user's, a parallel run's) meet them; DIR, which
    # may lie under /tmp, is bound back in. The mounts are private to the
    # namespace and end with it.
    setup='set -e; PATH=/usr/sbin:/usr/bin:/sbin:/bin
top=/usr/local/vux; while [ ! -d "$top" ]; do top=${top%/*}; done
mount -t tmpfs -o mode=0755 tmpfs "$top"; mkdir -p "${1%/*}" /usr/local/vux/pages
cp "$0" "$1"; chmod 0644 "$1"
mount --bind "$2" /usr/local/vux/pages
mount -t tmpfs -o mode=1777 tmpfs /tmp
mkdir -p "$2"; mount --bind /usr/local/vux/pages "$2"
shift 2; PATH=$o exec "$@"'
    namespace=(unshare -m)
    ((EUID == 0)) || namespace+=(-r)
    o=$PATH exec "${namespace[@]}" /bin/sh -c "$setup" "$stylesheet" "$installed_stylesheet" "$dir" \
        env PKT2HTML_STYLESHEET= PKT2HTML_BIN="$pkt2html" "$0" "$dir"
fi

# Columns by name, as the other readers of the tables find them.
IFS=$'\t' read -r -a head <"$table"
declare -A at=()
for i in "${!head[@]}"; do at[${head[$i]}]=$i; done
for c in order time name iface port hex; do
    [[ -n ${at[$c]:-} ]] || { echo "make_procedure_pages: no '$c' column in $table" >&2; exit 2; }
done

count=0
while IFS=$'\t' read -r -a cells; do
    ((${#cells[@]})) || continue
    name=${cells[${at[name]}]}
    out=$("$pkt2html" -t "${cells[${at[time]}]}" -i "${cells[${at[iface]}]}" \
          -p "${cells[${at[port]}]}" -d "${cells[${at[hex]}]}" -f "$dir/$name.html" 2>&1)
    status=$?
    if ((status != 0)) || [[ -n $out ]]; then
        echo "make_procedure_pages: $name (order ${cells[${at[order]}]}): pkt2html exited $status: $out" >&2
        exit 1
    fi
    count=$((count + 1))
done < <(tail -n +2 "$table")
echo "$count pages in $dir"
