// A packet by its catalogue name: its row of samples/packets.tsv or
// tests/fixtures/hostile.tsv, else what samples/make_samples.py --tsv gives
// for a packet in no table.
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { readRows, repoRoot, samplesFile, hostileFile } from '../tests/browser/lib/pipeline.mjs';

// The rows of these catalogue names, as readRows gives a table's.
export function catalogueRows(names) {
  if (!names.length) return [];
  const [head, ...lines] = execFileSync('python3', [path.join(repoRoot, 'samples', 'make_samples.py'), '--tsv', ...names], { encoding: 'utf8' })
    .split('\n').filter((l) => l.length > 0);
  const cols = head.split('\t');
  return lines.map((line) => {
    const cells = line.split('\t');
    return Object.fromEntries(cols.map((c, i) => [c, cells[i] ?? '']));
  });
}

export function sampleRow(name) {
  return [...readRows(samplesFile), ...readRows(hostileFile)].find((r) => r.name === name) ?? catalogueRows([name])[0];
}
