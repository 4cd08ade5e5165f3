// Structure and positions of JSON text that JSON.parse has accepted: each
// value as { t: "o" | "a" | "s" | "n" | "b" | "d", v, kids, key, st, en,
// kst }, st/en its character span, kst where its member starts (its key).
// Throws on nesting deeper than 256.
export function parseJson(s) {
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
