// How the index page writes times, intervals, outcomes and the address of a
// page: pure functions of the data.

function two(n) { return (n < 10 ? "0" : "") + n; }
// A capture time (whole seconds since the epoch) as UTC: "08:26:40".
export function clock(t) {
  if (t === null) return "--:--:--";
  var d = new Date(t * 1000);
  if (isNaN(d.getTime())) return "--:--:--";
  return two(d.getUTCHours()) + ":" + two(d.getUTCMinutes()) + ":" + two(d.getUTCSeconds());
}
// Its day, "2024-12-15", for the ladder's heading.
export function day(t) {
  if (t === null) return "";
  var d = new Date(t * 1000);
  if (isNaN(d.getTime())) return "";
  return d.getUTCFullYear() + "-" + two(d.getUTCMonth() + 1) + "-" + two(d.getUTCDate());
}
// The time since the row before: "+0 s", "+59 s", "+2 min", "+3 h", "+2 d";
// "" for the first row or an unknown time. Whole units, rounded down.
export function since(dt) {
  if (dt === null || !isFinite(dt)) return "";
  var sign = dt < 0 ? "-" : "+", s = Math.abs(dt);
  if (s < 120) return sign + s + " s";
  if (s < 7200) return sign + Math.floor(s / 60) + " min";
  if (s < 172800) return sign + Math.floor(s / 3600) + " h";
  return sign + Math.floor(s / 86400) + " d";
}
var kOutcomeText = { ok: "ok", fail: "failed", c4xx: "4xx", c5xx: "5xx" };
export function outcomeText(o) { return kOutcomeText[o] || ""; }

// encodeURIComponent throws on a lone surrogate, which JSON can hold.
function encode(s) { try { return encodeURIComponent(s); } catch (e) { return null; } }
// The page's address relative to the index, with the permalink fragment
// of its main field: each path segment percent-encoded, so that a name
// holding "#", "?", "%" or ":" stays a file name and never becomes a
// fragment, a query or a scheme. null for a path that is not a plain
// relative path inside the index's directory.
export function pageUrl(file, anchor) {
  if (typeof file !== "string" || file === "" || file.charAt(0) === "/" || file.indexOf("\\") >= 0) return null;
  var parts = file.split("/");
  for (var i = 0; i < parts.length; i++) {
    if (parts[i] === "" || parts[i] === "." || parts[i] === "..") return null;
    parts[i] = encode(parts[i]);
    if (parts[i] === null) return null;
  }
  var url = parts.join("/");
  if (anchor) url += "#" + String(anchor).replace(/^#/, "").replace(/[^\x21-\x7e]/g, function (c) { return encode(c) || ""; });
  return url;
}
