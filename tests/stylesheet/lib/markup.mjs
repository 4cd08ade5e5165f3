// Small readers for the two formats the stylesheet tests look at: PDML (the
// XML tshark writes) and the HTML the stylesheet writes. Both are generated
// by known programs, so a strict tokenizer is enough; anything it does not
// understand throws, which makes a test fail loudly instead of passing on a
// misread page.

const NAMED = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'", nbsp: '\u00a0' };

export function decodeEntities(s) {
  return s.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, (m, e) => {
    if (e[0] === '#') return String.fromCodePoint(e[1] === 'x' ? parseInt(e.slice(2), 16) : parseInt(e.slice(1), 10));
    if (!(e in NAMED)) throw new Error(`unknown entity ${m}`);
    return NAMED[e];
  });
}

function parseAttrs(src, where) {
  const attrs = {};
  const order = [];
  const quotes = {};
  const re = /\s*([^\s=/>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/y;
  let i = 0;
  while (i < src.length) {
    if (/^\s*\/?\s*$/.test(src.slice(i))) break;
    re.lastIndex = i;
    const m = re.exec(src);
    if (!m || m[0].length === 0) throw new Error(`cannot read attributes at ${where}: ${src.slice(i, i + 40)}`);
    const name = m[1].toLowerCase();
    if (name in attrs) throw new Error(`duplicate attribute ${name} at ${where}`);
    const raw = m[2] ?? m[3] ?? m[4] ?? '';
    attrs[name] = decodeEntities(raw);
    quotes[name] = m[2] !== undefined ? '"' : m[3] !== undefined ? "'" : m[4] !== undefined ? 'none' : 'bare';
    order.push(name);
    i = re.lastIndex;
  }
  return { attrs, order, quotes };
}

// PDML: returns the <pdml> element as { name, attrs, children }.
export function parsePdml(xml) {
  const rootEl = { name: '#document', attrs: {}, children: [] };
  const stack = [rootEl];
  const re = /<\?[\s\S]*?\?>|<!--[\s\S]*?-->|<\/([\w.:-]+)\s*>|<([\w.:-]+)((?:\s+[^\s=/>]+="[^"]*")*)\s*(\/?)>|([^<]+)/g;
  let m;
  while ((m = re.exec(xml))) {
    if (m[1]) {
      const top = stack.pop();
      if (top.name !== m[1]) throw new Error(`mismatched </${m[1]}>`);
    } else if (m[2]) {
      const el = { name: m[2], attrs: parseAttrs(m[3], m[2]).attrs, children: [] };
      stack[stack.length - 1].children.push(el);
      if (!m[4]) stack.push(el);
    } else if (m[5] !== undefined && m[5].trim() !== '') {
      throw new Error('unexpected text in PDML');
    }
  }
  if (stack.length !== 1) throw new Error('unclosed PDML element');
  return rootEl.children.find((c) => c.name === 'pdml');
}

const VOID = new Set(['meta', 'input', 'br', 'hr', 'img', 'link', 'area', 'base', 'col', 'embed', 'source', 'track', 'wbr']);
const RAW = new Set(['script', 'style']);

// HTML as written by libxslt's html output method. Element nodes are
// { tag, attrs, order, quotes, children, parent }, text nodes { text }.
// Comments, processing instructions and unknown markup are recorded so
// tests can assert they are absent.
export function parseHtml(html) {
  const doc = { tag: '#document', attrs: {}, children: [], parent: null, comments: [], doctype: null };
  let cur = doc;
  let i = 0;
  const text = (t) => { if (t) cur.children.push({ text: decodeEntities(t), parent: cur }); };
  while (i < html.length) {
    const lt = html.indexOf('<', i);
    if (lt < 0) { text(html.slice(i)); break; }
    text(html.slice(i, lt));
    if (html.startsWith('<!--', lt)) {
      const end = html.indexOf('-->', lt);
      doc.comments.push(html.slice(lt, end + 3));
      i = end + 3;
      continue;
    }
    if (/^<!doctype/i.test(html.slice(lt, lt + 9))) {
      const end = html.indexOf('>', lt);
      doc.doctype = html.slice(lt, end + 1);
      i = end + 1;
      continue;
    }
    if (html[lt + 1] === '?' || html[lt + 1] === '!') throw new Error(`unexpected markup at ${lt}: ${html.slice(lt, lt + 30)}`);
    const close = /^<\/([a-zA-Z][\w-]*)\s*>/.exec(html.slice(lt, lt + 40));
    if (close) {
      const tag = close[1].toLowerCase();
      if (cur.tag !== tag) throw new Error(`</${tag}> closes <${cur.tag}> at ${lt}`);
      cur = cur.parent;
      i = lt + close[0].length;
      continue;
    }
    const open = /^<([a-zA-Z][\w-]*)((?:\s+[^\s=/>]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s"'=<>`]+))?)*)\s*(\/?)>/.exec(html.slice(lt));
    if (!open) throw new Error(`cannot read tag at ${lt}: ${html.slice(lt, lt + 40)}`);
    const tag = open[1].toLowerCase();
    const a = parseAttrs(open[2], tag);
    const el = { tag, attrs: a.attrs, order: a.order, quotes: a.quotes, children: [], parent: cur };
    cur.children.push(el);
    i = lt + open[0].length;
    if (RAW.has(tag)) {
      const end = html.indexOf(`</${tag}>`, i);
      if (end < 0) throw new Error(`unclosed <${tag}>`);
      el.raw = html.slice(i, end);
      i = end + tag.length + 3;
    } else if (!VOID.has(tag) && !open[3]) {
      cur = el;
    }
  }
  if (cur !== doc) throw new Error(`unclosed <${cur.tag}>`);
  return doc;
}

// The protos and fields of a PDML element that the page shows.
export function visibleNodes(el) {
  return el.children.filter((c) => (c.name === 'proto' || c.name === 'field') && c.attrs.hide !== 'yes');
}

export function* elements(node) {
  for (const c of node.children || []) {
    if (c.tag) { yield c; yield* elements(c); }
  }
}

export function textOf(node) {
  if (node.text !== undefined) return node.text;
  if (node.raw !== undefined) return node.raw;
  return (node.children || []).map(textOf).join('');
}

export function byId(doc, id) {
  for (const e of elements(doc)) if (e.attrs.id === id) return e;
  return null;
}

// A read-only DOM view of what parseHtml made: enough of Node and Element
// (node types, tag names, attributes, classes, text, children and
// siblings, getElementById on the document) for the page script's readers
// (stylesheet/page/model.js) to run in node on the stylesheet's output.
// One view per node, so what the script stores on an element stays there.
const views = new WeakMap();
export function domView(node) {
  if (!node) return null;
  let v = views.get(node);
  if (!v) {
    v = node.text !== undefined ? new TextView(node) : new ElementView(node);
    views.set(node, v);
  }
  return v;
}

class NodeView {
  constructor(node) { this.node = node; }
  get parentNode() { return domView(this.node.parent); }
  get textContent() { return textOf(this.node); }
  sibling(step, elementsOnly) {
    const all = this.node.parent ? this.node.parent.children : [];
    for (let i = all.indexOf(this.node) + step; i >= 0 && i < all.length; i += step) {
      if (!elementsOnly || all[i].tag) return domView(all[i]);
    }
    return null;
  }
  get nextSibling() { return this.sibling(1, false); }
  get nextElementSibling() { return this.sibling(1, true); }
  get previousElementSibling() { return this.sibling(-1, true); }
}

class TextView extends NodeView {
  get nodeType() { return 3; }
  get nodeValue() { return this.node.text; }
  get length() { return this.node.text.length; }
}

class ElementView extends NodeView {
  get nodeType() { return this.node.tag === '#document' ? 9 : 1; }
  get tagName() { return this.node.tag.toUpperCase(); }
  getAttribute(name) { return name in this.node.attrs ? this.node.attrs[name] : null; }
  hasAttribute(name) { return name in this.node.attrs; }
  get id() { return this.node.attrs.id ?? ''; }
  get className() { return this.node.attrs.class ?? ''; }
  get classList() {
    const names = this.className.split(/\s+/).filter(Boolean);
    return { contains: (c) => names.includes(c) };
  }
  get parentElement() { return this.node.parent && this.node.parent.tag !== '#document' ? domView(this.node.parent) : null; }
  get childNodes() { return this.node.children.map(domView); }
  get children() { return this.node.children.filter((c) => c.tag).map(domView); }
  get firstChild() { return domView(this.node.children[0]); }
  get firstElementChild() { return this.children[0] ?? null; }
  get lastElementChild() { return this.children.at(-1) ?? null; }
  getElementById(id) { return domView(byId(this.node, id)); }
}
