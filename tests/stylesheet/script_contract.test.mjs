// The build's check of the page script against the DOM contract
// (stylesheet/check_script_contract.cmake): every id, data-* attribute and
// contract class the script reads goes through dom.js, and every name it
// uses there is in dom.json. Each planted fault must stop it by name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const check = path.join(repo, 'stylesheet', 'check_script_contract.cmake');

// Copies stylesheet/page/, replaces `from` by `to` in `file` (once; it must
// be there), and runs the check on the copy.
function checkWith(file, from, to) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-contract-'));
  try {
    fs.cpSync(path.join(repo, 'stylesheet', 'page'), dir, { recursive: true });
    if (file) {
      const text = fs.readFileSync(path.join(dir, file), 'utf8');
      assert.ok(text.includes(from), `${file} holds ${from}`);
      fs.writeFileSync(path.join(dir, file), text.replace(from, to));
    }
    const stamp = path.join(dir, 'ok');
    const r = spawnSync(process.env.PKT2HTML_CMAKE || 'cmake', [`-DPAGE_DIR=${dir}`, `-DSTAMP=${stamp}`, '-P', check], { encoding: 'utf8' });
    return { status: r.status, stderr: r.stderr, stamped: fs.existsSync(stamp) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the script as it is passes', () => {
  const r = checkWith(null);
  assert.equal(r.status, 0, r.stderr);
  assert.ok(r.stamped);
});

test('each way around the contract is refused, naming the file and line', () => {
  const cases = [
    ['header.js', 'fieldName(n) === "http2.headers.status"', 'n.el.getAttribute("data-f") === "http2.headers.status"',
      /header\.js:\d+: spells the attribute data-f/],
    ['frame_check.js', 'classList.contains(classes.protocol)', 'classList.contains("p")', /frame_check\.js:\d+: reads class "p"/],
    ['model.js', 'q.className === classes.hiddenShow', 'q.className === "s"', /model\.js:\d+: reads class "s"/],
    ['search.js', 'doc.getElementById(ids.searchPrevious)', 'doc.getElementById("qp")', /search\.js:\d+: getElementById\("qp"\)/],
    ['search.js', 'doc.getElementById(ids.searchNext)', 'doc.querySelector("#qx")', /search\.js:\d+: a selector spells an id/],
    ['search.js', 'ids.searchCount', 'ids.searchCounter', /search\.js:\d+: ids\.searchCounter is not in/],
    ['model.js', 'attributes.hexShow', 'attributes.hexShown', /model\.js:\d+: attributes\.hexShown is not in/],
  ];
  for (const [file, from, to, message] of cases) {
    const r = checkWith(file, from, to);
    assert.notEqual(r.status, 0, `${file}: ${to}`);
    assert.match(r.stderr, message, `${file}: ${to}`);
    assert.ok(!r.stamped, `${file}: ${to}`);
  }
});
