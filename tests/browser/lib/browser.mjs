// Debian's Chromium driven by playwright-core, set up the way the page
// tests need it: offline, a fresh profile per run, and every console
// message, page error, CSP violation and network request recorded.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { idHelpersScript } from './dom.mjs';

export const CHROMIUM = process.env.PKT2HTML_CHROMIUM || '/usr/bin/chromium';
const ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function launch(options = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-chromium-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM,
    headless: true,
    args: ARGS,
    viewport: { width: 1400, height: 900 },
    ...options,
  });
  // Nothing but the page itself may load: anything else is aborted (and
  // recorded by the request listener in open()).
  await context.route((url) => !/^(file|data):/.test(url.href), (route) => route.abort());
  // Code the tests run in the page spells element ids by their names in
  // the DOM contract, as the tests do (idOf, css: see dom.mjs).
  await context.addInitScript({ content: idHelpersScript });
  await context.addInitScript(() => {
    window.__csp = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__csp.push(`${e.violatedDirective} ${e.blockedURI}`);
    });
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Opens a page file and waits until its script reports ready (or, with
// JavaScript off, until it has loaded). Returns the page and what it logged.
export async function open(context, file, { waitReady = true } = {}) {
  const page = await context.newPage();
  const log = { console: [], errors: [], requests: [], dialogs: [] };
  page.on('console', (m) => log.console.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.errors.push(String(e)));
  page.on('request', (r) => { if (!/^(file|data):/.test(r.url())) log.requests.push(r.url()); });
  page.on('dialog', (d) => { log.dialogs.push(d.message()); d.dismiss().catch(() => {}); });
  await page.goto(`file://${file}`);
  if (waitReady) await page.waitForFunction(() => document.documentElement.dataset.ready, null, { timeout: 15000 });
  log.csp = () => page.evaluate(() => window.__csp || []);
  return { page, log };
}

// Waits until `predicate(arg)`, run in the page, holds, for at most
// `timeout` ms; otherwise fails naming what did not happen (`what`) and,
// when `seen` (a page function of `arg`) is given, what the page showed
// instead. A fault then fails by name, not by the test's own timeout.
export async function waitUntil(page, what, predicate, { arg, seen, timeout = 10000 } = {}) {
  try {
    await page.waitForFunction(predicate, arg, { timeout, polling: 50 });
  } catch (e) {
    if (e.name !== 'TimeoutError') throw e;
    const shown = seen ? `; the page shows ${JSON.stringify(await page.evaluate(seen, arg))}` : '';
    throw new Error(`${what} did not happen within ${timeout} ms${shown}`);
  }
}

// The byte view's rows as the page draws them (the offset is drawn by the
// style sheet, outside the text): 48 characters of hex
// ("xx xx ... xx  xx ..."), two spaces, the text column. Rows of the
// cooked header (class lh) come first, then the datagram's, 16 bytes each
// from its first byte.
export const HEX_WIDTH = 48;
export const TEXT_START = 50;

// Screen position of the frame's byte i (counted from the start of the
// cooked header, as PDML counts) in the byte view (hex column, or the text
// column with column: 'a'), found from the row's text layout.
export async function bytePoint(page, i, column = 'h') {
  return page.evaluate(([i, column, textStart]) => {
    const head = Number(document.getElementById(idOf('byteView')).dataset.base);
    const j = i < head ? i : i - head;
    const row = document.querySelectorAll(i < head ? css('#byteView .r.lh') : css('#byteView .r:not(.lh)'))[j >> 4];
    const k = j & 15;
    const at = column === 'a' ? textStart + k : 3 * k + (k >= 8 ? 1 : 0);
    row.scrollIntoView({ block: 'center' });
    let base = 0;
    for (let n = row.firstChild; n; n = n.nextSibling) {
      const t = n.nodeType === 3 ? n : n.firstChild;
      if (at < base + t.length) {
        const r = document.createRange();
        r.setStart(t, at - base);
        r.setEnd(t, at - base + 1);
        const b = r.getBoundingClientRect();
        return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
      }
      base += t.length;
    }
    return null;
  }, [i, column, TEXT_START]);
}

// Hex cells and text column of every row, and the hex and text of the
// highlighted bytes.
// rows and texts cover the whole frame; head is the number of cooked
// header rows at their start; offsets are the datagram rows' offsets.
export function byteView(page) {
  return page.evaluate(([hexWidth, textStart]) => {
    const rows = [];
    const texts = [];
    const offsets = [];
    let head = 0;
    let hex = '';
    let text = '';
    for (const row of document.querySelectorAll(css('#byteView .r'))) {
      const body = row.textContent;
      rows.push(body.slice(0, hexWidth).trim().split(/\s+/));
      texts.push(body.slice(textStart));
      if (row.classList.contains('lh')) head++;
      else offsets.push(row.dataset.o);
      let at = 0;
      for (let n = row.firstChild; n; n = n.nextSibling) {
        const len = n.textContent.length;
        if (n.nodeType === 1 && n.classList.contains('k')) {
          if (at < hexWidth) hex += n.textContent.replace(/\s+/g, '');
          else if (at >= textStart) text += n.textContent;
        }
        at += len;
      }
    }
    return { rows, texts, head, offsets, hex, text };
  }, [HEX_WIDTH, TEXT_START]);
}
