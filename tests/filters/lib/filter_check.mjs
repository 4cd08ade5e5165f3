// Checks the display filters a page offers against the real tshark: every
// filter must be accepted and must match the packet it came from, decoded
// the way pkt2html decodes it. One packet's filters go to tshark joined by
// "&&" in one run; only when that run fails are they halved to find the
// filters at fault.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { stylesheet, commandLines } from '../../browser/lib/pipeline.mjs';

// tshark's decode options as pkt2html gave them in its dissection line:
// the -d rule, if any, and the display filter.
export function decodeOptions(dissection) {
  const rule = / -d (\S+)/.exec(dissection);
  const filter = / -Y "([^"]*)"/.exec(dissection);
  if (!filter) throw new Error(`no display filter in ${dissection}`);
  return { args: rule ? ['-d', rule[1]] : [], filter: filter[1] };
}

// Runs pkt2html on one packet row (iface, port, hex) and returns the capture
// and PDML it left in /tmp, the decode options of its dissection line, and
// the page of this tree's stylesheet made from that PDML in dir. The page
// pkt2html itself wrote (with the installed stylesheet) is not used.
// cleanup() removes the /tmp files. `opts` go to pipeline's convert().
export function convert(row, dir, base, opts = {}) {
  const made = commandLines(row, dir, base, opts);
  const html = path.join(dir, `${base}.html`);
  execFileSync('xsltproc', ['-o', html, stylesheet, made.pdml]);
  const cleanup = () => { for (const f of [made.pcap, made.pdml, `${made.pcap}.frame.xml`]) fs.rmSync(f, { force: true }); };
  return { ...made, html, decode: decodeOptions(made.dissection), cleanup };
}

// Every node of an open page, selected in turn as a click would, with the
// display filter the panel then offers. Returns [{ label, name, filter }].
export async function offeredFilters(page) {
  return page.evaluate(() => {
    const out = [];
    const tree = document.getElementById(idOf('tree'));
    if (!tree) return out;
    const sx = document.getElementById(idOf('selectedFilter'));
    // The filter does not depend on layout; with the page's main part out
    // of layout, selecting thousands of nodes takes seconds, not minutes.
    const main = document.querySelector('main');
    main.style.display = 'none';
    for (const el of tree.querySelectorAll('tree-node, div')) {
      if (!el.pnode) continue;
      const lab = el.tagName === 'TREE-NODE' ? el.firstElementChild : el;
      // Far right of the fold triangle: selects without folding.
      lab.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, detail: 1, clientX: 1e6 }));
      out.push({ label: lab.textContent.slice(0, 120), name: el.getAttribute('data-f') || '', filter: sx.textContent });
    }
    main.style.display = '';
    return out;
  });
}

// Longest filter expression given to one tshark run: well under the
// kernel's 128 KiB limit on one argument.
const MAX_EXPR = 60000;

// One tshark run over the capture with all the filters joined; resolves to
// null when tshark accepted them and the packet matched, else to what went
// wrong.
function runTshark(capture, decode, filters, tshark) {
  const expr = [decode.filter, ...filters].map((f) => `(${f})`).join(' && ');
  const r = spawnSync(tshark[0], [...tshark.slice(1), '-r', capture, ...decode.args, '-Y', expr,
    '-T', 'fields', '-e', 'frame.number'], { encoding: 'utf8', maxBuffer: 16 << 20 });
  if (r.error) throw r.error;
  const err = r.stderr.split('\n').filter((l) => l && !/^Running as user "root"/.test(l)).join('\n');
  if (r.status !== 0) return `rejected: ${err || `exit status ${r.status}`}`;
  if (r.stdout.trim() !== '1') return `no match${err ? `: ${err}` : ''}`;
  return null;
}

// Filters of one packet that tshark rejects or that do not match it:
// [{ filter, why }]. Runs tshark once when all is well; halves a failing
// group until each fault is a single filter. tshark is the command to run
// (default the host's), e.g. ['chroot', '/srv/trixie', 'tshark'].
export function failingFilters(capture, decode, filters, tshark = ['tshark']) {
  const unique = [...new Set(filters.filter((f) => f !== ''))];
  const groups = [];
  let cur = [];
  let len = 0;
  for (const f of unique) {
    if (cur.length && len + f.length > MAX_EXPR) { groups.push(cur); cur = []; len = 0; }
    cur.push(f);
    len += f.length + 8;
  }
  if (cur.length) groups.push(cur);
  const bad = [];
  let runs = 0;
  const check = (group) => {
    runs++;
    const why = runTshark(capture, decode, group, tshark);
    if (!why) return;
    if (group.length === 1) { bad.push({ filter: group[0], why }); return; }
    const half = group.length >> 1;
    check(group.slice(0, half));
    check(group.slice(half));
  };
  // With no filter at all there is nothing to ask tshark.
  for (const g of groups) check(g);
  return { bad, runs, count: unique.length };
}

export function tempDir(tag) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `pkt2html-${tag}-`));
}
