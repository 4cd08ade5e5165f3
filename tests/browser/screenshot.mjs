#!/usr/bin/env node
// Remakes the README's picture of a page (docs/page.png), or writes it to the
// path given:
//   node tests/browser/screenshot.mjs [OUT.png]
// The PFCP sample converted by the built pkt2html (PKT2HTML_BIN) and this
// tree's stylesheet (PKT2HTML_XSL), in Chromium, with one field selected.
// The page tests check the scene this stages; nothing else writes the file.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { convert, transform, repoRoot, rowByName, samplesFile } from './lib/pipeline.mjs';
import { launch, open } from './lib/browser.mjs';
import { css } from './lib/dom.mjs';

export const scene = {
  packet: 'pfcp-session-establishment-request',
  field: 'pfcp.f_seid.ipv4',   // the SMF's address in the F-SEID
  value: '198.51.100.20',
};

// Selects the scene's field on an open page of the scene's packet.
export async function stage(page) {
  await page.locator(css(`#tree [data-f="${scene.field}"]`)).first().click();
}

async function main(out) {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'pkt2html-screenshot-'));
  const browser = await launch();
  try {
    // Captured now, so the picture shows a date like the ones engineers see.
    const { pdml } = convert(rowByName(samplesFile, scene.packet), tmp, scene.packet,
      { timestamp: Math.floor(Date.now() / 1000) });
    const html = path.join(tmp, 'page.html');
    transform(pdml, html);
    const { page, log } = await open(browser.context, html);
    await stage(page);
    if (log.errors.length) throw new Error(`page errors: ${log.errors.join('; ')}`);
    fs.mkdirSync(path.dirname(out), { recursive: true });
    await page.screenshot({ path: out });
    console.log(`wrote ${out}`);
  } finally {
    await browser.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  await main(path.resolve(process.argv[2] || path.join(repoRoot, 'docs', 'page.png')));
}
