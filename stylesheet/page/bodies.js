// Bodies the dissectors left as bytes (an HTTP/2 DATA frame without its
// HEADERS, raw data): a JSON body becomes a tree of its own, a multipart
// body its parts, other text a text view. Each is added to the tree after
// the field that holds it, as DOM text only, its nodes linked to their
// bytes in the frame.
import { hexVal, hexBytes, utf8, utf8Offsets } from "./bytes.js";
import { containsFilter } from "./filters.js";
import { attributes, classes } from "./dom.js";
import { addNode, fullHex } from "./model.js";
import { parseJson } from "./json_reader.js";
import { splitMultipart } from "./multipart_reader.js";
import { partReferences, partName } from "./part_names.js";

// Writes a label of fixed words and packet texts: each packet text (an
// array's one string) its own <bdi>, so that a direction override in a
// key, a value or a header line cannot reorder the rest of the label.
function label(doc, el, pieces) {
  for (var i = 0; i < pieces.length; i++) {
    var p = pieces[i];
    if (typeof p === "string") el.append(p);
    else { var b = doc.createElement("bdi"); b.textContent = p[0]; el.appendChild(b); }
  }
}

// Valid UTF-8 JSON gets a JSON tree, a multipart body its parts, other
// text a text view.
export function decodeBodies(model) {
  var nodes = model.nodes, seen = {}, count = nodes.length;
  for (var i = 0; i < count; i++) {
    var n = nodes[i];
    if (n.el.tagName !== "DIV" || !n.hex || n.size < 2 || !(n.full || n.prefix)) continue;
    var name = n.el.getAttribute(attributes.filterName) || "", isData = /(^|\.)data(\.data)?$/.test(name);
    var k = 0, b0 = hexVal(n.hex, 0);
    while ((b0 === 32 || b0 === 9 || b0 === 10 || b0 === 13) && k + 4 <= n.hex.length) { k += 2; b0 = hexVal(n.hex, k); }
    var looksJson = b0 === 0x7b || b0 === 0x5b;
    if (!looksJson && !isData) continue;
    var h = fullHex(model, n);
    if (!h || seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)]) continue;
    seen[n.pos + ":" + h.length + ":" + h.slice(0, 64)] = 1;
    var pr = n.parent;
    while (pr && !pr.el.classList.contains(classes.protocol)) pr = pr.parent;
    if (pr && pr.el.querySelector(":scope > [" + attributes.filterName + "=json]")) continue;
    if (isData && addMultipart(model, n, h)) continue;
    var text = utf8(hexBytes(h));
    if (text === null) continue;
    var ok = false;
    if (looksJson) { try { JSON.parse(text); ok = true; } catch (e) { ok = false; } }
    if (ok) addJson(model, n, text);
    else if (isData && n.size >= 8 && /^[\t\n\r\x20-\x7e\u00a0-\uffff]*$/.test(text)) addText(model, n, text);
  }
}

// A JSON tree after the anchor's element: members with their byte spans,
// the first two levels open (200 folds at most), each member's filter the
// body field containing its text. A member that a later one with the same
// key replaces is shown, marked, and is not the key's value. False, with
// nothing added, when the reader does not take the text (nested too deep).
function addJson(model, anchor, text) {
  var doc = model.doc;
  var j = parseJson(text);
  if (j === null) return false;
  var off = utf8Offsets(text), a = anchor, inFrame = !a.nif && a.pos >= 0;
  var an = a.el.getAttribute(attributes.filterName), at = an ? model.types[an] : "";
  var wrap = doc.createElement("tree-node"), sum = doc.createElement("tree-label");
  wrap.className = "jv"; wrap.open = true;
  sum.textContent = "JSON body, decoded by this page (" + a.size + " bytes)";
  wrap.appendChild(sum);
  a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
  var wn = addNode(model, wrap, a.parent);
  wn.pos = a.pos; wn.size = a.size; wn.nif = a.nif;
  wn.json = { name: "", v: "", f: "" };
  wn.members = Object.create(null);
  model.jsonRoots.push(wn);
  var work = [[j, wrap, wn, ""]], opened = 0;
  while (work.length) {
    var w = work.pop(), x = w[0], host = w[1], hn = w[2], path = w[3], later = [];
    for (var k = 0; k < x.kids.length; k++) {
      var c = x.kids[k], key = x.t === "o" ? c.key : null;
      var name = key !== null ? [key] : "[" + k + "]", cpath = path + "/" + (key !== null ? key : k);
      var box = c.t === "o" || c.t === "a", el;
      if (box) {
        el = doc.createElement("tree-node");
        if (opened < 200 && hn.depth - wn.depth < 2) { el.open = true; opened++; }
        var su = doc.createElement("tree-label");
        label(doc, su, [name, ": " + (c.t === "o" ? "{" + c.kids.length + "}" : "[" + c.kids.length + "]")]);
        el.appendChild(su);
      } else {
        el = doc.createElement("div");
        label(doc, el, [name, ": ", [c.t === "s" ? JSON.stringify(c.v) : c.v]]);
      }
      el.className = c.shadowed ? "jn dk" : "jn";
      host.appendChild(el);
      var n = addNode(model, el, hn);
      if (inFrame) { n.pos = a.pos + off[c.kst]; n.size = off[c.en] - off[c.kst]; }
      var sv = box ? "" : c.v;
      // The member as written: key and value, or for an object or array
      // (or a value too long) the key up to the value's first character.
      var f = box ? "" : containsFilter(an, at, text.slice(c.kst, c.en));
      if (!f && key !== null) f = containsFilter(an, at, text.slice(c.kst, c.st + 1));
      n.json = { name: "json" + cpath, v: sv, f: f };
      if (hn === wn && key !== null && !c.shadowed) wn.members[key] = n;
      n.hay = ((key !== null ? key : "[" + k + "]") + ": " + sv + "\n" + cpath).toLowerCase();
      if (box) later.push([c, el, n, cpath]);
    }
    for (var q = later.length - 1; q >= 0; q--) work.push(later[q]);
  }
  return true;
}
function addText(model, anchor, text) {
  var doc = model.doc;
  var a = anchor, wrap = doc.createElement("tree-node"), sum = doc.createElement("tree-label"), body = doc.createElement("div");
  wrap.className = "jv";
  sum.textContent = "Text body, decoded by this page (" + a.size + " bytes, not complete JSON)";
  body.className = "tx";
  body.textContent = text;
  wrap.appendChild(sum); wrap.appendChild(body);
  a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
  var wn = addNode(model, wrap, a.parent), bn = addNode(model, body, wn);
  wn.pos = bn.pos = a.pos; wn.size = bn.size = a.size; wn.nif = bn.nif = a.nif;
  wn.json = { name: "", v: "", f: "" };
  bn.json = { name: "", v: text, f: "" };
}
// A multipart body a DATA frame carries alone, split like the JSON body:
// each part with its header lines, a JSON part as a tree, other parts
// named by content type and linked to their bytes. False when h is not a
// multipart body.
function addMultipart(model, anchor, h) {
  var doc = model.doc;
  if (!/^(0d0a|0a)*2d2d/i.test(h.slice(0, 64))) return false;   // no leading "--": not multipart
  var u = hexBytes(h), mp = u ? splitMultipart(u) : null;
  if (!mp || !mp.parts.length) return false;
  var a = anchor, inFrame = !a.nif && a.pos >= 0;
  function at(node, s, e) { if (inFrame) { node.pos = a.pos + s; node.size = e - s; } else { node.pos = a.pos; node.size = a.size; node.nif = a.nif; } }
  function branch(host, pieces, open) {
    var el = doc.createElement("tree-node"), su = doc.createElement("tree-label");
    el.className = "jv"; el.open = open;
    label(doc, su, pieces);
    el.appendChild(su); host.appendChild(el);
    return el;
  }
  var wrap = doc.createElement("tree-node"), sum = doc.createElement("tree-label");
  wrap.className = "jv"; wrap.open = true;
  sum.textContent = "Multipart body, decoded by this page (" + mp.parts.length + " part" + (mp.parts.length === 1 ? "" : "s") +
    (mp.closed ? "" : ", cut short in this frame") + ")";
  wrap.appendChild(sum);
  a.el.parentNode.insertBefore(wrap, a.el.nextSibling);
  var wn = addNode(model, wrap, a.parent);
  at(wn, 0, u.length);
  wn.json = { name: "", v: "", f: "" };
  // What the JSON parts say of the others, by Content-Id.
  var refs = Object.create(null);
  mp.parts.forEach(function (part) {
    var json = false;
    part.headers.forEach(function (x) { if (/^content-?type$/i.test(x.name) && /json/i.test(x.value)) json = true; });
    var t = json ? utf8(u.subarray(part.body[0], part.body[1])) : null, r = t !== null ? partReferences(parseJson(t)) : null;
    if (r) for (var id in r) if (!(id in refs)) refs[id] = r[id];
  });
  mp.parts.forEach(function (part, k) {
    var type = "", cid = null;
    part.headers.forEach(function (x) {
      if (/^content-?type$/i.test(x.name)) type = x.value;
      if (/^content-?id$/i.test(x.name)) cid = x.value.trim().replace(/^<(.*)>$/, "$1");
    });
    var len = part.body[1] - part.body[0];
    var named = /json/i.test(type) ? "" : partName(type, u.subarray(part.body[0], part.body[1]), cid !== null ? refs[cid] : undefined);
    var pe = branch(wrap, ["Part " + (k + 1) + ": ", type ? [type] : "no content type", " (" + len + " byte" + (len === 1 ? "" : "s") + ")"]
      .concat(named ? [": ", [named]] : []), true);
    var pn = addNode(model, pe, wn);
    at(pn, part.start, part.end);
    pn.json = { name: "", v: "", f: "" };
    part.headers.forEach(function (x) {
      var el = doc.createElement("div");
      el.className = "jn";
      label(doc, el, [[x.name], ": ", [x.value]]);
      pe.appendChild(el);
      var hn = addNode(model, el, pn);
      at(hn, x.start, x.end);
      hn.json = { name: "", v: x.value, f: "" };
    });
    var body = u.subarray(part.body[0], part.body[1]), text = /json/i.test(type) ? utf8(body) : null, ok = false;
    if (text !== null) { try { JSON.parse(text); ok = true; } catch (e) { ok = false; } }
    if (ok) {
      // addJson puts its tree after an anchor: a stand-in at the end of
      // the part, removed once the tree is in. It goes by the name of the
      // field that holds the whole body, whose bytes contain each member's
      // text, so that the members offer the filter a whole body's do.
      var stand = doc.createElement("div");
      if (a.el.hasAttribute(attributes.filterName)) stand.setAttribute(attributes.filterName, a.el.getAttribute(attributes.filterName));
      pe.appendChild(stand);
      var sa = { el: stand, parent: pn, pos: 0, size: len, nif: !inFrame };
      at(sa, part.body[0], part.body[1]);
      ok = addJson(model, sa, text);
      pe.removeChild(stand);
    }
    if (!ok) {
      var be = doc.createElement("div");
      be.className = "jn";
      label(doc, be, [type ? [type] : "Data", ", " + len + " byte" + (len === 1 ? "" : "s")].concat(named ? [": ", [named]] : []));
      pe.appendChild(be);
      var bn = addNode(model, be, pn);
      at(bn, part.body[0], part.body[1]);
      bn.json = { name: "", v: "", f: "" };
    }
  });
  return true;
}
