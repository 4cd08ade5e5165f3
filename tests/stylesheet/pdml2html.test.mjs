// Structure of the page the stylesheet writes, checked with the real
// xsltproc on saved PDML from every tshark version the tool meets
// (tests/fixtures/pdml, made by make_fixtures.sh there), on the stylesheet
// the build assembled (build/stylesheet) or the one PKT2HTML_XSL names (e.g.
// the installed one).
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parsePdml, parseHtml, elements, textOf, byId, domView, visibleNodes as visible } from './lib/markup.mjs';
import { ids, lengths } from '../../stylesheet/page/dom.js';
import { createModel, readTree, fullHex, showOf } from '../../stylesheet/page/model.js';
import { useRebuiltFrame } from '../../stylesheet/page/rebuilt_frame.js';
import { requireStylesheet } from '../browser/lib/pipeline.mjs';
import { fixtures, versions, xsltprocArgs } from '../fixtures/pdml/fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const xsl = requireStylesheet();

const all = fixtures();
// The fixture of a test packet as the given tshark version decoded it, or
// the hand-written one of that name without a version.
function fixture(name, version = null) {
  const fx = all.find((f) => f.name === name && f.version === version);
  if (!fx) throw new Error(`no fixture ${name} for tshark ${version}`);
  return fx;
}

const cache = new Map();
function page(fx) {
  if (typeof fx === 'string') fx = fixture(fx);
  if (!cache.has(fx.id)) {
    const html = execFileSync('xsltproc', xsltprocArgs(xsl, fx), { encoding: 'utf8', maxBuffer: 64 << 20 });
    const pdml = parsePdml(fs.readFileSync(fx.pdml, 'utf8'));
    cache.set(fx.id, { html, doc: parseHtml(html), pdml, packet: pdml.children.find((c) => c.name === 'packet') });
  }
  return cache.get(fx.id);
}

const withPacket = all.filter((fx) => page(fx).packet);
// The page made as from someone else's PDML, without the frame file: the
// script then rebuilds the frame from what the fields carry.
const rebuilt = (fx) => ({ ...fx, id: `${fx.id}, no frame file`, frame: null });
// Every version's fixture of one test packet (or the hand-written one).
const each = (name) => all.filter((f) => f.name === name);

const nodeKids = (el) => el.children.filter((c) => c.tag === 'tree-node' || c.tag === 'div');
function ownLabel(el) {
  const lab = el.tag === 'tree-node' ? el.children[0] : el;
  return lab.children.filter((c) => c.text !== undefined).map((c) => c.text).join('');
}
// General information rows (geninfo) carry their value in the label.
const GENINFO = new Set(['num', 'len', 'caplen', 'timestamp']);
function expectedLabel(p) {
  if (GENINFO.has(p.attrs.name) && p.attrs.show && !p.attrs.showname.includes(': ')) return `${p.attrs.showname}: ${p.attrs.show}`;
  if (p.attrs.showname) return p.attrs.showname;
  if (p.attrs.show) return p.attrs.show;
  return p.attrs.name ?? '';
}

// Walks the PDML and the HTML tree side by side; returns how many nodes
// matched. Any difference fails with the path to the node.
function compareTree(pdmlNodes, htmlNodes, where) {
  assert.equal(htmlNodes.length, pdmlNodes.length, `${where}: ${htmlNodes.length} page nodes for ${pdmlNodes.length} visible PDML nodes`);
  let count = 0;
  pdmlNodes.forEach((p, i) => {
    const h = htmlNodes[i];
    const at = `${where} > ${p.attrs.name || '(text)'}[${i}]`;
    const kids = visible(p);
    assert.equal(h.tag, kids.length ? 'tree-node' : 'div', `${at}: element`);
    if (kids.length) assert.equal(h.children[0].tag, 'tree-label', `${at}: label first`);
    assert.equal(h.attrs['data-f'] || '', p.attrs.name || '', `${at}: data-f`);
    assert.equal(ownLabel(h), expectedLabel(p), `${at}: label`);
    assert.equal((h.attrs.class || '').split(' ').includes('p'), p.name === 'proto', `${at}: proto class`);
    count += 1 + compareTree(kids, nodeKids(h), at);
  });
  return count;
}

describe('tree', () => {
  for (const fx of withPacket) {
    test(`${fx.id}: every visible proto and field once, in PDML order and nesting, labelled showname > show > name`, () => {
      const { doc, packet } = page(fx);
      const tree = byId(doc, ids.tree);
      assert.ok(tree, 'tree container');
      const n = compareTree(visible(packet), nodeKids(tree), fx.id);
      assert.ok(n > 10, `compared ${n} nodes`);
    });
  }

  test('General information keeps its own rows when it ends past the captured bytes', () => {
    // A record cut short of its length on the wire: General information then
    // spans more than the frame, as a reassembled body does, and its rows
    // must still be its own (value in the label, a frame.* filter).
    const fx = fixture('ngap-ng-setup-request', versions[0]);
    const src = fs.readFileSync(fx.pdml, 'utf8');
    const cut = src.replace(/(<proto name="geninfo"[^>]*size=")(\d+)"/, (m, head, n) => `${head}${Number(n) + 100}"`);
    assert.notEqual(cut, src);
    const file = path.join(os.tmpdir(), `pkt2html-cut-${process.pid}.pdml`);
    fs.writeFileSync(file, cut);
    try {
      const doc = parseHtml(execFileSync('xsltproc', xsltprocArgs(xsl, { ...fx, pdml: file }), { encoding: 'utf8', maxBuffer: 64 << 20 }));
      const row = (f) => [...elements(byId(doc, ids.tree))].find((e) => e.attrs['data-f'] === f);
      assert.equal(row('num').attrs['data-x'], 'frame.number == 1');
      assert.match(ownLabel(row('caplen')), /^Captured Length: \d+$/);
    } finally {
      fs.rmSync(file, { force: true });
    }
  });

  test('hidden fields, their children and hidden protos are left out', () => {
    const { doc } = page('synthetic');
    const names = [...elements(byId(doc, ids.tree))].map((e) => e.attrs['data-f']).filter(Boolean);
    assert.ok(names.length > 20);
    for (const gone of ['ip.addr', 'demo.hidden_parent', 'demo.child_of_hidden', 'hidden_proto']) {
      assert.ok(!names.includes(gone), `${gone} is hidden in the PDML`);
    }
    assert.equal(names.filter((n) => n === 'inner.deeper').length, 1);
  });

  test('a proto inside a field stays nested inside it', () => {
    const { doc } = page('synthetic');
    const box = [...elements(doc)].find((e) => e.attrs['data-f'] === 'demo.container');
    const inner = nodeKids(box).find((e) => e.attrs['data-f'] === 'inner');
    assert.ok(inner, 'inner proto is a child of the field');
    assert.equal(inner.tag, 'tree-node');
    assert.deepEqual(nodeKids(inner).map((e) => e.attrs['data-f']), ['inner.a', 'inner.deep']);
  });

  test('label falls back from showname to show to the filter name', () => {
    const { doc } = page('synthetic');
    const label = (f) => ownLabel([...elements(doc)].find((e) => e.attrs['data-f'] === f));
    assert.equal(label('demo.only_show'), 'shown value');
    assert.equal(label('demo.only_name'), 'demo.only_name');
    assert.equal(label('demo.empty_showname'), 'demo.empty_showname');
    const text = [...elements(byId(doc, ids.tree))].find((e) => e.tag === 'div' && e.attrs['data-f'] === '');
    assert.equal(ownLabel(text), 'Text item');
  });
});

// What the page script reads back from a page made without the frame file,
// by its own readers (stylesheet/page/model.js, rebuilt_frame.js) run on
// the parsed page: its model, with the frame rebuilt from the fields.
function pageModel(doc) {
  const model = createModel(domView(doc));
  readTree(model);
  useRebuiltFrame(model);
  return model;
}
const nodeOf = (el) => domView(el).pnode;

describe('field data for the page script', () => {
  for (const fx of withPacket.map(rebuilt)) {
    test(`${fx.id}: show value, offset, length and bytes of each field can be read back`, () => {
      const { doc, packet } = page(fx);
      const model = pageModel(doc);
      // away: inside a node that ends past the frame, decoded from another
      // buffer, where only a hex show value keeps its bytes.
      const walk = (pNodes, hNodes, away) => pNodes.forEach((p, i) => {
        const h = hNodes[i];
        const n = nodeOf(h);
        const at = `${p.attrs.name}@${p.attrs.pos}`;
        const pos = Number(p.attrs.pos);
        const size = Number(p.attrs.size || 0);
        assert.equal(h.attrs['data-p'], `${p.attrs.pos} ${p.attrs.size}`, `${at}: data-p`);
        assert.deepEqual([n.pos, n.size], [pos, size], `${at}: offset and length as the script reads them`);
        if (p.name === 'field') {
          const want = p.attrs.unmaskedvalue ?? p.attrs.value ?? '';
          // Hex shown for fewer bytes than the field has (hand-written PDML
          // abridges a NAS-PDU so) reads as cut short: "7e:00:41\u2026".
          const abridged = 'data-h' in h.attrs && want.length < 2 * size;
          assert.equal(showOf(model, n), (p.attrs.show ?? '') + (abridged ? '\u2026' : ''), `${at}: show value`);
          // The value the page holds, made whole from the frame where it
          // kept a prefix and can.
          const got = (n.prefix && fullHex(model, n)) || (n.hex ?? '');
          if (GENINFO.has(p.attrs.name) && p.attrs.pos === '0') {
            // General information values are numbers and times, not bytes.
            assert.ok(!('data-v' in h.attrs), `${at}: no bytes for a record property`);
          } else if (away && !('data-h' in h.attrs)) {
            assert.ok(!('data-v' in h.attrs), `${at}: no bytes inside a node past the frame`);
          } else if (got !== want) {
            // Long values whose show is not the bytes keep a 16-byte prefix.
            const prefix = lengths.valuePrefix;
            assert.ok(!('data-h' in h.attrs) && want.length > prefix && got === want.slice(0, prefix), `${at}: data-v ${got.slice(0, 40)} for ${want.slice(0, 40)}`);
          } else if (want.length > 64 && 'data-h' in h.attrs) {
            assert.equal(h.attrs['data-v'], want.slice(0, lengths.valuePrefix), `${at}: long hex keeps a prefix in data-v`);
          }
        }
        walk(visible(p), nodeKids(h), away || pos + size > model.length);
      });
      walk(visible(packet), nodeKids(byId(doc, ids.tree)), false);
    });
  }

  test('bytes of the transport payload are written out whole only once', () => {
    for (const fx of all.filter((f) => ['http2-post-json', 'http2-large-json', 'http2-data-only'].includes(f.name)).map(rebuilt)) {
      const { doc } = page(fx);
      const model = pageModel(doc);
      const whole = [...elements(byId(doc, ids.tree))].filter((el) => {
        const lab = el.tag === 'tree-node' ? el.children[0] : el;
        if (!lab.children.some((c) => c.tag === 'i' && c.attrs.class === 'x')) return false;
        const n = nodeOf(el);
        return model.hex.substr(2 * n.pos, 2 * n.size) === n.hex;
      });
      assert.deepEqual(whole.map((el) => el.attrs['data-f']), ['tcp.payload'], fx.id);
    }
  });

  for (const fx of all.filter((f) => f.name === 'http2-large-json')) {
    test(`${fx.id}: the large body page stays smaller than its PDML`, () => {
      const { html } = page(fx);
      const pdmlSize = fs.statSync(fx.pdml).size;
      assert.ok(Buffer.byteLength(html) < pdmlSize, `${Buffer.byteLength(html)} bytes of HTML for ${pdmlSize} of PDML`);
    });
  }
});

describe('what starts open', () => {
  // A small NGAP message opens throughout: every IE's value, and the NAS
  // message inside with its cause, read without a click.
  const closedIn = (doc) => {
    const ngap = nodeKids(byId(doc, ids.tree)).find((e) => e.attrs['data-f'] === 'ngap');
    return [...elements(ngap)].filter((e) => e.tag === 'tree-node' && !('open' in e.attrs))
      .map((e) => textOf(e.children.find((c) => c.tag === 'tree-label')));
  };
  for (const name of ['ngap-downlink-nas-registration-reject', 'ngap-initial-ue-message', 'ngap-ng-setup-request']) for (const fx of each(name)) {
    test(`${fx.id}: NGAP open throughout`, () => {
      assert.deepEqual(closedIn(page(fx).doc), []);
    });
  }
  test('an NGAP message past the budget opens as far as other protocols do', () => {
    const fx = fixture('ngap-downlink-nas-registration-reject', versions[0]);
    const html = execFileSync('xsltproc', ['--param', 'ngap-open-max', '20', ...xsltprocArgs(xsl, fx)], { encoding: 'utf8', maxBuffer: 64 << 20 });
    const closed = closedIn(parseHtml(html));
    assert.ok(closed.some((l) => /^Non-Access-Stratum 5GS/.test(l)), closed.join(' | '));
  });
});

describe('header', () => {
  const cases = [
    ['ngap-ng-setup-request', /^NGAP NGSetupRequest$/, 'ngap', '192.0.2.10:38412', '198.51.100.10:38412'],
    ['pfcp-session-establishment-request', /^PFCP Session Establishment Request \(SEID 0x0+\)$/, 'pfcp'],
    ['http2-post-json', /^HTTP\/2 HEADERS\[1\] POST \/nudm-ueau\/v1\/suci-0-001-01-0000-0-0-0000000001\/security-information\/generate-auth-data, DATA\[1\]$/, 'http2'],
    ['http2-large-json', /^HTTP\/2 HEADERS\[1\] PUT \/nnrf-nfm\/v1\/nf-instances\/[-0-9a-f]+, DATA\[1\], DATA\[1\]$/, 'http2'],
    ['http2-data-only', /^HTTP\/2 DATA\[1\]$/, 'http2'],
    ['ngap-malformed', /^NGAP /, 'ngap'],
    ['synthetic', /^Demo Protocol$/, 'demo', '10.0.0.1:1111', '10.0.0.2:2222'],
  ];
  for (const [name, summary, focus, src, dst] of cases) for (const fx of each(name)) {
    test(`${fx.id}: one-line summary in h1 and title; ${focus} open, lower layers closed`, () => {
      const { doc } = page(fx);
      const h1 = textOf([...elements(doc)].find((e) => e.tag === 'h1'));
      assert.match(h1, summary);
      const title = textOf([...elements(doc)].find((e) => e.tag === 'title'));
      assert.ok(title.startsWith(h1 + ' \u2014 '), `title "${title}"`);
      const facts = Object.fromEntries([...elements(doc)].filter((e) => e.tag === 'dt').map((dt) => {
        const sibs = dt.parent.children.filter((c) => c.tag);
        return [textOf(dt), textOf(sibs[sibs.indexOf(dt) + 1])];
      }));
      if (src) { assert.equal(facts.Source, src); assert.equal(facts.Destination, dst); }
      assert.match(title, new RegExp(`${facts.Source.replace(/\./g, '\\.')} \u2192 ${facts.Destination.replace(/\./g, '\\.')}$`));
      // The protocols above the capture's layers, each once.
      const protocols = facts.Protocols.split(':');
      assert.equal(protocols[0], 'ip', facts.Protocols);
      assert.equal(new Set(protocols).size, protocols.length, facts.Protocols);
      assert.match(facts.Captured, /\d\d:\d\d:\d\d/);
      // The datagram as passed, then the record with the 16-byte cooked header.
      const m = /^(\d+) bytes(?: \((\d+) with the cooked header\))?$/.exec(facts.Length);
      assert.ok(m, facts.Length);
      if (m[2]) assert.equal(+m[2] - +m[1], 16, facts.Length);
      else assert.equal(name, 'synthetic', 'only the hand-written PDML has no cooked header');
      if (name === 'ngap-ng-setup-request') assert.deepEqual([facts.Length, facts.Protocols], ['120 bytes (136 with the cooked header)', 'ip:sctp:ngap']);
      for (const top of nodeKids(byId(doc, ids.tree))) {
        assert.equal('open' in top.attrs, top.attrs['data-f'] === focus, `${top.attrs['data-f']} open state`);
      }
    });
  }

  // Newer tshark may add fields and notes, but the facts of one packet
  // read the same whichever version decoded it (4.6 writes frame.time's
  // show value in ISO 8601, its showname as the older versions do).
  const names = [...new Set(all.filter((f) => f.version).map((f) => f.name))];
  for (const name of names.filter((n) => page(fixture(n, versions[0])).packet)) {
    test(`${name}: heading, source, destination, capture time, length and protocols alike on tshark ${versions.join(', ')}`, () => {
      const facts = (v) => {
        const { doc } = page(fixture(name, v));
        const dts = [...elements(doc)].filter((e) => e.tag === 'dt' && textOf(e) !== 'Expert');
        return [`h1 ${textOf([...elements(doc)].find((e) => e.tag === 'h1'))}`, ...dts.map((dt) => {
          const sibs = dt.parent.children.filter((c) => c.tag);
          return `${textOf(dt)} ${textOf(sibs[sibs.indexOf(dt) + 1])}`;
        })];
      };
      const first = facts(versions[0]);
      assert.ok(first.some((f) => f.startsWith('Captured ')), 'capture time shown');
      for (const v of versions.slice(1)) assert.deepEqual(facts(v), first, `tshark ${v} against ${versions[0]}`);
    });
  }

  test('expert items are counted by severity', () => {
    const expert = (fx) => textOf([...elements(page(fx).doc)].find((e) => e.attrs.class === 'ex'));
    assert.equal(expert('synthetic'), '1 error1 warning1 note1 chat');
    for (const v of versions) {
      assert.equal(expert(fixture('ngap-ng-setup-request', v)), 'none', v);
      assert.match(expert(fixture('ngap-malformed', v)), /^\d+ errors?/, v);
    }
  });

  for (const v of versions) {
    test(`tshark ${v}: a malformed packet gets a banner, a sound one none`, () => {
      const banner = (name) => [...elements(page(fixture(name, v)).doc)].find((e) => e.attrs.class === 'bn');
      assert.match(textOf(banner('ngap-malformed')), /Malformed packet\..*Malformed Packet/);
      assert.equal(banner('ngap-ng-setup-request'), undefined);
    });
  }

  test('expert fields carry their severity as a class', () => {
    const { doc } = page('synthetic');
    const cls = [...elements(doc)].filter((e) => e.attrs['data-f'] === '_ws.expert').map((e) => e.attrs.class);
    assert.deepEqual(cls, ['sc', 'sn', 'sw', 'se']);
  });
});

for (const fx of each('http2-no-match')) test(`${fx.id}: no packet: the page says so plainly and has no tree`, () => {
  const { doc, html } = page(fx);
  assert.equal(textOf([...elements(doc)].find((e) => e.tag === 'h1')), 'No packet matched');
  assert.equal(textOf([...elements(doc)].find((e) => e.tag === 'title')), 'No packet matched');
  assert.match(html, /display filter matched nothing/);
  assert.equal(byId(doc, ids.tree), null);
  assert.equal([...elements(doc)].filter((e) => e.tag === 'script').length, 1);
});

// The page's side of the DOM contract (stylesheet/page/dom.json): its ids
// and data-* attributes are the contract's, and it has each id the
// contract says the stylesheet writes.
test('ids and data-* attributes on the page are those of the DOM contract', () => {
  const contract = JSON.parse(fs.readFileSync(path.join(repo, 'stylesheet/page/dom.json'), 'utf8'));
  const byStylesheet = (section, field) => Object.values(contract[section]).filter((e) => (e.by ?? 'stylesheet') === 'stylesheet').map((e) => e[field]);
  const seenIds = new Set();
  const seenAttributes = new Set();
  for (const fx of [fixture('synthetic'), ...each('http2-no-match'), ...each('http2-multipart-data-only')]) {
    for (const e of elements(page(fx).doc)) {
      if ('id' in e.attrs) seenIds.add(e.attrs.id);
      for (const a of Object.keys(e.attrs)) if (a.startsWith('data-')) seenAttributes.add(a);
    }
  }
  assert.deepEqual([...seenIds].sort(), byStylesheet('ids', 'id').sort());
  assert.deepEqual([...seenAttributes].sort(), byStylesheet('attributes', 'name').sort());
});

describe('content security', () => {
  const sha = (t) => `'sha256-${crypto.createHash('sha256').update(t, 'utf8').digest('base64')}'`;
  const tagsUsed = new Set(['html', 'head', 'meta', 'title', 'style', 'body', 'header', 'h1', 'p', 'b', 'dl', 'dt', 'dd',
    'div', 'span', 'input', 'button', 'main', 'section', 'aside', 'tree-node', 'tree-label', 'i', 'code', 'bdi', 'script']);
  const attrNames = new Set(['lang', 'http-equiv', 'content', 'name', 'class', 'id', 'open', 'role', 'type', 'placeholder',
    'autocomplete', 'spellcheck', 'aria-label', 'aria-live', 'aria-pressed', 'disabled']);

  for (const fx of all) {
    test(`${fx.id}: CSP first in head with current hashes; one inline script and style; nothing external`, () => {
      const { doc, html } = page(fx);
      assert.ok(html.startsWith('<!DOCTYPE html>\n'), 'HTML5 doctype');
      const head = [...elements(doc)].find((e) => e.tag === 'head');
      const first = head.children.filter((c) => c.tag);
      assert.equal(first[0].attrs['http-equiv'], 'Content-Type');
      assert.equal(first[0].attrs.content, 'text/html; charset=US-ASCII');
      assert.equal(first[1].attrs['http-equiv'], 'Content-Security-Policy');
      assert.ok(html.indexOf('charset=US-ASCII') < 1024);
      // Non-ASCII text (the hostile RLO, tshark's ellipsis) arrives as
      // character references, which the browser decodes faster.
      assert.doesNotMatch(html, /[^\x00-\x7f]/, 'the page is pure ASCII');
      const scripts = [...elements(doc)].filter((e) => e.tag === 'script');
      const styles = [...elements(doc)].filter((e) => e.tag === 'style');
      assert.equal(scripts.length, 1);
      assert.equal(styles.length, 1);
      const csp = first[1].attrs.content;
      assert.match(csp, /^default-src 'none'; /);
      assert.ok(csp.includes(`script-src ${sha(scripts[0].raw)};`), 'script hash matches the script');
      assert.ok(csp.includes(`style-src ${sha(styles[0].raw)};`), 'style hash matches the style');
      assert.doesNotMatch(csp, /unsafe|https?:|\*/);
      for (const e of elements(doc)) {
        assert.ok(tagsUsed.has(e.tag), `unexpected <${e.tag}>`);
        for (const a of e.order) {
          assert.ok(a.startsWith('data-') || attrNames.has(a), `attribute ${a} on <${e.tag}>`);
          if (a.startsWith('data-')) assert.notEqual(e.quotes[a], "'", `${a} must be double-quoted`);
        }
      }
      assert.deepEqual(doc.comments, [], 'no comments in the page');
    });
  }

  test('packet text never reaches script, style, comments or non-data attributes', () => {
    // The inline blocks are byte-identical on every page, so nothing from a
    // packet can be in them; fixed attributes hold only the stylesheet's text.
    const blocks = new Set(all.map((fx) => [...elements(page(fx).doc)].filter((e) => e.raw !== undefined).map((e) => e.raw).join('\0')));
    assert.equal(blocks.size, 1);
    const hostile = /alert\(|javascript:|onerror|<|>|\u202e|"/i;
    for (const fx of all.filter((f) => ['http2-hostile-headers', 'pfcp-hostile-network-instance', 'synthetic'].includes(f.name))) {
      const { doc } = page(fx);
      for (const e of elements(doc)) {
        for (const a of e.order) {
          if (a.startsWith('data-') || (e.tag === 'meta' && a === 'content')) continue;
          assert.doesNotMatch(e.attrs[a], hostile, `${fx.id}: <${e.tag} ${a}>`);
        }
      }
    }
  });

  for (const v of versions) {
    test(`tshark ${v}: hostile header, path, JSON and network-instance text stays text`, () => {
      const texts = (name) => [...elements(byId(page(fixture(name, v)).doc, ids.tree))].map(ownLabel).join('\n');
      const h2 = texts('http2-hostile-headers');
      assert.ok(h2.includes('Value: </script><script>alert(1)</script>'));
      assert.ok(h2.includes('<img src=x onerror=alert(1)>'));
      assert.ok(h2.includes('referer: javascript:alert(1)'));
      const pfcp = texts('pfcp-hostile-network-instance');
      assert.match(pfcp, /Network Instance: <script>alert\(1\)<\/script>/);
      const { doc } = page(fixture('http2-hostile-headers', v));
      const tags = [...elements(doc)].map((e) => e.tag);
      assert.equal(tags.filter((t) => t === 'script').length, 1);
      assert.ok(!tags.includes('img'));
    });
  }

  test('the stylesheet never unescapes and the page script never writes markup or styles', () => {
    const src = fs.readFileSync(xsl, 'utf8').replace(/<!--[\s\S]*?-->/g, '');
    assert.doesNotMatch(src, /disable-output-escaping\s*=/);
    const script = [...elements(page('synthetic').doc)].find((e) => e.tag === 'script').raw;
    for (const sink of [/\.innerHTML/, /\.outerHTML/, /insertAdjacentHTML/, /document\.write/, /\.style\b/, /\beval\(/, /new Function/, /setAttribute\("(style|on|href|src)/]) {
      assert.doesNotMatch(script, sink);
    }
  });
});

// The frame file pkt2html writes beside the capture, read with document().
describe('frame file', () => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-frame-'));
  const fx = fixture('ngap-ng-setup-request', versions[0]);
  const pdml = fx.pdml;
  // The frame file pkt2html wrote when the fixture was made.
  const frameHex = /<frame [^>]*>([0-9a-f]*)<\/frame>/.exec(fs.readFileSync(fx.frame, 'ascii'))[1];
  const write = (name, body) => { const f = path.join(tmp, name); fs.writeFileSync(f, body); return f; };
  const xml = (hex, link = 16, len = hex.length / 2) => `<?xml version="1.0" encoding="US-ASCII"?>\n<frame link-header="${link}" length="${len}">${hex}</frame>\n`;
  const run = (frameFile, file = pdml) => {
    const args = frameFile === undefined ? [xsl, file] : ['--stringparam', 'frame-file', frameFile, xsl, file];
    const r = spawnSync('xsltproc', args, { encoding: 'utf8', maxBuffer: 64 << 20 });
    const doc = parseHtml(r.stdout);
    return { status: r.status, stderr: r.stderr, fx: byId(doc, ids.frameHex), tree: byId(doc, ids.tree), doc };
  };
  const stale = frameHex.slice(0, 2 * 28) + 'c0000299' + frameHex.slice(2 * 32); // another source address

  const cases = [
    ['a matching file is put on the page', () => write('ok.xml', xml(frameHex)), true],
    ['a missing file falls back, and xsltproc still succeeds', () => path.join(tmp, 'missing.xml'), false],
    ['a relative path is never read', () => path.relative(path.dirname(xsl), write('rel.xml', xml(frameHex))), false],
    ['upper-case or non-hex digits are refused', () => write('upper.xml', xml(frameHex.toUpperCase())), false],
    ['a length that is not the packet\'s is refused', () => write('short.xml', xml(frameHex.slice(0, -2))), false],
    ['a stated length that is not the hex\'s is refused', () => write('len.xml', xml(frameHex, 16, 135)), false],
    ['a file left by another packet (its IPv4 header differs) is refused', () => write('stale.xml', xml(stale)), false],
    ['a link header longer than the frame is refused', () => write('link.xml', xml(frameHex, 999)), false],
    ['a file that is not XML is refused', () => write('bad.xml', '<frame'), false],
  ];
  for (const [what, make, used] of cases) {
    test(what, () => {
      const r = run(make());
      assert.equal(r.status, 0, r.stderr);
      assert.ok(r.tree, 'the page has its tree');
      if (used) assert.equal(textOf(r.fx), frameHex);
      else assert.equal(r.fx, null, 'no frame on the page');
      assert.equal(r.tree.attrs['data-link'], '16', 'the cooked header is known either way');
    });
  }

  // The page reads the rest of a cut value from the frame, so a value
  // inside the frame is cut only where the frame holds it: a field PER
  // decodes from a bit offset (RRC containers in NGAP) or a header HPACK
  // decompressed keeps its whole value.
  test('a value cut short is the frame\'s bytes at its place, on every fixture with a frame', () => {
    let cut = 0, whole = 0;
    for (const fx of all.filter((f) => f.frame)) {
      const hex = /<frame [^>]*>([0-9a-f]*)<\/frame>/.exec(fs.readFileSync(fx.frame, 'ascii'))[1];
      const tree = byId(page(fx).doc, ids.tree);
      if (!tree) continue; // no packet matched
      for (const e of elements(tree)) {
        const v = e.attrs?.['data-v'];
        const [pos, size] = (e.attrs?.['data-p'] || '').split(' ').map(Number);
        // A field that ends past the frame the page knows is not in it.
        if (!v || !(size > 0) || pos + size > hex.length / 2 || !['div', 'tree-node'].includes(e.tag)) continue;
        // The whole hex in a hidden <i class="x"> after the label.
        const label = e.tag === 'tree-node' ? e.children.find((c) => c.tag === 'tree-label') : e;
        if (label?.children.some((c) => c.tag === 'i' && c.attrs.class === 'x')) continue;
        if (v.length < 2 * size) {
          cut++;
          assert.equal(hex.substr(2 * pos, v.length), v.toLowerCase(), `${fx.id}: ${e.attrs['data-f']} at ${pos}`);
        } else if (hex.substr(2 * pos, v.length) !== v.toLowerCase()) whole++;
      }
    }
    assert.ok(cut > 100 && whole > 10, `${cut} values cut, ${whole} whole values that are not the frame's bytes`);
  });

  // Closed subtrees check a long value against the frame's bytes under
  // their parent (its value once it is the frame's, or its part of the
  // parent's), not the whole frame. A value that is those bytes a byte
  // either way off, the bytes of a parent that is not the frame's, or bytes
  // before the parent's must still be found not to be the frame's, and so
  // kept whole.
  test('a value is cut only where the frame holds it, whatever its parents hold', () => {
    const frame = [...Array(80).keys()].map((b) => b.toString(16).padStart(2, '0')).join('');
    const at = (pos, size) => frame.slice(2 * pos, 2 * (pos + size)); // the frame's bytes
    const foreign = 'f0'.repeat(16); // bytes of no place in the frame
    // name: [pos, size, value, cut (the frame's bytes at pos)]
    const cases = {
      p: [16, 32, at(16, 32), true],
      inside: [18, 10, at(18, 10), true],
      'byte-off': [20, 10, at(21, 10), false],
      'byte-back': [24, 10, at(23, 10), false],
      before: [15, 10, at(16, 10), false],
      'in-part': [30, 10, at(30, 10), true],
      'part-byte-off': [32, 10, at(33, 10), false],
      q: [48, 16, foreign, false],
      'in-q': [50, 10, foreign.slice(4, 24), false],
    };
    const field = (name, kids = '') => {
      const [pos, size, value] = cases[name];
      return `<field name="demo.${name}" showname="${name}: ${name}" size="${size}" pos="${pos}" show="${name}" value="${value}"${kids ? `>${kids}</field>` : '/>'}`;
    };
    // p is the frame's bytes and holds a part with no value; q is not.
    const part = `<field name="demo.part" showname="Part" size="12" pos="30" show="" value="">${field('in-part')}${field('part-byte-off')}</field>`;
    const demo = field('p', ['inside', 'byte-off', 'byte-back', 'before'].map((n) => field(n)).join('') + part) + field('q', field('in-q'));
    const file = write('window.pdml', `<?xml version="1.0"?>
<pdml version="0" creator="wireshark/4.0.17" capture_file="/nonexistent/window.pcap">
<packet>
  <proto name="geninfo" pos="0" showname="General information" size="80">
    <field name="caplen" pos="0" show="80" showname="Captured Length" value="50" size="80"/>
  </proto>
  <proto name="demo" showname="Demo" size="64" pos="16">${demo}</proto>
  <proto name="tail" showname="Tail" size="0" pos="80"/>
</packet>
</pdml>
`);
    const r = run(write('window.xml', xml(frame)), file);
    assert.equal(r.status, 0, r.stderr);
    assert.equal(textOf(r.fx), frame, 'the frame file is read');
    const dataV = Object.fromEntries([...elements(r.tree)].filter((e) => e.attrs?.['data-f']?.startsWith('demo.')).map((e) => [e.attrs['data-f'].slice(5), e.attrs['data-v']]));
    for (const [name, [, , value, cut]] of Object.entries(cases)) {
      assert.equal(dataV[name], cut ? value.slice(0, lengths.framedValuePrefix) : value, `${name}: data-v`);
    }
  });

  test('with the frame, values keep 8 bytes at most; without it, whole', () => {
    const longest = (doc) => Math.max(...[...elements(byId(doc, ids.tree))].map((e) => (e.attrs['data-v'] || '').length));
    assert.equal(longest(run(write('ok2.xml', xml(frameHex))).doc), lengths.framedValuePrefix);
    assert.ok(longest(run().doc) > 100);
  });

  test('no packet: the route told by the capture name, the bytes from the frame file', () => {
    const empty = (name) => write(`${name}.pdml`, `<?xml version="1.0"?>\n<pdml version="0" creator="wireshark/4.0" capture_file="/tmp/${name}.pcap">\n</pdml>\n`);
    // The route table's rows (routes/routes.tsv), keyed on the capture's prefix.
    const routes = [
      ['ng5', 'NGAP, display filter ngap (interfaces N1 and N2)'],
      ['pf5', 'PFCP, display filter pfcp (interface N4)'],
      ['hp5', 'HTTP/2 on the given TCP port, display filter http2 (every other interface)'],
      ['xy5', 'unknown (the capture is not one pkt2html names)'],
    ];
    for (const [name, route] of routes) {
      const r = run(write(`${name}.xml`, xml(frameHex)), empty(name));
      assert.equal(textOf(byId(r.doc, ids.routeTried)).trim(), route, `capture ${name}`);
      assert.equal(textOf(r.fx), frameHex, 'the bytes go on the page');
      assert.equal(byId(r.doc, ids.byteView).attrs['data-link'], '16');
    }
    assert.equal(run(path.join(tmp, 'none.xml'), empty('ng6')).fx, null);
  });
});

test('an element PDML does not define is shown, not dropped', () => {
  const file = path.join(os.tmpdir(), `pkt2html-odd-${process.pid}.pdml`);
  const src = fs.readFileSync(fixture('synthetic').pdml, 'utf8');
  fs.writeFileSync(file, src.replace('</proto>', '<oddity kind="new"/></proto>'));
  try {
    const doc = parseHtml(execFileSync('xsltproc', [xsl, file], { encoding: 'utf8' }));
    const odd = [...elements(byId(doc, ids.tree))].filter((e) => e.attrs.class === 'uk');
    assert.equal(odd.length, 1);
    assert.equal(textOf(odd[0]), 'Unexpected PDML element <oddity> kind="new"');
  } finally {
    fs.rmSync(file, { force: true });
  }
});
