// Search by identifier: a page matches when any of its identifiers, its
// addresses, message names, HTTP/2 headers or file name holds the query
// (ignoring case); a group matches when one of its pages does.

// One text per page, made on the first search: its values one per line.
function haystack(p) {
  var parts = [p.file, p.title, p.name, p.src, p.dst, p.cause || ""].concat(p.msg);
  for (var k in p.keys) parts.push.apply(parts, p.keys[k]);
  p.http.forEach(function (h) { parts.push.apply(parts, h); });
  return parts.join("\n").toLowerCase();
}

export function createSearch(index) { return { index: index, texts: null }; }

// Which pages match: null for an empty query (everything), else one flag
// a page.
export function matchPages(search, query) {
  var q = String(query).trim().toLowerCase();
  if (!q) return null;
  var pages = search.index.pages;
  if (!search.texts) search.texts = pages.map(haystack);
  var hit = new Uint8Array(pages.length), texts = search.texts;
  for (var i = 0; i < texts.length; i++) if (texts[i].indexOf(q) >= 0) hit[i] = 1;
  return hit;
}

export function entryMatches(hit, entry) {
  if (!hit) return true;
  for (var i = 0; i < entry.pages.length; i++) if (hit[entry.pages[i]]) return true;
  return false;
}
