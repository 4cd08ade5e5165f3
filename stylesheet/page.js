"use strict";
(function () {
  // ---- pure helpers (no page needed; the tests load these) -------------
  function hexVal(s, i) {
    var a = s.charCodeAt(i), b = s.charCodeAt(i + 1);
    a = a < 58 ? a - 48 : (a | 32) - 87; b = b < 58 ? b - 48 : (b | 32) - 87;
    return (a >= 0 && a < 16 && b >= 0 && b < 16) ? a * 16 + b : -1;
  }
  function pad(v, w) { return v.toString(16).padStart(w, "0"); }
  // Two hex digits and the text-column character of every byte value.
  var HEX2 = [], CHR = [];
  for (var b = 0; b < 256; b++) {
    HEX2.push(pad(b, 2));
    CHR.push(b >= 32 && b < 127 ? String.fromCharCode(b) : ".");
  }
  function colonHex(h) { return h.replace(/(..)(?!$)/g, "$1:"); }
  function quote(s) {
    return '"' + s.replace(/[\\"]/g, "\\$&").replace(/[\x00-\x1f\x7f]/g, function (c) {
      return "\\x" + pad(c.charCodeAt(0), 2);
    }) + '"';
  }
  function hexBytes(h) {
    var u = new Uint8Array(h.length >> 1);
    for (var i = 0; i < u.length; i++) { var b = hexVal(h, 2 * i); if (b < 0) return null; u[i] = b; }
    return u;
  }
  function utf8(u) {
    try { return new TextDecoder("utf-8", { fatal: true }).decode(u); } catch (e) { return null; }
  }
  // "name == value" in the form the field's type takes (type: its class
  // in the tree's data-types, see the stylesheet): integers and booleans
  // ("") bare, True/False as 1/0; strings (s) quoted; bytes (b) colon hex,
  // ":ff" for one byte ("ff" alone names a protocol); addresses and the
  // like (a) bare. The bare name (it still matches) for class n, for a
  // value not of its type's shape, and for one too long to be of use.
  var MAX_VALUE = 4096;
  var INT = /^(-?[0-9]+|0[xX][0-9a-fA-F]+)$/, BOOL = /^(true|false)$/i;
  var HEXBYTES = /^[0-9a-fA-F]{2}([:.\- ]?[0-9a-fA-F]{2})*$/, PLAIN = /^[0-9A-Za-z][0-9A-Za-z.:\/_+\-]*$/;
  function filterText(name, type, value) {
    if (value === "" || value.length > MAX_VALUE) return name;
    switch (type || "") {
      case "":
        if (INT.test(value)) return name + " == " + value;
        return BOOL.test(value) ? name + " == " + (value.toLowerCase() === "true" ? 1 : 0) : name;
      case "s": return name + " == " + quote(value);
      case "b":
        if (!HEXBYTES.test(value)) return name;
        var h = value.replace(/[:.\- ]/g, "").toLowerCase();
        return name + " == " + (h.length === 2 ? ":" + h : colonHex(h));
      case "a": return PLAIN.test(value) ? name + " == " + value : name;
      default: return name;
    }
  }
  // A string's exact text. tshark 4.0 writes tabs, CRs and LFs into PDML
  // attributes unescaped, and XML reading turns each into a space (a CR LF
  // pair into one): when the field's bytes, read the same way, give the
  // show value, the bytes are the text.
  function exactText(show, hex) {
    var t = hex ? utf8(hexBytes(hex) || new Uint8Array(0)) : null;
    if (t === null || t === show || !/[\t\n\r]/.test(t)) return show;
    return t.replace(/\r\n?/g, "\n").replace(/[\t\n]/g, " ") === show ? t : show;
  }
  // For a member of a JSON body the page decoded itself tshark has no
  // json fields; the field holding the body contains the member's text.
  function containsFilter(name, type, text) {
    if (!name || (type !== "b" && type !== "s") || text === "" || text.length > MAX_VALUE) return "";
    return name + " contains " + quote(text);
  }
  // Where a field's bytes are, numbered from the datagram's first byte:
  // the frame holds `base` bytes of cooked header first, which are shown
  // apart and not counted.
  function placeText(pos, size, base) {
    if (!(size > 0) || pos < 0) return "none (generated field)";
    var end = pos + size, many = size === 1 ? " byte" : " bytes";
    if (pos >= base) return "offset " + (pos - base) + " (0x" + pad(pos - base, 4) + "), " + size + many;
    if (end <= base) {
      return "cooked header " + (size === 1 ? "byte " + pos : "bytes " + pos + "-" + (end - 1)) +
        ", added by pkt2html (not part of the datagram)";
    }
    return "the " + base + "-byte cooked header and datagram offsets 0-" + (end - base - 1) + ", " + size + many;
  }
  // Positions in JSON text that is UTF-8 in the frame: off[i] is the byte
  // offset of character i.
  function utf8Offsets(s) {
    var off = new Int32Array(s.length + 1), b = 0;
    for (var i = 0; i < s.length; i++) {
      off[i] = b;
      var c = s.charCodeAt(i);
      if (c < 0x80) b += 1; else if (c < 0x800) b += 2;
      else if (c >= 0xd800 && c < 0xdc00) { b += 4; off[++i] = b - 2; } else b += 3;
    }
    off[s.length] = b;
    return off;
  }
  // Structure and positions of JSON text that JSON.parse has accepted.
  function parseJson(s) {
    var i = 0, depth = 0;
    function ws() { while (i < s.length && (s[i] === " " || s[i] === "\t" || s[i] === "\n" || s[i] === "\r")) i++; }
    function str() {
      var st = i; i++;
      while (s[i] !== '"') i += s[i] === "\\" ? 2 : 1;
      i++;
      return JSON.parse(s.slice(st, i));
    }
    function val() {
      ws();
      var st = i, c = s[i];
      if (c === "{" || c === "[") {
        if (++depth > 256) throw new Error("nesting too deep");
        var kids = [], obj = c === "{";
        i++; ws();
        if (s[i] !== (obj ? "}" : "]")) {
          for (;;) {
            ws();
            var key = null, kst = i;
            if (obj) { key = str(); ws(); i++; }
            var child = val();
            child.key = key; child.kst = obj ? kst : child.st;
            kids.push(child);
            ws();
            if (s[i] === ",") { i++; continue; }
            break;
          }
        }
        i++; depth--;
        return { t: obj ? "o" : "a", kids: kids, st: st, en: i };
      }
      if (c === '"') { var v = str(); return { t: "s", v: v, st: st, en: i }; }
      var m = /^(true|false|null|-?\d+(\.\d+)?([eE][-+]?\d+)?)/.exec(s.slice(i, i + 400));
      i += m[0].length;
      return { t: m[0] === "null" ? "n" : (m[0] === "true" || m[0] === "false") ? "b" : "d", v: m[0], st: st, en: i };
    }
    return val();
  }

  // A multipart body (RFC 2046) in bytes u, its boundary read from its
  // first delimiter line (a DATA frame alone carries no Content-Type):
  // { parts: [{ start, end, headers: [{ name, value, start, end }],
  // body: [start, end] }], closed } with byte offsets into u, or null when
  // u does not open with a delimiter. A part the frame cuts short ends at
  // the end of u, and closed is false.
  function splitMultipart(u) {
    var i = 0, n = u.length;
    while (i < n && (u[i] === 13 || u[i] === 10)) i++;
    if (i + 3 > n || u[i] !== 45 || u[i + 1] !== 45) return null;
    var eol = i + 2;
    while (eol < n && u[eol] !== 13 && u[eol] !== 10) eol++;
    var bnd = [];
    for (var k = i + 2; k < eol; k++) bnd.push(u[k]);
    if (!bnd.length || bnd.length > 70 || eol + 1 >= n || u[eol] !== 13 || u[eol + 1] !== 10) return null;
    for (k = 0; k < bnd.length; k++) if (bnd[k] < 32 || bnd[k] > 126) return null;
    var delim = [13, 10, 45, 45].concat(bnd);
    function find(from) {
      outer: for (var p = from; p + delim.length <= n; p++) {
        for (var q = 0; q < delim.length; q++) if (u[p + q] !== delim[q]) continue outer;
        return p;
      }
      return -1;
    }
    function text(a, b) { var t = ""; for (var x = a; x < b; x++) t += String.fromCharCode(u[x]); return t; }
    var parts = [], at = eol + 2, closed = false;
    while (at <= n) {
      var end = find(at), stop = end < 0 ? n : end, headers = [], p = at;
      // Header lines up to the empty line; a part without one is all body.
      for (;;) {
        var le = p;
        while (le + 1 < stop && !(u[le] === 13 && u[le + 1] === 10)) le++;
        if (le + 1 >= stop) { headers = []; p = at; break; }
        if (le === p) { p += 2; break; }
        var line = text(p, le), c = line.indexOf(":");
        headers.push({ name: c >= 0 ? line.slice(0, c).trim() : line, value: c >= 0 ? line.slice(c + 1).trim() : "", start: p, end: le });
        p = le + 2;
      }
      parts.push({ start: at, end: stop, headers: headers, body: [p, stop] });
      if (end < 0) break;
      var after = end + delim.length;
      if (u[after] === 45 && u[after + 1] === 45) { closed = true; break; }
      while (after < n && (u[after] === 32 || u[after] === 9)) after++;
      if (u[after] !== 13 || u[after + 1] !== 10) break;
      at = after + 2;
    }
    return { parts: parts, closed: closed };
  }
  // Wireshark's hex dump: offset, 16 bytes in two groups of eight, the
  // printable characters; unknown bytes (-1) as ?? and ?.
  function hexDump(bytes) {
    var out = [], w = bytes.length > 0xffff ? 6 : 4;
    for (var r = 0; r < bytes.length; r += 16) {
      var h = "", t = "";
      for (var k = 0; k < 16; k++) {
        var b = r + k < bytes.length ? bytes[r + k] : null;
        h += (k === 8 ? "  " : k ? " " : "") + (b === null ? "  " : b < 0 ? "??" : HEX2[b]);
        if (b !== null) t += b < 0 ? "?" : CHR[b];
      }
      out.push(pad(r, w) + "  " + h + "  " + t);
    }
    return out.join("\n") + (out.length ? "\n" : "");
  }

  // ---- test hook: lets node's require() load the helpers above ------------
  if (typeof document === "undefined" && typeof module === "object") {
    module.exports = { hexVal: hexVal, pad: pad, colonHex: colonHex, quote: quote, hexBytes: hexBytes, utf8: utf8,
      filterText: filterText, exactText: exactText, containsFilter: containsFilter, utf8Offsets: utf8Offsets,
      parseJson: parseJson, placeText: placeText, splitMultipart: splitMultipart, hexDump: hexDump };
    return;
  }
  // ---- end of test hook ----------------------------------------------------

  var doc = document, root = doc.documentElement;
  root.classList.add("js");
  var tree = doc.getElementById("t");
  // The frame's bytes as lower-case hex, when the stylesheet had them.
  var fx = doc.getElementById("fx"), framed = !!fx;
  var box = tree || doc.getElementById("hx");
  if (!box) { root.dataset.ready = performance.now().toFixed(1); return; }

  var L = framed ? fx.textContent.length >> 1 : parseInt(box.getAttribute("data-len"), 10) || 0;
  // Bytes in front of the datagram (the cooked header pkt2html adds).
  var base = Math.min(L, parseInt(box.getAttribute("data-link"), 10) || 0);
  // Filter form of each field name that is not an integer ("name:class"
  // pairs; see filterText).
  var TYPES = Object.create(null);
  ((tree && tree.getAttribute("data-types")) || "").split(" ").forEach(function (t) {
    var k = t.lastIndexOf(":");
    if (k > 0) TYPES[t.slice(0, k)] = t.slice(k + 1);
  });
  var nodes = [];                       // tree nodes in document order
  var bytes = new Int16Array(L).fill(-1); // frame bytes, -1 where unknown
  var SEV = { sc: 1, sn: 2, sw: 3, se: 4 }, SEVRE = /(?:^| )(s[cnwe])(?: |$)/, ANC = ["", "ac", "an", "aw", "ae"];
  var current = null, focused = null;
  var fh = framed ? fx.textContent : ""; // the frame as hex (frameHex)

  function isBranch(n) { return n.el.tagName === "DETAILS"; }
  function labelText(n) {
    var f = n.lab.firstChild;
    if (f && f.nodeType === 1 && f.tagName === "BDI") return f.textContent;
    return f && f.nodeType === 3 ? f.nodeValue : "";
  }
  // Text with bidi controls (an RLO in a header value, say) is fenced in
  // its own isolate so it cannot reorder the marks after it on the line.
  var BIDI = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/;
  function fence(n) {
    var f = n.lab.firstChild;
    if (!f || f.nodeType !== 3 || !BIDI.test(f.nodeValue)) return;
    var b = doc.createElement("bdi");
    n.lab.insertBefore(b, f);
    b.appendChild(f);
  }

  // ---- reading the tree -------------------------------------------------
  function addNode(el, parent) {
    var n = { el: el, lab: el.tagName === "DETAILS" ? el.firstElementChild : el, parent: parent,
              depth: parent ? parent.depth + 1 : 0, idx: nodes.length, pos: -1, size: 0,
              hex: null, full: false, nif: false, json: null, hay: null, prep: false };
    var p = el.getAttribute("data-p"), sp = p ? p.indexOf(" ") : -1;
    if (sp > 0) { n.pos = +p.slice(0, sp); n.size = +p.slice(sp + 1) || 0; }
    // Inside a node that ends past the frame: decoded from another buffer
    // (the stylesheet writes no values there either).
    n.inAway = !!parent && (parent.inAway || parent.pos >= 0 && parent.pos + parent.size > L);
    n.meta = parent ? parent.meta : el.getAttribute("data-f") === "geninfo";
    var v = el.getAttribute("data-v"), x = n.lab.lastElementChild;
    if (x && x.className === "x") v = x.textContent;
    n.hex = v || null;
    // Values are complete when they span the field; a shorter one is the
    // leading bytes the stylesheet kept (16 without the frame on the page,
    // 8 with it).
    n.full = !!v && v.length === 2 * n.size;
    n.prefix = !!v && !n.full && v.length === (framed ? 16 : 32) && 2 * n.size > v.length;
    el.pnode = n;
    nodes.push(n);
    return n;
  }
  // Depth-first, document order, without recursion (trees can be deep):
  // a branch is entered past its summary, and climbing out of one goes
  // back to the level of its parent.
  function readTree() {
    var el = tree.firstElementChild, parent = null;
    while (el) {
      var down = null;
      if (el.tagName === "DETAILS") {
        var n = addNode(el, parent), s = el.firstElementChild;
        if (s && s.nextElementSibling) { parent = n; down = s.nextElementSibling; }
      } else if (el.tagName === "DIV") addNode(el, parent);
      if (down) { el = down; continue; }
      while (el !== tree && !el.nextElementSibling) {
        el = el.parentElement;
        parent = el === tree ? null : el.pnode.parent;
      }
      el = el === tree ? null : el.nextElementSibling;
    }
  }

  // PDML carries no frame dump, so the frame is rebuilt from the fields'
  // bytes. Lower layers come first in document order and carry the frame,
  // so the first field to claim a byte wins.
  // Stops as soon as every byte is known, which on a transport carrying
  // its payload whole is right after the payload field.
  function fillBytes() {
    var missing = L;
    for (var i = 0; i < nodes.length && missing > 0; i++) {
      var n = nodes[i], h = n.hex, p = n.pos;
      if (!(n.full || n.prefix) || n.inAway || p < 0 || p + n.size > L) continue;
      var m = h.length >> 1;
      for (var j = 0; j < m; j++) {
        if (bytes[p + j] >= 0) continue;
        var v = hexVal(h, 2 * j);
        if (v >= 0) { bytes[p + j] = v; missing--; }
      }
    }
  }
  // The frame's bytes from the page itself.
  function readFrame() {
    for (var i = 0; i < L; i++) bytes[i] = hexVal(fh, 2 * i);
  }
  // The frame as lower-case hex, "??" for unknown bytes: a field lies in
  // the frame when its value is this text at twice its offset.
  function frameHex() {
    var parts = new Array(L);
    for (var i = 0; i < L; i++) parts[i] = bytes[i] < 0 ? "??" : HEX2[bytes[i]];
    return parts.join("");
  }
  function matchesFrame(n) {
    return fh.startsWith(n.hex, 2 * n.pos) || fh.startsWith(n.hex.toLowerCase(), 2 * n.pos);
  }
  function within(a, b) { return b.pos >= a.pos && b.pos + b.size <= a.pos + a.size; }
  // A field is "not in frame" when its bytes are not the frame's bytes at
  // its offset: it ends past the frame, its value differs from the frame
  // (decompressed HTTP/2 headers, reassembled bodies, bit-aligned PER
  // values), or it is a container whose checked descendants nearly all
  // differ (a proto decoded from another data source), or it lies inside
  // a node that ends past the frame.
  function markFrame() {
    var i, n, a;
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i]; n.ok = 0; n.bad = 0;
      if (n.size <= 0 || n.pos < 0) continue;
      if (n.inAway) { n.nif = true; continue; }
      if (n.pos + n.size > L) { n.nif = true; continue; }
      if (!(n.full || n.prefix)) continue;
      if (!matchesFrame(n)) n.nif = true;
      for (a = n.parent; a; a = a.parent) {
        if (a.size > 0 && !(a.full || a.prefix) && within(a, n)) { if (n.nif) a.bad++; else a.ok++; }
      }
    }
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i];
      if (n.size > 0 && !n.nif && !(n.full || n.prefix) && n.bad > 0 && n.ok * 8 < n.bad) n.nif = true;
    }
  }
  // With the frame on the page a field is highlighted by its offset and
  // length. It is "not in frame" only when it was decoded from other bytes:
  // it ends past the frame or sits inside a node that does (a reassembled
  // body), or its value differs from the frame at its offset and it lies
  // outside the bytes of its nearest ancestor that has any (HPACK's
  // decompressed headers, the bits PER takes out into a buffer of their
  // own), or a sibling is such a field and its own value differs too, or
  // it is a header field of HPACK whose value differs (the decompressed
  // header block, whose offsets can fall anywhere in the frame's range).
  // Everything inside such a field is not in frame either. Bit-aligned
  // values inside their parent (PER integers and bit strings) stay in.
  function markFramed() {
    var i, n, a;
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i]; n.nif = false; n.foreign = false;
      if (n.parent && (n.parent.foreign || n.parent.gone)) { n.nif = n.gone = true; continue; }
      if (n.size <= 0 || n.pos < 0) continue;
      if (n.inAway || n.pos + n.size > L) { n.nif = true; continue; }
      if (!differs(n)) continue;
      for (a = n.parent; a && !(a.size > 0 && a.pos >= 0); a = a.parent);
      if (a && !within(a, n) || n.parent && n.parent.el.getAttribute("data-f") === "http2.header") {
        n.nif = n.foreign = true;
        if (n.parent) n.parent.foreignKids = true;
      }
    }
    for (i = 0; i < nodes.length; i++) {
      n = nodes[i];
      if (!n.nif && n.parent && n.parent.foreignKids && n.size > 0 && differs(n)) n.nif = n.foreign = true;
      else if (n.parent && (n.parent.foreign || n.parent.gone)) n.nif = n.gone = true;
    }
  }
  function differs(n) {
    return !!n.hex && (n.full || n.prefix) && !matchesFrame(n);
  }
  // The deepest in-frame field covering byte i (ties go to the later one);
  // General information, which spans the whole frame, never.
  function ownerOf(i) {
    var best = null;
    for (var k = 0; k < nodes.length; k++) {
      var n = nodes[k];
      if (!n.nif && !n.meta && n.size > 0 && n.pos <= i && i < n.pos + n.size && (!best || n.depth >= best.depth)) best = n;
    }
    return best;
  }
  // Hex of the field's bytes: its own value, or the frame when the page
  // kept only a prefix. Null when neither is whole.
  function fullHex(n) {
    if (n.full) return n.hex;
    if (!n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= L) {
      var h = fh.substr(2 * n.pos, 2 * n.size);
      return h.indexOf("?") < 0 ? h : null;
    }
    return null;
  }

  // The show value tshark gave (see data-s / data-h in the stylesheet).
  function showOf(n) {
    if (n.json) return n.json.v;
    var el = n.el;
    if (el.classList.contains("p")) return "";
    var s = el.getAttribute("data-s");
    if (s !== null) return s;
    var q = n.lab.firstElementChild;
    if (q && q.className === "s") return q.textContent;
    if (el.hasAttribute("data-h")) {
      var h = fullHex(n);
      return h ? colonHex(h) : colonHex(n.hex || "") + "\u2026";
    }
    var t = labelText(n), k = t.indexOf(": ");
    return k >= 0 ? t.slice(k + 2) : t;
  }
  function isCut(n) {
    var t = labelText(n);
    if (!/(\u2026|\.\.\.)$/.test(t)) return false;
    // A hex value cut short in the label; no need to spell it out.
    if (n.el.hasAttribute("data-h") && n.size > 0) return t.length < 3 * n.size - 1;
    var v = showOf(n);
    return v.length > 0 && t.indexOf(v) < 0;
  }

  // ---- display filters --------------------------------------------------
  function filterOf(n) {
    if (n.json) return n.json.f;
    var el = n.el, x = el.getAttribute("data-x");
    if (x !== null) return x;
    var name = el.getAttribute("data-f");
    if (!name) return "";
    if (el.classList.contains("p")) return name;
    var v = showOf(n);
    // A byte string the page has only in part.
    if (/\u2026$/.test(v) && el.hasAttribute("data-h")) return name;
    var type = TYPES[name];
    return filterText(name, type, type === "s" ? exactText(v, fullHex(n)) : v);
  }

  // ---- byte view --------------------------------------------------------
  // The cooked header comes first, dimmed and apart, on rows of its own;
  // then the datagram, 16 bytes a row, its offsets counted from its first
  // byte. A row's offset is in data-o, shown by the style sheet; its text
  // holds the hex column (48 characters, "xx xx ... xx  xx ... xx") and
  // the text column.
  // Runs of bytes in a special state (unknown, highlighted, clicked) get an
  // <i> each; a plain row is a single text node, which keeps big frames
  // cheap to draw.
  var hx = doc.getElementById("hx"), rows = [], lit = [0, 0], mark = -1, HEXW = 48, GAP = 2;
  function byteCls(i) {
    return (bytes[i] < 0 ? 1 : 0) | (i >= lit[0] && i < lit[1] ? 2 : 0) | (i === mark ? 4 : 0);
  }
  var CLS = ["", "u", "k", "u k", "m", "u m", "k m", "u k m"];
  var SPACES = "                                                      ";
  // The frame's hex spaced out and its text column, made once in a few
  // string calls (buildHex); plain rows are cut from them.
  var spaced = "", ftext = "";
  // The row holding byte i.
  function rowOf(i) {
    var head = Math.ceil(base / 16);
    return i < base ? i >> 4 : head + ((i - base) >> 4);
  }
  // The row's text when none of its bytes is in a special state, else null.
  function plainRow(row) {
    var start = row.start, n = row.n;
    if (start < lit[1] && start + n > lit[0] || (mark >= start && mark < start + n)) return null;
    var h = spaced.substr(3 * start, 3 * n - 1);
    if (h.indexOf("?") >= 0) return null;
    if (n > 8) h = h.slice(0, 24) + " " + h.slice(24);
    return h + SPACES.slice(0, HEXW - h.length + GAP) + ftext.substr(start, n);
  }
  function drawRow(r) {
    var row = rows[r], start = row.start, end = start + row.n, segs = [], i, c, k;
    var plain = plainRow(row), el = row.el;
    while (el.firstChild) el.removeChild(el.firstChild);
    if (plain !== null) {
      el.appendChild(doc.createTextNode(plain));
      return;
    }
    function add(cls, text) {
      var last = segs[segs.length - 1];
      if (last && last.c === cls) last.t += text; else segs.push({ c: cls, t: text });
    }
    for (i = start; i < end; i++) {
      k = i - start; c = byteCls(i);
      if (k) add(byteCls(i - 1) === c ? c : 0, k === 8 ? "  " : " ");
      add(c, bytes[i] < 0 ? "??" : HEX2[bytes[i]]);
    }
    var used = (end - start) * 3 - 1 + (end - start > 8 ? 1 : 0);
    add(0, SPACES.slice(0, HEXW - used + GAP));
    for (i = start; i < end; i++) {
      var b = bytes[i];
      add(byteCls(i), b < 0 ? "?" : CHR[b]);
    }
    for (i = 0; i < segs.length; i++) {
      if (!segs[i].c) { el.appendChild(doc.createTextNode(segs[i].t)); continue; }
      var e = doc.createElement("i");
      e.className = CLS[segs[i].c]; e.textContent = segs[i].t;
      el.appendChild(e);
    }
  }
  function buildHex() {
    var frag = doc.createDocumentFragment(), w = L - base > 0xffff ? 6 : 4, i, parts = [];
    for (i = 0; i < L; i += 8192) parts.push(String.fromCharCode.apply(null, bytes.subarray(i, Math.min(L, i + 8192))));
    ftext = parts.join("").replace(/[^\x20-\x7e]/g, ".");
    spaced = fh.replace(/../g, "$& ");
    function addRow(start, n, cls, label) {
      var el = doc.createElement("div");
      el.className = cls;
      el.setAttribute("data-o", label);
      el.rowIndex = rows.length;
      rows.push({ el: el, start: start, n: n });
      frag.appendChild(el);
      drawRow(rows.length - 1);
    }
    if (base > 0) {
      var cap = doc.createElement("p");
      cap.className = "lc";
      cap.textContent = "Cooked header (" + base + " bytes), added by pkt2html, not part of the datagram:";
      frag.appendChild(cap);
      for (i = 0; i < base; i += 16) addRow(i, Math.min(16, base - i), "r lh", SPACES.slice(0, w));
      cap = doc.createElement("p");
      cap.className = "lc";
      cap.textContent = "Datagram (" + (L - base) + " bytes):";
      frag.appendChild(cap);
    }
    for (i = base; i < L; i += 16) addRow(i, Math.min(16, L - i), "r", pad(i - base, w));
    hx.setAttribute("data-base", base);
    hx.appendChild(frag);
  }
  function redraw(a0, a1, b0, b1) {
    var seen = {};
    [[a0, a1], [b0, b1]].forEach(function (g) {
      if (g[1] <= g[0]) return;
      for (var r = rowOf(Math.max(0, g[0])); r <= rowOf(Math.min(L, g[1]) - 1) && r < rows.length; r++) if (!seen[r]) { seen[r] = 1; drawRow(r); }
    });
  }
  function highlight(n) {
    var old = lit.slice();
    lit = (n && !n.nif && n.size > 0 && n.pos >= 0 && n.pos + n.size <= L) ? [n.pos, n.pos + n.size] : [0, 0];
    redraw(old[0], old[1], lit[0], lit[1]);
    if (lit[1] > lit[0]) revealRow(rows[rowOf(lit[0])].el);
  }
  // Which byte a click landed on: the character under the pointer, counted
  // from the start of the row's text and mapped through the row layout.
  function byteAt(x, y) {
    var cr = doc.caretRangeFromPoint ? doc.caretRangeFromPoint(x, y) : null;
    if (!cr || cr.startContainer.nodeType !== 3) return -1;
    var t = cr.startContainer, el = t.parentNode;
    if (el.tagName === "I") el = el.parentNode;
    if (!el || !el.classList.contains("r")) return -1;
    // The caret sits between characters: take the character whose box
    // holds the pointer, the one after the caret or the one before it.
    var rg = doc.createRange(), at = -1;
    for (var d = 0; d >= -1 && at < 0; d--) {
      var o = cr.startOffset + d;
      if (o < 0 || o >= t.length) continue;
      rg.setStart(t, o); rg.setEnd(t, o + 1);
      var b = rg.getBoundingClientRect();
      if (x >= b.left && x < b.right) at = o;
    }
    if (at < 0) return -1;
    for (var n = el.firstChild; n; n = n.nextSibling) {
      var tn = n.nodeType === 3 ? n : n.firstChild;
      if (tn === t) break;
      at += n.textContent.length;
    }
    var k, row = rows[el.rowIndex];
    if (at < HEXW) { if ((at < 24 ? at % 3 : (at - 1) % 3) === 2 || at === 23) return -1; k = at < 24 ? Math.floor(at / 3) : Math.floor((at - 1) / 3); }
    else if (at >= HEXW + GAP) k = at - HEXW - GAP;
    else return -1;
    return k < row.n ? row.start + k : -1;
  }

  // A page without a packet shows the frame's bytes, when it has them, and
  // nothing else.
  if (!tree) {
    if (framed) { readFrame(); buildHex(); }
    root.dataset.ready = performance.now().toFixed(1);
    return;
  }

  // ---- accessibility, prepared as nodes become visible -----------------
  function prep(n) {
    if (n.prep) return;
    n.prep = true;
    var l = n.lab;
    l.setAttribute("role", "treeitem");
    l.setAttribute("aria-level", n.depth + 1);
    if (l !== focusedLab()) l.tabIndex = -1;
    if (isBranch(n)) l.setAttribute("aria-expanded", n.el.open ? "true" : "false");
    fence(n);
    if (n.nif) n.el.classList.add("nf");
    if (!n.json && isCut(n)) n.el.classList.add("tr");
  }
  function focusedLab() { return focused ? focused.lab : null; }
  function prepVisible(container) {
    var st = [container];
    while (st.length) {
      var c = st.pop(), kids = c.children;
      for (var i = 0; i < kids.length; i++) {
        var n = kids[i].pnode;
        if (!n) continue;
        prep(n);
        if (isBranch(n) && n.el.open) st.push(n.el);
      }
    }
  }

  // ---- selection and the panel -----------------------------------------
  var P = {};
  ["sl", "sf", "sv", "sx", "sb", "cs", "cv", "cf"].forEach(function (id) { P[id] = doc.getElementById(id); });
  // Opens the folds above a node and prepares the rows they show, now
  // rather than in the toggle events: their marks can wrap and move the
  // rows below, so the node would not stay where it is scrolled to.
  function openTo(n) {
    for (var a = n.parent; a; a = a.parent) {
      if (!a.el.open) { a.el.open = true; if (a.prep) prepVisible(a.el); }
    }
  }
  function focusNode(n) {
    if (focused && focused !== n) focused.lab.tabIndex = -1;
    focused = n; prep(n); n.lab.tabIndex = 0;
  }
  // Brings a row into view below the sticky toolbar and keeps it there
  // while the tree settles. Folds are laid out only when they come near
  // the view, at the height of one row until then (page.css), so the
  // scroll itself brings in rows whose real height then pushes the row
  // on, sometimes several layouts later; and while the page loads, the
  // browser's own scroll to the fragment (which names no element) comes
  // later still. So whenever the tree changes size, or the page finishes
  // loading, the row is scrolled back if it has moved. The watch ends
  // with the reader's own wheel, touch, pointer or key, or the next row
  // brought into view; until then it costs nothing while the tree is
  // still.
  var toolbar = doc.querySelector(".tb"), keeper = null, ENDS = ["wheel", "touchstart", "pointerdown", "keydown"];
  function keepInView(el, block) {
    if (keeper) keeper.stop();
    var at = null, k = keeper = { stop: stop }, watch = new ResizeObserver(check);
    function stop() {
      watch.disconnect();
      removeEventListener("load", check);
      for (var i = 0; i < ENDS.length; i++) removeEventListener(ENDS[i], stop, true);
      if (keeper === k) keeper = null;
    }
    // The part of the window the sticky toolbar leaves free starts below it.
    function freeTop() { return toolbar ? Math.max(0, toolbar.getBoundingClientRect().bottom) : 0; }
    function shown(r) { return r.top >= freeTop() && r.bottom <= root.clientHeight; }
    function place() {
      if (block !== "nearest" || !shown(el.getBoundingClientRect())) {
        el.scrollIntoView({ block: block });
        var under = freeTop() - el.getBoundingClientRect().top;
        if (under > 0) scrollBy(0, -under);
      }
      at = el.getBoundingClientRect().top;
    }
    // A row centred is centred again wherever it moved; a row brought just
    // into view is moved only when it is out of view. Either may be out of
    // view without having moved: scrolled to while the folds around it
    // were still at their placeholder height, it can lie past the end the
    // page had then.
    function check() {
      var r = el.getBoundingClientRect();
      if (!shown(r) || (block !== "nearest" && r.top !== at)) place(); else at = r.top;
    }
    place();
    for (var i = 0; i < ENDS.length; i++) addEventListener(ENDS[i], stop, true);
    if (doc.readyState !== "complete") addEventListener("load", check);
    watch.observe(tree);
  }
  function select(n, opts) {
    opts = opts || {};
    if (current) { current.el.classList.remove("sel"); current.lab.removeAttribute("aria-selected"); }
    current = n;
    if (!n) return;
    openTo(n);
    n.el.classList.add("sel"); focusNode(n); n.lab.setAttribute("aria-selected", "true");
    if (!opts.noScroll) keepInView(n.lab, opts.block || "center");
    if (opts.focus) n.lab.focus({ preventScroll: true });
    var name = n.json ? n.json.name : (n.el.getAttribute("data-f") || "");
    P.sl.textContent = labelText(n);
    P.sf.textContent = name || "(text item, no filter name)";
    P.sv.textContent = showOf(n);
    P.sx.textContent = filterOf(n);
    P.cv.disabled = P.sv.textContent === "";
    P.cf.disabled = P.sx.textContent === "";
    // A field decoded from other bytes has its offset in those bytes.
    var where = n.nif && n.size > 0 && n.pos >= 0
      ? "offset " + n.pos + " in the bytes it was decoded from, " + n.size + " byte" + (n.size === 1 ? "" : "s")
      : placeText(n.pos, n.size, base);
    if (n.nif) where += " \u2014 not in frame: decoded from other bytes than the frame's at this offset (decompressed or reassembled data, or bits copied out of the frame), so no bytes are highlighted";
    P.sb.textContent = where;
    P.cs.textContent = "";
    highlight(n);
    selected(n);
  }
  function copy(text, what) {
    function done() { P.cs.textContent = what + " copied."; }
    function fallback() {
      var ta = doc.createElement("textarea");
      ta.value = text; ta.readOnly = true; ta.className = "cb";
      doc.body.appendChild(ta); ta.select();
      var ok = false;
      try { ok = doc.execCommand("copy"); } catch (e) { ok = false; }
      doc.body.removeChild(ta);
      P.cs.textContent = ok ? what + " copied." : "Copy was refused; select the text above instead.";
    }
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).then(done, fallback);
    else fallback();
  }

  // ---- bodies the dissectors left as bytes -------------------------------
  function addJson(anchor, text) {
    var j = parseJson(text), off = utf8Offsets(text), a = anchor, inFrame = !a.nif && a.pos >= 0;
    var an = a.el.getAttribute("data-f"), at = an ? TYPES[an] : "";
    var wrap = doc.createElement("details"), sum = doc.createElement("summary");
    wrap.className = "jv"; wrap.open = true;
    sum.textContent = "JSON body, decoded by this page (" + a.size + " bytes)";
    wrap.appendChild(sum);
    a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
    var wn = addNode(wrap, a.parent);
    wn.pos = a.pos; wn.size = a.size; wn.nif = a.nif;
    wn.json = { name: "", v: "", f: "" };
    wn.members = {};
    jsonRoots.push(wn);
    var work = [[j, wrap, wn, ""]], opened = 0;
    while (work.length) {
      var w = work.pop(), x = w[0], host = w[1], hn = w[2], path = w[3], later = [];
      for (var k = 0; k < x.kids.length; k++) {
        var c = x.kids[k], key = x.t === "o" ? c.key : null;
        var label = (key !== null ? key : "[" + k + "]") + ": ", cpath = path + "/" + (key !== null ? key : k);
        var box = c.t === "o" || c.t === "a", el;
        if (box) {
          el = doc.createElement("details");
          if (opened < 200 && hn.depth - wn.depth < 2) { el.open = true; opened++; }
          var su = doc.createElement("summary");
          su.textContent = label + (c.t === "o" ? "{" + c.kids.length + "}" : "[" + c.kids.length + "]");
          el.appendChild(su);
        } else {
          el = doc.createElement("div");
          el.textContent = label + (c.t === "s" ? JSON.stringify(c.v) : c.v);
        }
        el.className = "jn";
        host.appendChild(el);
        var n = addNode(el, hn);
        if (inFrame) { n.pos = a.pos + off[c.kst]; n.size = off[c.en] - off[c.kst]; }
        var sv = box ? "" : c.v;
        // The member as written: key and value, or for an object or array
        // (or a value too long) the key up to the value's first character.
        var f = box ? "" : containsFilter(an, at, text.slice(c.kst, c.en));
        if (!f && key !== null) f = containsFilter(an, at, text.slice(c.kst, c.st + 1));
        n.json = { name: "json" + cpath, v: sv, f: f };
        if (hn === wn && key !== null && !(key in wn.members)) wn.members[key] = n;
        n.hay = (label + sv + "\n" + cpath).toLowerCase();
        if (box) later.push([c, el, n, cpath]);
      }
      for (var q = later.length - 1; q >= 0; q--) work.push(later[q]);
    }
  }
  function addText(anchor, text) {
    var a = anchor, wrap = doc.createElement("details"), sum = doc.createElement("summary"), body = doc.createElement("div");
    wrap.className = "jv";
    sum.textContent = "Text body, decoded by this page (" + a.size + " bytes, not complete JSON)";
    body.className = "tx";
    body.textContent = text;
    wrap.appendChild(sum); wrap.appendChild(body);
    a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
    var wn = addNode(wrap, a.parent), bn = addNode(body, wn);
    wn.pos = bn.pos = a.pos; wn.size = bn.size = a.size; wn.nif = bn.nif = a.nif;
    wn.json = { name: "", v: "", f: "" };
    bn.json = { name: "", v: text, f: "" };
  }
  // Bodies tshark did not decode (an HTTP/2 DATA frame without its HEADERS,
  // raw data): valid UTF-8 JSON gets a JSON tree, other text a text view.
  function decodeBodies() {
    var seen = {}, count = nodes.length;
    for (var i = 0; i < count; i++) {
      var n = nodes[i];
      if (n.el.tagName !== "DIV" || !n.hex || n.size < 2 || !(n.full || n.prefix)) continue;
      var name = n.el.getAttribute("data-f") || "", isData = /(^|\.)data(\.data)?$/.test(name);
      var k = 0, b0 = hexVal(n.hex, 0);
      while ((b0 === 32 || b0 === 9 || b0 === 10 || b0 === 13) && k + 4 <= n.hex.length) { k += 2; b0 = hexVal(n.hex, k); }
      var looksJson = b0 === 0x7b || b0 === 0x5b;
      if (!looksJson && !isData) continue;
      var h = fullHex(n);
      if (!h || seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)]) continue;
      seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)] = 1;
      var pr = n.parent;
      while (pr && !pr.el.classList.contains("p")) pr = pr.parent;
      if (pr && pr.el.querySelector(":scope > [data-f=json]")) continue;
      if (isData && addMultipart(n, h)) continue;
      var text = utf8(hexBytes(h));
      if (text === null) continue;
      var ok = false;
      if (looksJson) { try { JSON.parse(text); ok = true; } catch (e) { ok = false; } }
      try {
        if (ok) addJson(n, text);
        else if (isData && n.size >= 8 && /^[\t\n\r\x20-\x7e\u00a0-\uffff]*$/.test(text)) addText(n, text);
      } catch (e) { /* nesting too deep: the raw bytes stay */ }
    }
  }

  // ---- expert severity shown on every ancestor -------------------------
  function carryExpert() {
    var rank = new Int8Array(nodes.length), i, a;
    for (i = 0; i < nodes.length; i++) {
      var m = SEVRE.exec(nodes[i].el.className), r = m ? SEV[m[1]] : 0;
      if (!r) continue;
      for (a = nodes[i].parent; a; a = a.parent) { if (rank[a.idx] >= r) break; rank[a.idx] = r; }
    }
    for (i = 0; i < nodes.length; i++) if (rank[i]) nodes[i].el.classList.add(ANC[rank[i]]);
  }

  // ---- search -----------------------------------------------------------
  var qi = doc.getElementById("q"), qn = doc.getElementById("qn");
  var hits = [], hitAt = -1, timer = 0;
  // What a search matches: the label, the filter name and, where the label
  // does not hold it, the shown value.
  function hay(n) {
    if (n.hay === null) {
      var el = n.el, s = el.getAttribute("data-s"), q = n.lab.firstElementChild;
      if (s === null && q && q.className === "s") s = q.textContent;
      n.hay = (labelText(n) + "\n" + (el.getAttribute("data-f") || "") + (s ? "\n" + s : "")).toLowerCase();
    }
    return n.hay;
  }
  function search() {
    for (var i = 0; i < hits.length; i++) hits[i].el.classList.remove("hit", "cur");
    hits = []; hitAt = -1;
    var q = qi.value.trim().toLowerCase();
    if (!q) { qn.textContent = ""; return; }
    for (i = 0; i < nodes.length; i++) if (hay(nodes[i]).indexOf(q) >= 0) hits.push(nodes[i]);
    for (i = 0; i < hits.length; i++) { hits[i].el.classList.add("hit"); openTo(hits[i]); }
    if (hits.length) step(1); else qn.textContent = "no match";
  }
  function step(d) {
    if (!hits.length) return;
    if (hitAt >= 0) hits[hitAt].el.classList.remove("cur");
    hitAt = (hitAt + d + hits.length) % hits.length;
    var n = hits[hitAt];
    n.el.classList.add("cur");
    qn.textContent = (hitAt + 1) + " of " + hits.length;
    select(n);
  }
  qi.addEventListener("input", function () {
    clearTimeout(timer);
    timer = setTimeout(function () { timer = 0; search(); }, nodes.length > 4000 ? 150 : 40);
  });
  qi.addEventListener("keydown", function (e) {
    if (e.key === "Enter") {
      e.preventDefault();
      if (timer) { clearTimeout(timer); timer = 0; search(); if (e.shiftKey) step(-1); }
      else step(e.shiftKey ? -1 : 1);
    } else if (e.key === "Escape") { qi.value = ""; search(); }
  });
  doc.getElementById("qp").addEventListener("click", function () { step(-1); });
  doc.getElementById("qx").addEventListener("click", function () { step(1); });
  doc.getElementById("ea").addEventListener("click", function () { setAll(true); });
  doc.getElementById("ca").addEventListener("click", function () { setAll(false); });
  // Opening everything prepares every node at once: left to the toggle
  // events, which come later, the marks that prepared rows gain would
  // still be moving rows about after the click. And it has the whole tree
  // laid out: folds are laid out only when they come near the view, at
  // the height of one row until then (page.css), so with everything
  // unfolded, scrolling to a row would bring in others whose real height
  // then pushes it on.
  function setAll(open) {
    var ds = tree.getElementsByTagName("details");
    for (var i = 0; i < ds.length; i++) ds[i].open = open;
    tree.classList.toggle("all", open);
    if (open) prepVisible(tree);
  }
  doc.addEventListener("keydown", function (e) {
    if (e.key !== "/" || e.ctrlKey || e.metaKey || e.altKey) return;
    var t = e.target.tagName;
    if (t === "INPUT" || t === "TEXTAREA") return;
    e.preventDefault(); qi.focus(); qi.select();
  });

  // ---- the tree: mouse and keyboard (WAI-ARIA tree view) -----------------
  function nodeOf(t) {
    for (; t && t !== tree; t = t.parentNode) {
      if (t.tagName === "SUMMARY") return t.parentNode.pnode || null;
      if (t.pnode) return t.pnode;
    }
    return null;
  }
  tree.addEventListener("click", function (e) {
    var n = nodeOf(e.target);
    if (!n) return;
    if (isBranch(n) && n.lab.contains(e.target)) {
      // The triangle folds, a double click folds, a plain click selects.
      var x = e.clientX - n.lab.getBoundingClientRect().left;
      if (e.detail > 1) { e.preventDefault(); n.el.open = !n.el.open; return; }
      if (x > 18) e.preventDefault();
    }
    select(n, { noScroll: true, focus: true });
  });
  function kidsOf(n) {
    var out = [], k = n ? n.el.children : tree.children;
    for (var i = 0; i < k.length; i++) if (k[i].pnode) out.push(k[i].pnode);
    return out;
  }
  function firstKid(n) { var k = kidsOf(n); return k.length ? k[0] : null; }
  function sib(n, d) {
    for (var s = d > 0 ? n.el.nextElementSibling : n.el.previousElementSibling; s;
         s = d > 0 ? s.nextElementSibling : s.previousElementSibling) if (s.pnode) return s.pnode;
    return null;
  }
  function lastVisible(n) {
    while (n && isBranch(n) && n.el.open) { var k = kidsOf(n); if (!k.length) break; n = k[k.length - 1]; }
    return n;
  }
  function nextVisible(n) {
    if (isBranch(n) && n.el.open) { var c = firstKid(n); if (c) return c; }
    for (var a = n; a; a = a.parent) { var s = sib(a, 1); if (s) return s; }
    return null;
  }
  function prevVisible(n) { var s = sib(n, -1); return s ? lastVisible(s) : n.parent; }
  // Moving through the tree selects, as in Wireshark: the panel and the
  // byte view follow.
  function go(n) { if (n) select(n, { focus: true, block: "nearest" }); }
  tree.addEventListener("keydown", function (e) {
    var n = nodeOf(e.target);
    if (!n || e.altKey || e.ctrlKey || e.metaKey) return;
    var br = isBranch(n);
    if (e.shiftKey && (e.key === "ArrowRight" || e.key === "ArrowLeft")) {
      foldAll(n, e.key === "ArrowRight");
      e.preventDefault();
      return;
    }
    switch (e.key) {
      case "ArrowDown": go(nextVisible(n)); break;
      case "ArrowUp": go(prevVisible(n)); break;
      case "ArrowRight": if (br) { if (!n.el.open) n.el.open = true; else go(firstKid(n)); } break;
      case "ArrowLeft": if (br && n.el.open) n.el.open = false; else go(n.parent); break;
      case "Home": go(nodes[0]); break;
      case "End": var top = kidsOf(null); go(lastVisible(top[top.length - 1])); break;
      case "Enter": case " ": select(n, { focus: true, block: "nearest" }); if (br) n.el.open = !n.el.open; break;
      case "*": kidsOf(n.parent).forEach(function (s) { if (isBranch(s)) s.el.open = true; }); break;
      default: return;
    }
    e.preventDefault();
  });
  tree.addEventListener("toggle", function (e) {
    var n = e.target.pnode;
    if (!n) return;
    if (n.prep) n.lab.setAttribute("aria-expanded", n.el.open ? "true" : "false");
    if (n.el.open && n.prep) prepVisible(n.el);
  }, true);

  hx.addEventListener("click", function (e) {
    var sl = getSelection();
    if (sl && !sl.isCollapsed && hx.contains(sl.anchorNode)) return;   // selecting text to copy
    var i = byteAt(e.clientX, e.clientY);
    if (i < 0) return;
    var old = mark;
    mark = i;
    var o = ownerOf(i);
    if (o) select(o, { focus: false, block: "nearest" });
    redraw(old, old + 1, i, i + 1);
  });
  P.cv.addEventListener("click", function () { if (current) copy(showOf(current), "Value"); });
  P.cf.addEventListener("click", function () { if (current) copy(filterOf(current), "Filter"); });


  // ---- multipart bodies a DATA frame carries alone ------------------------
  // Split like the JSON body: each part with its header lines, a JSON part
  // as a tree, other parts named by content type and linked to their bytes.
  function addMultipart(anchor, h) {
    if (!/^(0d0a|0a)*2d2d/i.test(h.slice(0, 64))) return false;   // no leading "--": not multipart
    var u = hexBytes(h), mp = u ? splitMultipart(u) : null;
    if (!mp || !mp.parts.length) return false;
    var a = anchor, inFrame = !a.nif && a.pos >= 0;
    function at(node, s, e) { if (inFrame) { node.pos = a.pos + s; node.size = e - s; } else { node.pos = a.pos; node.size = a.size; node.nif = a.nif; } }
    function branch(host, hostNode, text, open) {
      var el = doc.createElement("details"), su = doc.createElement("summary");
      el.className = "jv"; el.open = open;
      su.textContent = text;
      el.appendChild(su); host.appendChild(el);
      return el;
    }
    var wrap = doc.createElement("details"), sum = doc.createElement("summary");
    wrap.className = "jv"; wrap.open = true;
    sum.textContent = "Multipart body, decoded by this page (" + mp.parts.length + " part" + (mp.parts.length === 1 ? "" : "s") +
      (mp.closed ? "" : ", cut short in this frame") + ")";
    wrap.appendChild(sum);
    a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
    var wn = addNode(wrap, a.parent);
    at(wn, 0, u.length);
    wn.json = { name: "", v: "", f: "" };
    mp.parts.forEach(function (part, k) {
      var type = "";
      part.headers.forEach(function (x) { if (/^content-?type$/i.test(x.name)) type = x.value; });
      var len = part.body[1] - part.body[0];
      var pe = branch(wrap, wn, "Part " + (k + 1) + ": " + (type || "no content type") + " (" + len + " byte" + (len === 1 ? "" : "s") + ")", true);
      var pn = addNode(pe, wn);
      at(pn, part.start, part.end);
      pn.json = { name: "", v: "", f: "" };
      part.headers.forEach(function (x) {
        var el = doc.createElement("div");
        el.className = "jn";
        el.textContent = x.name + ": " + x.value;
        pe.appendChild(el);
        var hn = addNode(el, pn);
        at(hn, x.start, x.end);
        hn.json = { name: "", v: x.value, f: "" };
      });
      var body = u.subarray(part.body[0], part.body[1]), text = /json/i.test(type) ? utf8(body) : null, ok = false;
      if (text !== null) { try { JSON.parse(text); ok = true; } catch (e) { ok = false; } }
      if (ok) {
        // addJson puts its tree after an anchor: a stand-in at the end of
        // the part, removed once the tree is in.
        var stand = doc.createElement("div");
        pe.appendChild(stand);
        var sa = { el: stand, parent: pn, pos: 0, size: len, nif: !inFrame };
        at(sa, part.body[0], part.body[1]);
        try { addJson(sa, text); } catch (e) { ok = false; }
        pe.removeChild(stand);
      }
      if (!ok) {
        var be = doc.createElement("div");
        be.className = "jn";
        be.textContent = (type || "Data") + ", " + len + " byte" + (len === 1 ? "" : "s");
        pe.appendChild(be);
        var bn = addNode(be, pn);
        at(bn, part.body[0], part.body[1]);
        bn.json = { name: "", v: "", f: "" };
      }
    });
    return true;
  }

  // ---- header identifiers, expert list, permalink, copy ----------------
  var jsonRoots = [];                   // JSON trees this page decoded (addJson)
  var hd = doc.querySelector(".hd");
  ["cb", "ct", "cl", "xs", "xc", "cd"].forEach(function (id) { P[id] = doc.getElementById(id); });
  // A header value or list item that selects a tree node when clicked or
  // activated from the keyboard.
  function linkTo(el, find) {
    el.setAttribute("role", "link");
    el.tabIndex = 0;
    function go() { var n = find(); if (n) select(n, { focus: true }); }
    el.addEventListener("click", go);
    el.addEventListener("keydown", function (e) { if (e.key === "Enter" || e.key === " ") { e.preventDefault(); go(); } });
  }
  // First tree node with this filter name and "offset length".
  function nodeAt(f, p) {
    for (var i = 0; i < nodes.length; i++) {
      var el = nodes[i].el;
      if (!nodes[i].json && el.getAttribute("data-p") === p && el.getAttribute("data-f") === f) return nodes[i];
    }
    return null;
  }
  function linkIdentifiers() {
    var ils = doc.querySelectorAll(".ids .il");
    for (var i = 0; i < ils.length; i++) (function (el) {
      linkTo(el, function () { return el.target || nodeAt(el.getAttribute("data-f"), el.getAttribute("data-p")); });
    })(ils[i]);
  }
  // Problem details in a JSON body this page decoded (a DATA frame without
  // its HEADERS): title, status and cause join the header identifiers.
  function problemDetails() {
    if (!hd || doc.querySelector(".ids .pd")) return;
    for (var r = 0; r < jsonRoots.length; r++) {
      var m = jsonRoots[r].members;
      if (!m.status || !(m.title || m.cause)) continue;
      var dl = hd.querySelector(".ids");
      if (!dl) {
        dl = doc.createElement("dl");
        dl.className = "kv ids";
        dl.setAttribute("aria-label", "Identifiers");
        hd.insertBefore(dl, hd.querySelector("dl.kv"));
      }
      var div = doc.createElement("div"), dt = doc.createElement("dt"), dd = doc.createElement("dd");
      div.className = "pd";
      dt.textContent = "ProblemDetails";
      ["title", "status", "cause"].forEach(function (k) {
        if (!m[k]) return;
        if (dd.firstChild) dd.appendChild(doc.createTextNode(", "));
        dd.appendChild(doc.createTextNode(k + " "));
        var s = doc.createElement("span");
        s.className = "il";
        s.textContent = m[k].json.v;
        s.target = m[k];
        dd.appendChild(s);
      });
      div.appendChild(dt); div.appendChild(dd); dl.appendChild(div);
      return;
    }
  }

  // The expert badges open a list of every expert item (severity, group,
  // message) that selects its item; the Malformed banner selects its own.
  var EXPERT = /^Expert Info \(([^/]*)\/([^)]*)\): ([\s\S]*)$/;
  function expertList() {
    var ex = doc.querySelector(".ex"), items = [], i;
    var els = tree.querySelectorAll('[data-f="_ws.expert"]');
    for (i = 0; i < els.length; i++) if (els[i].pnode) items.push(els[i].pnode);
    var banner = doc.querySelector(".bn");
    if (banner) {
      var mal = tree.querySelector('[data-f="_ws.malformed"] [data-f="_ws.expert"]') || tree.querySelector('[data-f="_ws.malformed"]');
      if (mal && mal.pnode) linkTo(banner, function () { return mal.pnode; });
    }
    if (!ex || !items.length) return;
    var list = doc.createElement("div"), ol = doc.createElement("ol");
    list.className = "xl"; list.id = "xl"; list.hidden = true;
    list.setAttribute("aria-label", "Expert information");
    items.forEach(function (n) {
      var li = doc.createElement("li"), sev = doc.createElement("span"), grp = doc.createElement("span"), msg = doc.createElement("span");
      var t = labelText(n), m = EXPERT.exec(t), cls = SEVRE.exec(n.el.className);
      sev.className = "xs " + (cls ? cls[1] : "sc");
      sev.textContent = m ? m[1] : "";
      grp.className = "xg";
      grp.textContent = m ? m[2] : "";
      msg.textContent = m ? m[3] : t;
      li.appendChild(sev); li.appendChild(grp); li.appendChild(msg);
      linkTo(li, function () { return n; });
      ol.appendChild(li);
    });
    list.appendChild(ol);
    var dl = ex.parentNode.parentNode;        // the header list holding the badges
    dl.parentNode.insertBefore(list, dl.nextSibling);
    var badges = ex.querySelectorAll("span");
    for (i = 0; i < badges.length; i++) {
      var b = badges[i];
      b.setAttribute("role", "button");
      b.setAttribute("aria-controls", "xl");
      b.setAttribute("aria-expanded", "false");
      b.tabIndex = 0;
      b.addEventListener("click", toggle);
      b.addEventListener("keydown", function (e) { if (e.key === "Enter" || e.key === " ") { e.preventDefault(); toggle(); } });
    }
    function toggle() {
      list.hidden = !list.hidden;
      for (var k = 0; k < badges.length; k++) badges[k].setAttribute("aria-expanded", list.hidden ? "false" : "true");
    }
  }

  // Permalink: the fragment names the selected node by filter name, offset
  // and, among nodes sharing both, its rank: #ngap.RAN_UE_NGAP_ID@75,
  // #json%2Ftitle@112, #@69~1.
  function nodeName(n) { return n.json ? n.json.name : (n.el.getAttribute("data-f") || ""); }
  function fragmentOf(n) {
    var name = nodeName(n), k = 0;
    for (var i = 0; i < nodes.length && nodes[i] !== n; i++) if (nodes[i].pos === n.pos && nodeName(nodes[i]) === name) k++;
    return encodeURIComponent(name) + "@" + n.pos + (k ? "~" + k : "");
  }
  function nodeOfFragment(h) {
    var m = /^#(.*)@(-?\d+)(?:~(\d+))?$/.exec(h);
    if (!m) return null;
    var name, k = +(m[3] || 0);
    try { name = decodeURIComponent(m[1]); } catch (e) { return null; }
    for (var i = 0; i < nodes.length; i++) {
      if (nodes[i].pos === +m[2] && nodeName(nodes[i]) === name && k-- === 0) return nodes[i];
    }
    return null;
  }
  var fragmentSet = "";
  function setFragment(n) {
    fragmentSet = "#" + fragmentOf(n);
    if (location.hash === fragmentSet) return;
    try { history.replaceState(null, "", fragmentSet); } catch (e) { /* an opaque origin may refuse: the page still works */ }
  }
  function applyFragment() {
    if (!location.hash || location.hash === fragmentSet) return;
    var n = nodeOfFragment(location.hash);
    if (!n) return;
    select(n, { focus: true });
  }
  addEventListener("hashchange", applyFragment);

  // Fold or unfold a node and everything below it.
  function foldAll(n, open) {
    if (!isBranch(n)) return;
    var ds = n.el.getElementsByTagName("details");
    for (var i = 0; i < ds.length; i++) ds[i].open = open;
    n.el.open = open;
    if (open) prepVisible(n.el);
  }
  // A node and its subtree, two spaces a level, every fold included.
  function subtreeText(n) {
    var out = [], st = [[n, 0]];
    while (st.length) {
      var w = st.pop(), k = kidsOf(w[0]);
      out.push("  ".repeat(w[1]) + labelText(w[0]));
      for (var i = k.length - 1; i >= 0; i--) st.push([k[i], w[1] + 1]);
    }
    return out.join("\n") + "\n";
  }
  function selected(n) {
    setFragment(n);
    P.cb.disabled = !fullHex(n);
    P.ct.disabled = P.cl.disabled = false;
    P.xs.disabled = P.xc.disabled = !isBranch(n);
  }
  // The byte view scrolls inside the side pane only: where the pane sits
  // under the tree (narrow windows) the page stays on the clicked row.
  var pane = hx.closest(".sd");
  function revealRow(row) {
    if (!pane || pane.scrollHeight <= pane.clientHeight) return;
    var r = row.getBoundingClientRect(), b = pane.getBoundingClientRect();
    if (r.top < b.top) pane.scrollTop -= b.top - r.top;
    else if (r.bottom > b.bottom) pane.scrollTop += r.bottom - b.bottom;
  }
  function startView() {
    P.cb.addEventListener("click", function () { var h = current && fullHex(current); if (h) copy(h, "Bytes"); });
    P.ct.addEventListener("click", function () { if (current) copy(subtreeText(current), "Subtree"); });
    P.cl.addEventListener("click", function () { if (current) copy(location.href.split("#")[0] + "#" + fragmentOf(current), "Link"); });
    P.xs.addEventListener("click", function () { if (current) foldAll(current, true); });
    P.xc.addEventListener("click", function () { if (current) foldAll(current, false); });
    P.cd.addEventListener("click", function () { copy(hexDump(bytes.subarray(base)), "Hex dump"); });
    problemDetails();
    linkIdentifiers();
    expertList();
    applyFragment();
  }

  // ---- start --------------------------------------------------------------
  tree.setAttribute("role", "tree");
  tree.setAttribute("aria-label", "Packet details");
  readTree();
  if (framed) {
    readFrame();
    markFramed();
  } else {
    fillBytes();
    fh = frameHex();
    markFrame();
  }
  decodeBodies();
  carryExpert();
  buildHex();
  if (nodes.length) focusNode(nodes[0]);
  prepVisible(tree);
  startView();
  root.dataset.ready = performance.now().toFixed(1);
})();
